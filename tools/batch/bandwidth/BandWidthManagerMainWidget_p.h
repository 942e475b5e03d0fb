#ifndef BANDWIDTHMANAGERMAINWIDGET_P_H
#define BANDWIDTHMANAGERMAINWIDGET_P_H

#include "BandwidthCameraEntry.h"
#include "BandwidthCameraManager.h"
#include "BandwidthCameraTask.h"
#include "YVSBandWidthAnalysisThread.h"

#include <QCoreApplication>
#include <QString>

// What the bandwidth manager window's source files share.
namespace BandwidthWindowPrivate {

using Thread = YVSBandWidthAnalysisThread;

// The window's texts keep the translation context they had.
inline QString tr2(const char* text)
{
    return QCoreApplication::translate("YVSBandwidthMngWidget", text);
}

// The opened camera's task, or null.
inline bwm::BandwidthCameraTask* taskOf(long lCameraId)
{
    bwm::BandwidthCameraManager* registry = bwm::BandwidthCameraManager::GetInstance();
    bwm::BandwidthCameraEntry* entry = registry ? registry->FindCameraTask(int(lCameraId)) : nullptr;
    return entry ? entry->GetCameraTask() : nullptr;
}

} // namespace BandwidthWindowPrivate

#endif // BANDWIDTHMANAGERMAINWIDGET_P_H
