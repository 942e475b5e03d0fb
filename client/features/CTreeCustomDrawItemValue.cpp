/*
 * Copies the draw kind after the base's part; the target keeps its own flags.
 */
#include "CTreeCustomDrawItemValue.h"

void CTreeCustomDrawItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    if (auto* p = dynamic_cast<const CTreeCustomDrawItemValue*>(pOther))
        m_nDrawKind = p->m_nDrawKind;
}
