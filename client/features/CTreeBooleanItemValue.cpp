/*
 * Turns a boolean row into text and copies it between rows; the debug text ends with the same True
 * or False.
 */
#include "CTreeBooleanItemValue.h"

QString CTreeBooleanItemValue::valueText() const
{
    return m_bValue ? QString("True") : QString("False");
}

QString CTreeBooleanItemValue::debugText(bool bReadOnly) const
{
    return CTreeItemValue::debugText(bReadOnly) + valueText();
}

void CTreeBooleanItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    // A source of another type leaves m_bValue unchanged.
    if (auto* p = dynamic_cast<const CTreeBooleanItemValue*>(pOther))
        m_bValue = p->m_bValue;
}
