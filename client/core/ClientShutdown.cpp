/*
 * Tears down the client's seven process-wide objects by plain sequential calls; a new singleton
 * has to be slotted in after everything that may still call it.
 */
#include "ClientShutdown.h"

#include "ClientSignals.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QSharpnessManager.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"

namespace ClientShutdown {

void run()
{
    YVSOperateCameraThread::destroyInstance();
    QCameraTaskManager::DestroyInstance();
    QSharpnessManager::destroyInstance();
    YVSListenManager::destroyInstance();
    ClientSignals::destroyInstance();
    QFunction::DestroyInstance();
    QLocalCfg::DestroyInstance();
}

} // namespace ClientShutdown
