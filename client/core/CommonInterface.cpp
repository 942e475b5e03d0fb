/*
 * Keeps the client-wide window pointers, current camera and render state in file-local variables
 * behind plain getters and setters; setting a value notifies nobody. The forwarders to the three
 * statistics windows go through callTable, which finds the camera-table interface at call time, so
 * callers need not check whether a window is open. GetCameraItemType is the one function that
 * looks elsewhere, in the camera registry. None of the registered objects is owned or freed here.
 */
#include "CommonInterface.h"

#include "IYVSCameraTable.h"
#include "IYVSPacketLossPrompt.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"

#include <QPointer>
#include <QWidget>

#include <atomic>

namespace {

QPointer<QWidget> g_mainWindow;
QPointer<QWidget> g_centralWindow;
QPointer<QWidget> g_multiRenderWidget;
QPointer<QWidget> g_bandwidthWidget;
QPointer<QWidget> g_collectionWidget;
QPointer<QWidget> g_imgInfoWidget;
// Read by the operate-camera thread.
std::atomic<IYVSDeviceList*> g_devList{nullptr};

// Separate atomics: each value is read whole on its own, but two of them read one after the other
// need not belong to the same moment.
std::atomic<int> g_currentCameraId{-1};
std::atomic<RenderViewState> g_renderViewState{RenderViewState::OneWindow};
std::atomic<DrawRectMode> g_drawRectMode{DrawRectMode::None};
// Type and name form one setting, written together by SetRenderLayout; plain variables without a
// lock, so they must stay on one thread.
RenderLayout g_layoutType = RenderLayout::OneWindow;
QString g_layoutName;
QString g_projectFilePath;
bool g_settingDialogShown = false;

// Item type of a negative id, that is, of no camera.
const int kItemTypeNone = 3;
const int kItemTypeGigE = 8;

// Calls the window when it is there and is a camera table; nAbsent otherwise.
template <typename Call> int callTable(const QPointer<QWidget>& widget, int nAbsent, Call call)
{
    // dynamic_cast of a null pointer gives null, so a deleted window, one never set and one
    // without the interface all end in nAbsent.
    IYVSCameraTable* pTable = dynamic_cast<IYVSCameraTable*>(widget.data());
    return pTable ? call(pTable) : nAbsent;
}

} // namespace

namespace COMMONINTERFACE {

QWidget* GetMainWindow()
{
    return g_mainWindow;
}
void SetMainWindow(QWidget* pWidget)
{
    g_mainWindow = pWidget;
}
QWidget* GetCentralWindow()
{
    return g_centralWindow;
}
void SetCentralWindow(QWidget* pWidget)
{
    g_centralWindow = pWidget;
}
IYVSPacketLossPrompt* GetPacketLossPrompt()
{
    // Also null when the central window exists but does not implement the prompt interface.
    return dynamic_cast<IYVSPacketLossPrompt*>(g_centralWindow.data());
}
QWidget* GetMultiRenderWidget()
{
    return g_multiRenderWidget;
}
void SetMultiRenderWidget(QWidget* pWidget)
{
    g_multiRenderWidget = pWidget;
}
IYVSDeviceList* GetDevListWidget()
{
    return g_devList.load();
}
void SetDevListWidget(IYVSDeviceList* pDevList)
{
    // Unlike the QPointer windows this raw pointer does not clear itself, so null has to be set
    // before the list is destroyed.
    g_devList.store(pDevList);
}

int GetCurrentCameraId()
{
    return g_currentCameraId.load();
}
void SetCurrentCameraId(int nCameraId)
{
    g_currentCameraId.store(nCameraId);
}
RenderViewState GetRenderViewState()
{
    return g_renderViewState.load();
}
void SetRenderViewState(RenderViewState state)
{
    g_renderViewState.store(state);
}
DrawRectMode GetDrawRectMode()
{
    return g_drawRectMode.load();
}
void SetDrawRectMode(DrawRectMode mode)
{
    g_drawRectMode.store(mode);
}
QString GetProjectFilePath()
{
    return g_projectFilePath;
}
void SetProjectFilePath(const QString& strPath)
{
    g_projectFilePath = strPath;
}
bool IsSettingDialogShown()
{
    return g_settingDialogShown;
}
void SetSettingDialogShown(bool bShown)
{
    g_settingDialogShown = bShown;
}

void SetRenderLayout(RenderLayout layout, const QString& strName)
{
    g_layoutType = layout;
    g_layoutName = strName;
}

RenderLayout GetRenderLayout(QString& strName)
{
    // Two results: the name through the reference, the type as the return value. The name is
    // overwritten whatever the type is.
    strName = g_layoutName;
    return g_layoutType;
}

RenderLayout GetRenderLayoutType()
{
    return g_layoutType;
}

int GetCameraItemType(int nCameraId)
{
    if (nCameraId < 0)
        return kItemTypeNone;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // The registry can be gone during shutdown; that is treated like an unknown camera and gives
    // 8.
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraId) : nullptr;
    if (!pEntry)
        return kItemTypeGigE;
    // The device tree's camera item types.
    switch (pEntry->GetDeviceType()) {
    case YV_USB_DEVICE:
        return 9;
    case YV_CAMERALINK_DEVICE:
        return 10;
    case YV_GENTL_DEVICE:
        return 11;
    default:
        return kItemTypeGigE;
    }
}

