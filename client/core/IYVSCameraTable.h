#ifndef IYVSCAMERATABLE_H
#define IYVSCAMERATABLE_H

#include <QString>

// A statistics window with one row per camera: the status window, the embedded
// information window and the bandwidth adjuster. The client-wide forwarders
// (COMMONINTERFACE::CollectionWidgetAddCamera, ...) reach them through it.
class IYVSCameraTable
{
public:
    virtual ~IYVSCameraTable();

    virtual void addCamera(long lCameraID) = 0;
    virtual void removeCamera(long lCameraID) = 0;
    // 0, or -1 when the camera has no row.
    virtual int setCellText(long lCameraID, int nColumn, const QString& strText) = 0;
    // The range, then the value, of the row's bandwidth spin box (the bandwidth adjuster).
    virtual void setBandwidth(long lCameraID, int nValue, int nMinimum, int nMaximum) { }
};

#endif // IYVSCAMERATABLE_H
