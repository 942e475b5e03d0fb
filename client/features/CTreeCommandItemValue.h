/*
 * Keeps a command row's value as a string that serves as both shown text and value; a variant with
 * no string form stores an empty one.
 */
#ifndef CTREECOMMANDITEMVALUE_H
#define CTREECOMMANDITEMVALUE_H

#include "CTreeItemValue.h"

class CTreeCommandItemValue : public CTreeItemValue
{
public:
    QString valueText() const override { return m_strValue; }
    QVariant value() const override { return m_strValue; }
    void setValue(const QVariant& value) override { m_strValue = value.toString(); }

    QString m_strValue = QString("");
};

#endif // CTREECOMMANDITEMVALUE_H