void SetBandwidthWidget(QWidget* pWidget)
{
    g_bandwidthWidget = pWidget;
}
void SetCollectionWidget(QWidget* pWidget)
{
    g_collectionWidget = pWidget;
}
void ResetCollectionWidget()
{
    // From here on the collection forwarders do nothing until a window is set again.
    g_collectionWidget = nullptr;
}
void SetImgInfoWidget(QWidget* pWidget)
{
    g_imgInfoWidget = pWidget;
}
void ResetImgInfoWidget()
{
    g_imgInfoWidget = nullptr;
}

void BandwidthWidgetAddCamera(long lCameraID)
{
    // The 0 only satisfies callTable's int result and is dropped; without a window the call has no
    // effect.
    callTable(g_bandwidthWidget, 0, [=](IYVSCameraTable* p) {
        p->addCamera(lCameraID);
        return 0;
    });
}

void BandwidthWidgetRemoveCamera(long lCameraID)
{
    callTable(g_bandwidthWidget, 0, [=](IYVSCameraTable* p) {
        p->removeCamera(lCameraID);
        return 0;
    });
}

int BandwidthWidgetSetValue(long lCameraID, int nValue, int nMinimum, int nMaximum)
{
    // The id doubles as the "no window" result: for camera 7 the caller gets 7 without a window
    // and 0 once the value was passed on.
    return callTable(g_bandwidthWidget, int(lCameraID), [=](IYVSCameraTable* p) {
        p->setBandwidth(lCameraID, nValue, nMinimum, nMaximum);
        return 0;
    });
}

int BandwidthWidgetSetCellText(long lCameraID, int nColumn, const QString& strText)
{
    // Capturing by reference is enough, because callTable runs the lambda before it returns; the
    // table's own result, such as -1 for a missing row, passes through.
    return callTable(g_bandwidthWidget, int(lCameraID),
        [&](IYVSCameraTable* p) { return p->setCellText(lCameraID, nColumn, strText); });
}

void CollectionWidgetAddCamera(long lCameraID)
{
    callTable(g_collectionWidget, 0, [=](IYVSCameraTable* p) {
        p->addCamera(lCameraID);
        return 0;
    });
}

void CollectionWidgetRemoveCamera(long lCameraID)
{
    callTable(g_collectionWidget, 0, [=](IYVSCameraTable* p) {
        p->removeCamera(lCameraID);
        return 0;
    });
}

void CollectionWidgetSetCellText(long lCameraID, int nColumn, const QString& strText)
{
    // The table's result is dropped, so the caller does not learn that the row or the window was
    // missing.
    callTable(g_collectionWidget, 0, [&](IYVSCameraTable* p) { return p->setCellText(lCameraID, nColumn, strText); });
}

void ImgInfoWidgetAddCamera(long lCameraID)
{
    callTable(g_imgInfoWidget, 0, [=](IYVSCameraTable* p) {
        p->addCamera(lCameraID);
        return 0;
    });
}

void ImgInfoWidgetRemoveCamera(long lCameraID)
{
    callTable(g_imgInfoWidget, 0, [=](IYVSCameraTable* p) {
        p->removeCamera(lCameraID);
        return 0;
    });
}

void ImgInfoWidgetSetCellText(long lCameraID, int nColumn, const QString& strText)
{
    callTable(g_imgInfoWidget, 0, [&](IYVSCameraTable* p) { return p->setCellText(lCameraID, nColumn, strText); });
}

} // namespace COMMONINTERFACE
