#ifndef STRUCTDRAWRECTINFO_H
#define STRUCTDRAWRECTINFO_H

class QObject;

// The record of a hub draw event: a rectangle drawing on a preview started,
// finished or was cancelled. Owned by the sender for the broadcast.
struct StructDrawRectInfo {
    bool bFinish = false; // the drawing was confirmed
    bool bRestore = false; // reload the drawn rectangle from the feature values
    int nMode = -1; // 0 none, 1 ROI, 2 AOI
    int nAction = -1; // -1 a result, 0 start drawing, 3 the centre button, else show
    int nCameraID = -1;
    const QObject* pSender = nullptr;

    // The image-processing page's names of the same fields, in order.
    bool& bAccepted() { return bFinish; }
    bool bAccepted() const { return bFinish; }
    bool& bUpdateRect() { return bRestore; }
    bool bUpdateRect() const { return bRestore; }
    int& nKind() { return nMode; }
    int nKind() const { return nMode; }
    int& nValue() { return nAction; }
    int nValue() const { return nAction; }
    int& lCameraID() { return nCameraID; }
    int lCameraID() const { return nCameraID; }
};

#endif // STRUCTDRAWRECTINFO_H
