/*
 * Holds a float with its limits behind the base's QVariant interface; the limits are stored beside
 * the value and not applied to it.
 */
#ifndef CTREEFLOATITEMVALUE_H
#define CTREEFLOATITEMVALUE_H

#include "CTreeItemValue.h"

class CTreeFloatItemValue : public CTreeItemValue
{
public:
    QString valueText() const override;
    QVariant value() const override { return m_fValue; }
    // A variant that cannot be converted stores 0.
    void setValue(const QVariant& value) override { m_fValue = value.toFloat(); }
    QString debugText(bool bReadOnly) const override;
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    float m_fValue = -1.0f;
    float m_fMinValue = -1.0f;
    float m_fMaxValue = -1.0f;
};

#endif // CTREEFLOATITEMVALUE_H
