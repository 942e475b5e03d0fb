/*
 * Gives each event of the listener interface an empty body, so a subclass overrides only those it
 * handles and a sender can call the others without a check. The parameters stay unnamed because
 * nothing reads them.
 */
#include "IYVSListen.h"

IYVSListen::~IYVSListen() = default;

void IYVSListen::onLayoutChanged() {}
void IYVSListen::onCurrentItemChanged(int) {}
void IYVSListen::onRenderViewRemoved(int) {}
void IYVSListen::onFeaturePageRemoved(int) {}
void IYVSListen::onRecordingStopped(const YVSStopRecordInfo&) {}
void IYVSListen::onRecordingStateChanged(int) {}
void IYVSListen::onFavoritesChanged(int) {}
void IYVSListen::onDrawRect(const StructDrawRectInfo&) {}
void IYVSListen::onRenderViewStateChanged(int) {}
void IYVSListen::onOperateStart(const OperateResultInfo&) {}
void IYVSListen::onOperateEnd(const OperateResultInfo&) {}
void IYVSListen::onLocalFileOpened(QLocalTask*) {}
void IYVSListen::onLocalFileClosed(QLocalTask*) {}
void IYVSListen::onLocalFileShown(QRenderWidget*) {}
