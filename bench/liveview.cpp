// CPU time per displayed frame (paint events of the image area) of the virtual
// camera at 1920x1080 Mono8, 60 fps, display rate 60, offscreen: (a) the task
// renders into a plain 960x540 widget, (b) the same task in its render view
// with a 960x540 image area, its bars, statistics thread and timers, (c) that view
// in a cell of the render area with crosshair and grid shown, the area's 100 ms
// tool-bar timer running and the pointer over the image. Rounds alternate a, b, b, a
// (then a, c, c, a) so that load on a shared machine falls on both alike.
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderWidget.h"
#include "RenderTarget.h"
#include "RenderViewRegistry.h"
#include "StructDeviceInfo.h"
#include "YVCameraControl.h"
#include "YVSListenManager.h"
#include "YVSMultiRenderWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

const int kCamera = 0;
const int kWidth = 1920;
const int kHeight = 1080;
const double kFrameRate = 60.0;
const int kDisplayRate = 60;
const QSize kImageArea(960, 540);
const int kRounds = 8; // a, b, b, a, twice
const int kRoundMs = 3000;
const int kWarmupMs = 800;

struct Totals {
    double cpuSeconds = 0;
    double paints = 0;
    double seconds = 0;
};
Totals g_plain;
Totals g_view;
Totals g_overlays;

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

quint64 paints(QWidget* pArea)
{
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(pArea->winId());
    return target ? target->paintCount() : 0;
}

quint64 presents(QWidget* pArea)
{
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(pArea->winId());
    return target ? target->presentCount() : 0;
}

void measure(QWidget* pArea, Totals& totals)
{
    spin(kWarmupMs);
    const quint64 nPaints = paints(pArea);
    const quint64 nPresents = presents(pArea);
    const double fCpu = processSeconds();
    spin(kRoundMs);
    // Presents far above the paints mean the render loop ran unpaced in this round.
    std::printf("round: %llu frames presented, %llu painted\n", (unsigned long long)(presents(pArea) - nPresents),
        (unsigned long long)(paints(pArea) - nPaints));
    totals.cpuSeconds += processSeconds() - fCpu;
    totals.paints += double(paints(pArea) - nPaints);
    totals.seconds += kRoundMs / 1000.0;
}

YV_CC_DEVICE_INFO virtualCamera()
{
    YV_DEVICE_LIST list{};
    YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list);
    for (unsigned i = 0; i < list.nDeviceNum; ++i)
        if (std::strncmp(list.pDeviceInfo[i]->SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32) == 0)
            return *list.pDeviceInfo[i];
    return YV_CC_DEVICE_INFO{};
}

bool configureCamera(QCameraTask* pTask)
{
    _YVCC_FLOATVALUE_T stRate{};
    return pTask->GetNodeAccess().setInteger(QStringLiteral("Width"), kWidth)
        && pTask->GetNodeAccess().setInteger(QStringLiteral("Height"), kHeight)
        && pTask->GetNodeAccess().setEnum(QStringLiteral("PixelFormat"), YV_PIXEL_Mono8)
        && pTask->GetNodeAccess().setBool(QStringLiteral("AcquisitionFrameRateEnable"), true)
        && pTask->GetNodeAccess().setFloat(QStringLiteral("AcquisitionFrameRate"), float(kFrameRate))
        && pTask->GetNodeAccess().getFloat(QStringLiteral("ResultingFrameRate"), &stRate) && stRate.fCurValue > 59.0f;
}

