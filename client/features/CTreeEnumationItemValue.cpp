/*
 * Builds the debug text of an enumeration row and copies its value, entry names and display lists.
 */
#include "CTreeEnumationItemValue.h"

QString CTreeEnumationItemValue::debugText(bool bReadOnly) const
{
    QString strText = CTreeItemValue::debugText(bReadOnly) + QString("m_nValue:%1;").arg(m_nValue);
    for (const QString& strName : m_listDisplayNames)
        strText += strName + ';';
    return strText;
}

void CTreeEnumationItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    if (auto* p = dynamic_cast<const CTreeEnumationItemValue*>(pOther)) {
        // The value travels with its name map, since valueText() looks it up there and returns an
        // empty text for a missing key.
        m_nValue = p->m_nValue;
        m_mapValueToName = p->m_mapValueToName;
        m_listDisplayNames = p->m_listDisplayNames;
        m_listDisplayNamesCn = p->m_listDisplayNamesCn;
    }
}
