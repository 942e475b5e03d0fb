/*
 * Extends the base debug text and copying with the string value and its length limit.
 */
#include "CTreeStringItemValue.h"

QString CTreeStringItemValue::debugText(bool bReadOnly) const
{
    return CTreeItemValue::debugText(bReadOnly) + valueText();
}

void CTreeStringItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    // The value is copied even when bWithBase is false; a null or differently typed source fails
    // the cast and leaves it unchanged.
    if (auto* p = dynamic_cast<const CTreeStringItemValue*>(pOther)) {
        m_nMaxLength = p->m_nMaxLength;
        m_strValue = p->m_strValue;
    }
}
