/*
 * Holds a 64-bit integer with its limits, step and representation; setValue() stores the number as
 * given, and the limits act only when valueText() builds the text.
 */
#ifndef CTREEINTERGERITEMVALUE_H
#define CTREEINTERGERITEMVALUE_H

#include "CTreeItemValue.h"

#include <QtGlobal>

class CTreeIntergerItemValue : public CTreeItemValue
{
public:
    QString valueText() const override;
    QVariant value() const override { return m_nValue; }
    void setValue(const QVariant& value) override { m_nValue = value.toLongLong(); }
    QString debugText(bool bReadOnly) const override;
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    // 2 decimal, 3 hexadecimal, 4 IPv4 address, 5 subnet mask, 6 MAC address.
    int representationKind() const;

    QString m_strRepresentation = QString("");
    qint64 m_nValue = -1;
    // While both limits are still -1, a decimal row shows -1 whatever its value.
    qint64 m_nMinValue = -1;
    qint64 m_nMaxValue = -1;
    qint64 m_nIncValue = -1;
};

#endif // CTREEINTERGERITEMVALUE_H
