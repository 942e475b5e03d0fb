/*
 * Holds the home page and the one-key page in a stack and switches between them. The home page's
 * signal shows the one-key page and starts it with the checked categories; the Home button leads
 * back, but only when that page is idle. Closing is refused while work is running, and the
 * destructor tears down the pages before it unloads the detector's library.
 */
#include "DTMainWindow.h"

#include "DTDetectRoutines.h"
#include "DTHomeWidget.h"
#include "DTOneKeyWidget.h"
#include "DTOperateThread.h"

#include <HostDetector.h>
#include <ToolAppShell.h>
#include <YVSInterface.h>
#include <YVSLog.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTitleBar.h>

#include <QCloseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QStackedWidget>

DTMainWindow::DTMainWindow(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    YVS_ASSERT(initUI(), return);
}

DTMainWindow::~DTMainWindow()
{
    // The pages release the USB tree before the library that made it goes away.
    delete m_pStackedWidget;
    // The stack owned both pages and deleted them with itself, so none of the three pointers may
    // be used after this.
    m_pStackedWidget = nullptr;
    m_pHomeWidget = nullptr;
    m_pOneKeyWidget = nullptr;
    // The detector is shared through dtDetector(), so the library is unloaded under its lock.
    QMutexLocker lock(&dtDetectorLock());
    dtDetector().unloadNicCfgLib();
}

bool DTMainWindow::initUI()
{
    ZYQCustomTitleBar* bar = cTitleBar();
    if (!bar)
        return false;
    bar->cSetTitleControls(15);
    bar->cSetTitleIcon(QStringLiteral(":YVS/AppIcon/DiagnosticTool.png"));
    bar->cSetMenuPosition(Qt::AlignRight);
    m_pHomeButton = bar->cAddMenu(tr("Home"), nullptr);
    if (!m_pHomeButton)
        return false;
    m_pHomeButton->setObjectName(QStringLiteral("DTHomeButton"));
    // Hidden at the start because the home page is already the current one.
    m_pHomeButton->hide();
    retranslateTexts();
    cSetMinimumStretchSize(QSize(800, 500));
    cEnableDefualtShadow();
    cSetStrechEdges(203);
    resize(920, 563);

    m_pHomeWidget = new DTHomeWidget(this);
    m_pOneKeyWidget = new DTOneKeyWidget(this);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->addWidget(m_pHomeWidget);
    m_pStackedWidget->addWidget(m_pOneKeyWidget);
    m_pStackedWidget->setCurrentWidget(m_pHomeWidget);
    for (ZYQCustomPushButton* b : m_pHomeWidget->toolButtons())
        cAddStretchIgnoreWidget(b);
    if (!connect(m_pHomeWidget, &DTHomeWidget::sigOneKeyDetect, this, &DTMainWindow::showOneKeyPage)
        || !connect(m_pHomeButton, &QPushButton::clicked, this, &DTMainWindow::showHomePage))
        return false;
    cSetCentralWidget(m_pStackedWidget);
    return true;
}

void DTMainWindow::retranslateTexts()
{
    cTitleBar()->cSetTitleText(QStringLiteral("%1 %2").arg(tr("Diagnostic Tool"), YVSInterface::curExeVersion()));
    setWindowTitle(tr("Diagnostic Tool"));
    if (m_pHomeButton)
        m_pHomeButton->setText(tr("Home"));
}

void DTMainWindow::showOneKeyPage()
{
    m_pHomeButton->show();
    m_pStackedWidget->setCurrentWidget(m_pOneKeyWidget);
    // The mask is read at this moment, so tiles changed later do not affect the run being started.
    m_pOneKeyWidget->startDiagnose(m_pHomeWidget->checkedCategories());
}

void DTMainWindow::showHomePage()
{
    // Leaving is ignored during a run; the reset below must not hit a page that is still working.
    if (!m_pOneKeyWidget->isIdle())
        return;
    m_pHomeButton->hide();
    m_pOneKeyWidget->stopAndReset();
    m_pStackedWidget->setCurrentWidget(m_pHomeWidget);
}

void DTMainWindow::closeEvent(QCloseEvent* event)
{
    // The one-key page counts only while it is shown, which is enough: showHomePage() does not
    // leave it while it is busy. The second test covers blocking passes, whichever page is
    // current.
    const bool busyPage = m_pStackedWidget->currentWidget() == m_pOneKeyWidget && !m_pOneKeyWidget->isIdle();
    if (busyPage || DTOperateThread::isBlockingPassRunning()) {
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void DTMainWindow::changeEvent(QEvent* event)
{
    // Events may arrive before initUI() has made the button, hence the null test.
    if (event->type() == QEvent::LanguageChange && m_pHomeButton)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}

void DTMainWindow::customEvent(QEvent* event)
{
    // Custom events go to the shared shell handler and are not passed on to the base class.
    ToolAppShell::handleCustomEvent(event);
}
