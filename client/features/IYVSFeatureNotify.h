#ifndef IYVSFEATURENOTIFY_H
#define IYVSFEATURENOTIFY_H

class YVSPropertyTreeItem;

// A listener of feature items. lCameraID names the camera whose tree changed, -1 none.
// nType of notifyUpdateEditorData: -1 read or set by a page, 1 an edit left the value,
// 2 an edit the camera took, 3 the camera goes away.
class IYVSFeatureNotify
{
public:
    virtual void notifySetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible) { }
    virtual void notifySetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded) { }
    virtual void notifyUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor)
    {
    }
    virtual void notifyUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType) { }
};

#endif // IYVSFEATURENOTIFY_H
