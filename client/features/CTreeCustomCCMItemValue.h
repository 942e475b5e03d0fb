#ifndef CTREECUSTOMCCMITEMVALUE_H
#define CTREECUSTOMCCMITEMVALUE_H

#include "CTreeItemValue.h"

class YVSPropertyTreeItem;

// The colour-correction-matrix row; its editor writes the camera itself.
class CTreeCustomCCMItemValue : public CTreeItemValue
{
public:
    bool m_bMode = false;
    int m_lCameraID = -1;
    // The Boolean item that switches the correction on; not owned.
    YVSPropertyTreeItem* m_pEnableItem = nullptr;
};

#endif // CTREECUSTOMCCMITEMVALUE_H
