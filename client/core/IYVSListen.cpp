#include "IYVSListen.h"

#include "OperateResultInfo.h"
#include "StructDrawRectInfo.h"
#include "YVSListenManager.h"

IYVSListen::~IYVSListen() = default;

void IYVSListen::onLayoutChanged()
{
    OnNotify(YVSListenCode::LayoutChanged, nullptr);
}

void IYVSListen::onCurrentItemChanged(int nItemType)
{
    OnNotify(YVSListenCode::CurrentItemChanged, &nItemType);
}

void IYVSListen::onRenderViewRemoved(int nCameraId)
{
    OnNotify(YVSListenCode::RenderViewRemoved, &nCameraId);
}

void IYVSListen::onFeaturePageRemoved(int nCameraId)
{
    OnNotify(YVSListenCode::FeaturePageRemoved, &nCameraId);
}

void IYVSListen::onRecordingStopped(const YVSStopRecordInfo& stInfo)
{
    OnNotify(YVSListenCode::RecordingStopped, const_cast<YVSStopRecordInfo*>(&stInfo));
}

void IYVSListen::onRecordingStateChanged(int nCameraId)
{
    OnNotify(YVSListenCode::RecordingStateChanged, &nCameraId);
}

void IYVSListen::onFavoritesChanged(int nCameraId)
{
    OnNotify(YVSListenCode::FavoritesChanged, &nCameraId);
}

void IYVSListen::onDrawRect(const StructDrawRectInfo& stInfo)
{
    OnNotify(YVSListenCode::DrawRect, const_cast<StructDrawRectInfo*>(&stInfo));
}

void IYVSListen::onRenderViewStateChanged(int nCameraId)
{
    OnNotify(YVSListenCode::RenderViewStateChanged, &nCameraId);
}

void IYVSListen::onOperateStart(const OperateResultInfo& stInfo)
{
    OnNotify(YVSListenCode::OperateStart, const_cast<OperateResultInfo*>(&stInfo));
}

void IYVSListen::onOperateEnd(const OperateResultInfo& stInfo)
{
    OnNotify(YVSListenCode::OperateEnd, const_cast<OperateResultInfo*>(&stInfo));
}

void IYVSListen::onLocalFileOpened(QLocalTask* pTask)
{
    OnNotify(YVSListenCode::LocalFileOpened, pTask);
}

void IYVSListen::onLocalFileClosed(QLocalTask* pTask)
{
    OnNotify(YVSListenCode::LocalFileClosed, pTask);
}

void IYVSListen::onLocalFileShown(QRenderWidget* pView)
{
    OnNotify(YVSListenCode::LocalFileShown, pView);
}

void IYVSListen::OnNotify(int, void*) {}
