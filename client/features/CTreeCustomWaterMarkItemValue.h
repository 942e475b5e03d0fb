#ifndef CTREECUSTOMWATERMARKITEMVALUE_H
#define CTREECUSTOMWATERMARKITEMVALUE_H

#include "CTreeItemValue.h"

// A row of two check boxes, each setting one camera feature; a column without a
// caption has no check box.
class CTreeCustomWaterMarkItemValue : public CTreeItemValue
{
public:
    QString name(int nColumn) const override { return nColumn == 0 ? m_strName0 : m_strName1; }
    QString toolTipText(int nColumn) const override { return nColumn == 0 ? m_strText0 : m_strText1; }

    bool m_bDisabled0 = false;
    bool m_bDisabled1 = false;
    int m_nCheckState0 = 0;
    int m_nCheckState1 = 0;
    QString m_strName0;
    QString m_strName1;
    QString m_strText0;
    QString m_strText1;
};

#endif // CTREECUSTOMWATERMARKITEMVALUE_H
