#ifndef CTREECUSTOMDRAWITEMVALUE_H
#define CTREECUSTOMDRAWITEMVALUE_H

#include "CTreeItemValue.h"

// A rectangle-drawing row of a page; its editor exists for draw kinds 0 and 1 only.
class CTreeCustomDrawItemValue : public CTreeItemValue
{
public:
    void copyFrom(const CTreeItemValue* pOther, bool bWithBase) override;

    bool m_bDrawing = false;
    bool m_bFirstPartEnabled = true;
    bool m_bSecondPartEnabled = true;
    int m_nDrawKind = 0;
};

#endif // CTREECUSTOMDRAWITEMVALUE_H
