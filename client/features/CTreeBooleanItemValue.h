/*
 * Holds one bool behind the base's QVariant interface, so a caller can read and write it without
 * knowing the row's type.
 */
#ifndef CTREEBOOLEANITEMVALUE_H
#define CTREEBOOLEANITEMVALUE_H

#include "CTreeItemValue.h"

class CTreeBooleanItemValue : public CTreeItemValue
{
public:
    QString valueText() const override;
    QVariant value() const override { return m_bValue; }
    // The text "False" converts back to false, as toBool ignores case.
    void setValue(const QVariant& value) override { m_bValue = value.toBool(); }
    QString debugText(bool bReadOnly) const override;
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    bool m_bValue = false;
};

#endif // CTREEBOOLEANITEMVALUE_H