bool runRounds()
{
    const YV_CC_DEVICE_INFO info = virtualCamera();
    if (info.nTLayerType != YV_GIGE_DEVICE)
        return false;
    QLocalCfg::GetInstance()->SetDisplayRate(kDisplayRate);
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(kCamera);
    StructDeviceInfo st;
    st.nCameraID = kCamera;
    st.stDevInfo = info;
    pEntry->SetDeviceInfo(kCamera, st);
    if (pEntry->_ConnectCamera(0) != 0)
        return false;
    QCameraTask* pTask = pEntry->GetCameraTask();
    if (!configureCamera(pTask)) {
        std::fprintf(stderr, "the virtual camera cannot be set to 1920x1080 Mono8 at 60 fps\n");
        return false;
    }
    pTask->SetDisplayMode(kDisplayRate);

    QWidget plain;
    plain.resize(kImageArea);
    // The render area exists before the view, so the overlays are its floating windows.
    QWidget mainWindow;
    auto* pLayout = new QVBoxLayout(&mainWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pArea = new YVSMultiRenderWidget(&mainWindow);
    pLayout->addWidget(pArea);
    COMMONINTERFACE::SetMainWindow(&mainWindow);
    COMMONINTERFACE::SetRenderLayout(RenderLayout::OneWindow, QString());
    YVSListenManager::instance()->notifyLayoutChanged();
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    pView->AttachCamera();
    pView->OnDispalyRateChanged(kDisplayRate);
    if (pTask->StartGrabbing() != 0)
        return false;

    // The view's bars take their heights: size it so the fitted image area is 960x540.
    pView->resize(kImageArea.width(), kImageArea.height() + 95);
    pView->show();
    spin(kWarmupMs);
    const QSize preview = pView->GetPreviewWidget()->size();
    pView->resize(pView->width() + kImageArea.width() - preview.width(),
        pView->height() + kImageArea.height() - preview.height());
    pView->hide();

    // Round -2 and -1 warm each path up (first attachment of each image area) and are not counted.
    Totals discard;
    for (int round = -2; round < kRounds; ++round) {
        const bool bView = round == -1 || round % 4 == 1 || round % 4 == 2;
        Totals& view = round < 0 ? discard : g_view;
        Totals& plainTotals = round < 0 ? discard : g_plain;
        if (bView) {
            pView->show();
            pView->OnStartGrabbing();
            measure(pView->GetDisplayWidget(), view);
            pView->OnStopGrabbing();
            pView->hide();
        } else {
            plain.show();
            pTask->SetDisplayWnd(plain.winId());
            measure(&plain, plainTotals);
            pTask->SetDisplayWnd(0);
            plain.hide();
        }
    }
    // (c): the view moves into the area's one cell once, then rounds a, c, c, a.
    pArea->addRenderWidget(ZYQCustomMultiSquare::CeilIndex(0, 0, 0, 0), pView);
    mainWindow.resize(kImageArea.width(), kImageArea.height() + 95);
    mainWindow.show();
    pView->OnStartGrabbing();
    spin(kWarmupMs);
    const QSize cell = pView->GetPreviewWidget()->size();
    mainWindow.resize(mainWindow.width() + kImageArea.width() - cell.width(),
        mainWindow.height() + kImageArea.height() - cell.height());
    COMMONINTERFACE::SetCurrentCameraId(kCamera);
    COMMONINTERFACE::SetRenderViewState(RenderViewState::OneWindow);
    YVSListenManager::instance()->notifyRenderViewStateChanged(kCamera); // starts the area's tool-bar timer
    pView->onToolBarBtnClicked(73);
    pView->onToolBarBtnClicked(75);
    if (pView->GetCrossHelperWidget()->isHidden() || pView->GetGridWidget()->isHidden()) {
        std::fprintf(stderr, "the crosshair or the grid did not show\n");
        return false;
    }
    QWidget* pDisplay = pView->GetDisplayWidget();
    pView->OnStopGrabbing();
    mainWindow.hide();
    for (int round = -1; round < 4; ++round) {
        const bool bOverlays = round == -1 || round == 1 || round == 2;
        Totals& totals = round < 0 ? discard : (bOverlays ? g_overlays : g_plain);
        if (bOverlays) {
            mainWindow.show();
            QCursor::setPos(pDisplay->mapToGlobal(pDisplay->rect().center()));
            pView->OnStartGrabbing();
            measure(pDisplay, totals);
            pView->OnStopGrabbing();
            mainWindow.hide();
        } else {
            plain.show();
            pTask->SetDisplayWnd(plain.winId());
            measure(&plain, totals);
            pTask->SetDisplayWnd(0);
            plain.hide();
        }
    }
    pTask->StopGrabbing();
    pArea->removeRenderWidget(kCamera);
    COMMONINTERFACE::DeleteAllRenderWidgets();
    COMMONINTERFACE::SetMainWindow(nullptr);
    pEntry->_DisConnectCamera();
    QCameraTaskManager::GetInstance()->RemoveCameraTask(kCamera);
    return true;
}

void report(benchmark::State& state, const Totals& totals)
{
    for (auto _ : state)
        state.SetIterationTime(totals.seconds);
    state.counters["paints"] = totals.paints;
    state.counters["fps"] = totals.seconds > 0 ? totals.paints / totals.seconds : 0;
    state.counters["cpu_ms_per_frame"] = totals.paints > 0 ? totals.cpuSeconds * 1000 / totals.paints : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TQLV_ROOT", root.path().toLocal8Bit());
    QApplication app(argc, argv);
    QFunction::GetInstance();
    if (!runRounds())
        return 1;
    benchmark::RegisterBenchmark("liveview/a_plain_widget", [](benchmark::State& s) { report(s, g_plain); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("liveview/b_render_view", [](benchmark::State& s) { report(s, g_view); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("liveview/c_view_with_overlays", [](benchmark::State& s) { report(s, g_overlays); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double a = g_plain.paints > 0 ? g_plain.cpuSeconds * 1000 / g_plain.paints : 0;
    const double b = g_view.paints > 0 ? g_view.cpuSeconds * 1000 / g_view.paints : 0;
    const double c = g_overlays.paints > 0 ? g_overlays.cpuSeconds * 1000 / g_overlays.paints : 0;
    std::printf("CPU per displayed frame: (a) %.3f ms, (b) %.3f ms; (b)/(a) = %.3f, (b) - (a) = %.3f ms\n", a, b,
        a > 0 ? b / a : 0, b - a);
    std::printf("(c) %.3f ms; (c)/(a) = %.3f\n", c, a > 0 ? c / a : 0);
    return 0;
}
