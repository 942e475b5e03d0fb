/*
 * Fills the callbacks of the RenderHost singleton with lambdas that forward render events to the
 * message hub, the settings and the focus-value manager. The hub and settings are looked up on
 * every call and may be null, in which case the event is dropped.
 */
#include "RenderHostLink.h"

#include "QFunction.h"
#include "QLocalCfg.h"
#include "QSharpnessManager.h"
#include "RenderHost.h"

#include <mutex>

namespace RenderHostLink {

void Install()
{
    // Set once: the render threads read these without a lock.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        RenderHost& host = RenderHost::Get();
        host.initFailed = [](const QString& strSource, const QString& strMsg) {
            if (QFunction* pHub = QFunction::GetInstance())
                QFunction::ShowMessage(pHub, QFunction::MsgCritical, strSource, strMsg);
        };
        host.renderFailed = [](int nCameraId, const QString& strText, const QString& strCaption) {
            QFunction* pHub = QFunction::GetInstance();
            if (!pHub)
                return;
            emit pHub->SigShowPromptByThread(3, strText, strCaption);
            pHub->StopRender(nCameraId);
        };
        host.frameShown = [](int nCameraId) {
            if (QFunction* pHub = QFunction::GetInstance())
                pHub->NotifyNoFrameCallback(nCameraId);
        };
        host.frameCopied = [](int nCameraId, const unsigned char* pBuffer, int nWidth, int nHeight) {
            QSharpnessManager* pSharpness = QSharpnessManager::instance();
            // The two calls lock separately; if the camera is removed in between, evaluate finds
            // no context and returns 0. Unforced, so after a measurement at 0 ms, frames at 40 to
            // 240 ms reuse its value and one at 280 ms measures again.
            if (pSharpness->isEnabled(nCameraId))
                pSharpness->evaluate(nCameraId, pBuffer, nWidth, nHeight, false);
        };
        host.frSettings = [](int* pMode, bool* pVerticalSync) {
            QLocalCfg* pCfg = QLocalCfg::GetInstance();
            if (!pCfg)
                return false;
            *pMode = pCfg->GetFRMode();
            *pVerticalSync = pCfg->GetFRVMode();
            return true;
        };
    });
}

} // namespace RenderHostLink
