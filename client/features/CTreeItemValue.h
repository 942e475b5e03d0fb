#ifndef CTREEITEMVALUE_H
#define CTREEITEMVALUE_H

#include <QString>
#include <QVariant>

// The value part of one feature item: the node's name and texts in English and
// Chinese. Each node kind has a subclass with its current value and limits.
// Plain data, written on the GUI thread only.
class CTreeItemValue
{
public:
    CTreeItemValue() = default;
    virtual ~CTreeItemValue() = default;
    CTreeItemValue(const CTreeItemValue&) = delete;
    CTreeItemValue& operator=(const CTreeItemValue&) = delete;

    // The value class a type name selects; the base class for any other name.
    static CTreeItemValue* create(const QString& strType);

    virtual QString valueText() const { return QString(""); }
    virtual QString name(int nColumn) const { return m_strName; }
    virtual void setName(const QString& strName) { m_strName = strName; }
    virtual QString toolTipText(int nColumn) const { return m_strToolTip; }
    virtual QVariant value() const { return QVariant(); }
    virtual void setValue(const QVariant& value) { }
    virtual QString displayName() const;
    virtual QString displayNameAlt() const;
    virtual QString debugText(bool bReadOnly) const;
    virtual void copyFrom(const CTreeItemValue* pOther, bool bWithBase);

    bool m_bUseGlobalFont = true;
    QString m_strName = QString("");
    QString m_strDescription = QString("");
    QString m_strDescriptionCn;
    QString m_strDisplayName = QString("");
    QString m_strDisplayNameCn;
    QString m_strToolTip = QString("");
    QString m_strToolTipCn;
    QString m_strDebugSnapshot;
};

#endif // CTREEITEMVALUE_H
