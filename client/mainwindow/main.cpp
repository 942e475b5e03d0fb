// The client's entry: start-up in a fixed order, the event loop, the clean-up.

#include "ClientProcess.h"
#include "ClientSignals.h"
#include "LocalRawFileDialog.h"
#include "QLocalCfg.h"
#include "QYvsMainWindow.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "YVSNativeEventFilter.h"
#include "ZYQCustom.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QResource>
#include <QScreen>
#include <QStyleFactory>
#include <QThreadPool>

namespace {

const int kExitSetupFailed = 1;

// Overlays and screen reads work in global coordinates, which X11 allows and
// Wayland does not: start on xcb (XWayland there) unless the caller chose.
void chooseDisplayServer()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[])
{
    chooseDisplayServer();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QString strAppDir = QCoreApplication::applicationDirPath();
    QResource::registerResource(strAppDir + QStringLiteral("/rcc/yvs.rcc"));
    QResource::registerResource(strAppDir + QStringLiteral("/rcc/ToolBarBtn.rcc"));
    QCoreApplication::addLibraryPath(strAppDir + QStringLiteral("/plugins"));

    YVSInterface::initLog4qtConfig(strAppDir + QStringLiteral("/log4qt/log4qt_YVS.conf"));
    const QStringList fonts = QDir(strAppDir + QStringLiteral("/FontLato")).entryList();
    for (const QString& strFont : fonts)
        QFontDatabase::addApplicationFont(strAppDir + QStringLiteral("/FontLato/") + strFont);

    QThreadPool::globalInstance()->setMaxThreadCount(200);
    ZYQCustom::setLanguage(YVSInterface::language() == QLatin1String("CH") ? ZYQCustom::Chinese : ZYQCustom::English);
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        YVSInterface::SetEncodingType(pCfg->GetEncodingType());
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);
    ClientProcess::InstallCrashDumpFilter();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/YVS/AppIcon/YVS.ico")));

    // The windows' wiring, before the first window is built.
    ClientSignals::instance();
    auto* pMainWindow = new QYvsMainWindow(nullptr);
    int nExitCode = 0;
    if (pMainWindow->InitWindow()) {
        InstallLocalRawFileDialog(pMainWindow);
        const QScreen* pScreen = pMainWindow->screen();
        const QRect available = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1366, 768);
        pMainWindow->show();
        pMainWindow->move(
            (available.width() - pMainWindow->width()) / 2, (available.height() - pMainWindow->height()) / 2);
        auto* pFilter = new YVSNativeEventFilter(pMainWindow);
        app.installNativeEventFilter(pFilter);
        pMainWindow->SetMainFunctionInput(argc, argv);
        app.exec();
        app.removeNativeEventFilter(pFilter);
        delete pFilter;
        // The windows go first: they listen on the hubs and read the settings that the end frees.
        delete pMainWindow;
        ClientProcess::CleanupOnExit();
    } else {
        // A failed start ends with a reason in the log and a failing exit code.
        YVS_LOG_CRITICAL(QStringLiteral("The client could not start: its main window failed to build."));
        nExitCode = kExitSetupFailed;
        delete pMainWindow;
    }
    return nExitCode;
}
