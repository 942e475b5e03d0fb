#ifndef CTREEENUMATIONITEMVALUE_H
#define CTREEENUMATIONITEMVALUE_H

#include "CTreeItemValue.h"

#include <QMap>
#include <QStringList>
#include <QtGlobal>

// Entry values are the camera's unsigned 32-bit numbers, held unsigned in 64 bits.
class CTreeEnumationItemValue : public CTreeItemValue
{
public:
    QString valueText() const override { return m_mapValueToName.value(m_nValue, QString("")); }
    QVariant value() const override { return m_nValue; }
    void setValue(const QVariant& value) override { m_nValue = static_cast<quint32>(value.toLongLong()); }
    QString debugText(bool bReadOnly) const override;
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    qint64 m_nValue = -1;
    QMap<qint64, QString> m_mapValueToName;
    QMap<QString, QString> m_mapNameToDisplayName;
    QStringList m_listDisplayNames;
    QStringList m_listDisplayNamesCn;
    // The entries offered when the lists above were last built from a read, and
    // those lists: a poll that offers the same keeps them without a rebuild.
    QList<bool> m_listBuiltOffered;
    QStringList m_listBuiltNames;
    QStringList m_listBuiltNamesCn;
    QMap<qint64, QString> m_mapBuiltValueToName;
};

#endif // CTREEENUMATIONITEMVALUE_H
