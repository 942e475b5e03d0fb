/*
 * Holds the value of a string node, which reads as the same text through valueText() and value().
 */
#ifndef CTREESTRINGITEMVALUE_H
#define CTREESTRINGITEMVALUE_H

#include "CTreeItemValue.h"

class CTreeStringItemValue : public CTreeItemValue
{
public:
    QString valueText() const override { return m_strValue; }
    QVariant value() const override { return m_strValue; }
    // A variant that cannot convert to a string stores an empty text.
    void setValue(const QVariant& value) override { m_strValue = value.toString(); }
    QString debugText(bool bReadOnly) const override;
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    // Stored for users of the item; setValue() does not cut to it.
    int m_nMaxLength = 0;
    QString m_strValue = QString("");
};

#endif // CTREESTRINGITEMVALUE_H
