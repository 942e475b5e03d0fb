/*
 * Builds the start page, turns its three category tiles into a bit mask and an item count, and
 * starts the tools. The constructor makes the widgets, connects them, lays them out and then sets
 * the texts, in that order, since the later steps use pointers set by the first. A tile change
 * recomputes the count, the summary and whether Diagnose is enabled. A click on Diagnose goes out
 * as sigOneKeyDetect without data; checkedCategories() tells the receiver what to run. The tool
 * buttons launch programs or open modal dialogs over this page.
 */
#include "DTHomeWidget.h"

#include "CSDKPathDetectInfo.h"
#include "DTCheckBox.h"
#include "DTCheckItems.h"
#include "DTGrabDumpTool.h"
#include "DTOneKeyResultTree.h"
#include "DTOperateThread.h"
#include "DTSDKFileClearDlg.h"
#include "StructOperateParam.h"

#include <HostToolLaunchers.h>
#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomWidget.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

struct TileImages {
    const char* checked;
    const char* unchecked;
    const char* hovered;
};

// Read by index in the tile loop of initUI(), so the order must stay SDK, driver, system, as in
// that loop.
const TileImages kTiles[] = {
    {":/DT/DiagnosticTool/SDKChecked.png", ":/DT/DiagnosticTool/SDKUnchecked.png", ":/DT/DiagnosticTool/SDKUnchecked_hov.png"},
    {":/DT/DiagnosticTool/DriverChecked.png", ":/DT/DiagnosticTool/DriverUnchecked.png",
        ":/DT/DiagnosticTool/DriverUnchecked_hov.png"},
    {":/DT/DiagnosticTool/SystemChecked.png", ":/DT/DiagnosticTool/SystemUnchecked.png",
        ":/DT/DiagnosticTool/SystemUnchecked_hov.png"}};

struct ButtonImages {
    const char* normal;
    const char* selected; // hovered or pressed
    const char* disabled;
};

// Same order as the button loop in initUI(), which uses one index for this table and for
// kNoBorder.
const ButtonImages kTools[] = {
    {":/DT/DiagnosticTool/LogViewer.png", ":/DT/DiagnosticTool/LogViewer_sel.png", ":/DT/DiagnosticTool/LogViewer_dis.png"},
    {":/DT/DiagnosticTool/DriverMng.png", ":/DT/DiagnosticTool/DriverMng_sel.png", ":/DT/DiagnosticTool/DriverMng_dis.png"},
    {":/DT/DiagnosticTool/NetworkSetting.png", ":/DT/DiagnosticTool/NetworkSetting_sel.png",
        ":/DT/DiagnosticTool/NetworkSetting_dis.png"},
    {":/DT/DiagnosticTool/DumpFile.png", ":/DT/DiagnosticTool/DumpFile_sel.png", ":/DT/DiagnosticTool/DumpFile_dis.png"},
    {":/DT/DiagnosticTool/SDKClear.png", ":/DT/DiagnosticTool/SDKClear_sel.png", ":/DT/DiagnosticTool/SDKClear_dis.png"}};

// Edges without a border, per bar button; the two last ones take the log viewer's.
const int kNoBorder[5][3] = {{0, 1, 3}, {3, -1, -1}, {0, 1, -1}, {0, 1, 3}, {0, 1, 3}};

// The theme's least height for buttons replaces a fixed height's minimum whenever the
// kit polishes the button again; its layout then shrinks it to the size hint. This
// button's hint keeps the fixed height.
class FixedHeightButton : public ZYQCustomPushButton
{
public:
    using ZYQCustomPushButton::ZYQCustomPushButton;

    // Relies on setFixedHeight(), which sets the maximum height too. Without that call
    // maximumHeight() is Qt's very large default, and the hint would ask for it.
    QSize sizeHint() const override { return QSize(ZYQCustomPushButton::sizeHint().width(), maximumHeight()); }
};

} // namespace

DTHomeWidget::DTHomeWidget(QWidget* parent)
    : QWidget(parent)
{
    dtInitResources();
    // Stops at the first step that fails and leaves the texts unset, because retranslateTexts()
    // dereferences the widgets that initUI() makes.
    YVS_ASSERT(initUI() && initConnections() && initLayout(), return);
    retranslateTexts();
}

DTCheckBox* DTHomeWidget::tile(int nCategory) const
{
    // Takes one category bit, not a mask: 4 gives the system tile, while 0 or a sum such as 3
    // gives null.
    return nCategory == 1 ? m_pSdk : nCategory == 2 ? m_pDriver : nCategory == 4 ? m_pSystem : nullptr;
}

bool DTHomeWidget::initUI()
{
    int i = 0;
    // Looping over the addresses of the members lets one body create and store the tiles. The
    // object names carry the category bit: 1 << i gives DTTile1, DTTile2 and DTTile4.
    for (DTCheckBox** box : {&m_pSdk, &m_pDriver, &m_pSystem}) {
        *box = new DTCheckBox(this);
        (*box)->setObjectName(QStringLiteral("DTTile%1").arg(1 << i));
        (*box)->setFixedSize(200, 200);
        (*box)->setChecked(true);
        const TileImages& img = kTiles[i];
        (*box)->setImages(QLatin1String(img.checked), QLatin1String(img.unchecked), QLatin1String(img.hovered));
        ++i;
    }
    m_pDiagnose = new FixedHeightButton(this, 1);
    m_pDiagnose->setObjectName(QStringLiteral("DTDiagnoseButton"));
    m_pDiagnose->setFixedSize(148, 40);
    m_pDiagnose->cSetBorderRadius(4);
    m_pDiagnose->cSetFontColor(QStringLiteral("#333333")); // white on the orange is not readable
    m_pDiagnose->cSetFontSize(16);
    // The colour changes from a at the top to b at the bottom: x stays 0 while y goes from 0 to 1.
    const auto gradient = [](const char* a, const char* b) {
        QLinearGradient g(0, 0, 0, 1);
        g.setColorAt(0, QColor(QLatin1String(a)));
        g.setColorAt(1, QColor(QLatin1String(b)));
        return ZYQCustom::gradient2String(g);
    };
    m_pDiagnose->cSetBackgroundColor(gradient("#FF974A", "#D0DF00"), 0);
    m_pDiagnose->cSetBackgroundColor(gradient("#EF761C", "#DF6200"), 1);
    m_pDiagnose->cSetBackgroundColor(gradient("#EF761C", "#DF6200"), 2);
    m_pDiagnose->cSetBackgroundColor(gradient("#ffc48f", "#ffaf7f"), 3);
    m_pSummary = new ZYQCustomLabel(this);
    m_pSummary->setFixedHeight(32);
    m_pSummary->cSetFontSize(12);
    m_pSummary->cSetFontColor(QStringLiteral("#A0A0A0")); // readable on the dark theme
    i = 0;
    for (ZYQCustomPushButton** b : {&m_pLogViewer, &m_pDriverMng, &m_pNicConfig, &m_pDumpFile, &m_pSDKClear}) {
        *b = new FixedHeightButton(this, 1);
        (*b)->setFixedHeight(50);
        (*b)->cSetFontSize(14);
        (*b)->cSetFontColor(QStringLiteral("#555555"), 0);
        (*b)->cSetFontColor(QStringLiteral("#333333"), 1);
        (*b)->cSetBackgroundColor(QStringLiteral("#E4E6EA"), 0);
        (*b)->cSetBackgroundColor(QStringLiteral("#D0DF00"), 1);
        (*b)->cSetBackgroundColor(QStringLiteral("#D0DF00"), 2);
        (*b)->cSetBorderRadius(0);
        (*b)->cSetBorderColor(QStringLiteral("#C4C6CA"));
        (*b)->cSetBorderWidth(1);
        // The width of 1 set above covers the whole border; the listed edges then go back to 0,
        // and -1 only fills up the row. For the driver manager, {3, -1, -1} clears edge 3 alone.
        for (int edge : kNoBorder[i]) {
            if (edge >= 0)
                (*b)->cSetBorderWidth(0, edge);
        }
        (*b)->cSetIcon(QLatin1String(kTools[i].normal), ZYQCustom::StatusNormal);
        (*b)->cSetIcon(QLatin1String(kTools[i].selected), ZYQCustom::StatusHover);
        (*b)->cSetIcon(QLatin1String(kTools[i].selected), ZYQCustom::StatusPressed);
        (*b)->cSetIcon(QLatin1String(kTools[i].disabled), ZYQCustom::StatusDisabled);
        (*b)->setIconSize(QSize(32, 32));
        ++i;
    }
    return true;
}

bool DTHomeWidget::initConnections()
{
    // The results are gathered with &=, which does not short-circuit: one failed connection makes
    // the method return false, but the later ones are still tried.
    bool ok = bool(connect(m_pDiagnose, &QPushButton::clicked, this, &DTHomeWidget::sigOneKeyDetect));
    ok &= bool(connect(m_pLogViewer, &QPushButton::clicked, this, &DTHomeWidget::onLogViewerClicked));
    ok &= bool(connect(m_pDriverMng, &QPushButton::clicked, this, &DTHomeWidget::onDriverMngClicked));
    ok &= bool(connect(m_pNicConfig, &QPushButton::clicked, this, &DTHomeWidget::onNetworkSetClicked));
    ok &= bool(connect(m_pDumpFile, &QPushButton::clicked, this, &DTHomeWidget::onDumpClicked));
    ok &= bool(connect(m_pSDKClear, &QPushButton::clicked, this, &DTHomeWidget::onSDKClearClicked));
    // initUI() checked the tiles before this connection existed, so that change does not reach
    // onCheckStateChanged(). The first summary therefore shows the initial value of m_nItemCount.
    for (DTCheckBox* box : {m_pSdk, m_pDriver, m_pSystem})
        ok &= bool(connect(box, &QCheckBox::stateChanged, this, &DTHomeWidget::onCheckStateChanged));
    return ok;
}

bool DTHomeWidget::initLayout()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // This stretch and the one below the summary share the spare height, which centres the content
    // and keeps the bar at the bottom edge.
    page->addStretch();
    auto* tiles = new QHBoxLayout;
    tiles->addStretch();
    tiles->addWidget(m_pSdk);
    tiles->addSpacing(26);
    tiles->addWidget(m_pDriver);
    tiles->addSpacing(26);
    tiles->addWidget(m_pSystem);
    tiles->addStretch();
    page->addLayout(tiles);
    page->addSpacing(59);
    page->addWidget(m_pDiagnose, 0, Qt::AlignHCenter);
    page->addSpacing(4);
    page->addWidget(m_pSummary, 0, Qt::AlignHCenter);
    page->addStretch();
    auto* bar = new ZYQCustomWidget(this);
    bar->cSetBackgroundColor(QStringLiteral("#E4E6EA"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    // No stretch factors are given here, since resizeEvent() sets the button widths.
    for (ZYQCustomPushButton* b : toolButtons())
        barLayout->addWidget(b);
    page->addWidget(bar);
    return true;
}

int DTHomeWidget::checkedCategories() const
{
    // The bits add up to a mask: SDK and system without driver give 1 + 4 = 5.
    return (m_pSdk->isChecked() ? 1 : 0) + (m_pDriver->isChecked() ? 2 : 0) + (m_pSystem->isChecked() ? 4 : 0);
}

QList<ZYQCustomPushButton*> DTHomeWidget::toolButtons() const
{
    // The order from left to right in the bar. resizeEvent() divides the width by five, so a
    // change in the number of buttons must be made there too.
    return {m_pLogViewer, m_pDriverMng, m_pNicConfig, m_pDumpFile, m_pSDKClear};
}

void DTHomeWidget::onLogViewerClicked()
{
    LaunchLogViewer();
}

void DTHomeWidget::onDriverMngClicked()
{
    LaunchDriverInstallationTool();
}

void DTHomeWidget::onNetworkSetClicked()
{
    LaunchNicConfigurator();
}

void DTHomeWidget::onDumpClicked()
{
    // Modal: exec() returns once the dialog is closed, so the dialog can live on the stack.
    DTGrabDumpTool dlg(this);
    dlg.exec();
}

void DTHomeWidget::onSDKClearClicked()
{
    // Runs a detecting pass for the single item ItemSDKFilePath and reads its result from the same
    // request afterwards. param must stay in scope until the dialog has closed, as the dialog
    // works on a result that belongs to it. Without a result no dialog opens.
    StructOperateParam param;
    param.bIsDetecting = true;
    param.nItems = ItemSDKFilePath;
    param.pParent = this;
    param.strLoadingText = tr("Finding the SDK Files");
    DTOperateThread::execOperate(param);
    // The result stays the request's; it outlives the dialog.
    if (auto* info = static_cast<CSDKPathDetectInfo*>(param.mapDetectInfo.value(ItemSDKFilePath))) {
        DTSDKFileClearDlg dlg(info, this);
        dlg.exec();
    }
}

QString DTHomeWidget::summaryText() const
{
    // The time does not grow with the count: 10 items give 1 minute, and 0 items give 0.
    return tr("%1 item(s) need to be diagnosed. The process takes about %2 minute(s).")
        .arg(m_nItemCount)
        .arg(m_nItemCount > 0 ? 1 : 0);
}

// The new state is ignored and the count is rebuilt from all three tiles, so it cannot drift from
// what is checked.
void DTHomeWidget::onCheckStateChanged(int)
{
    if (!m_pSdk || !m_pDriver || !m_pSystem || !m_pSummary || !m_pDiagnose)
        return;
    m_nItemCount = 0;
    // With SDK and system checked the mask is 5: categories 1 and 4 add their items, and 2 is
    // skipped because 5 & 2 is 0.
    for (int category : {1, 2, 4}) {
        if (checkedCategories() & category)
            m_nItemCount += categoryItemCount(category);
    }
    m_pSummary->setText(summaryText());
    m_pSummary->adjustSize();
    // With no tile checked the count is 0 and the button is disabled, so a click cannot request a
    // run with an empty mask.
    m_pDiagnose->setEnabled(m_nItemCount > 0);
}

void DTHomeWidget::resizeEvent(QResizeEvent* event)
{
    // Integer division: a width of 923 gives 184 per button, 920 together. The 3 pixels left over
    // show the bar, whose background is the buttons' normal colour.
    for (ZYQCustomPushButton* b : toolButtons())
        b->setFixedWidth(event->size().width() / 5);
    QWidget::resizeEvent(event);
}

void DTHomeWidget::retranslateTexts()
{
    m_pSdk->setCaption(tr("SDK Diagnosis"));
    m_pDriver->setCaption(tr("Driver Diagnosis"));
    m_pSystem->setCaption(tr("System Diagnosis"));
    m_pDiagnose->setText(tr("Diagnose"));
    // Built from the stored count, so a language change keeps the number and translates the words
    // around it.
    m_pSummary->setText(summaryText());
    m_pLogViewer->setText(tr("Log Viewer"));
    m_pDriverMng->setText(tr("Driver Manager"));
    m_pNicConfig->setText(tr("NIC Configurator"));
    m_pDumpFile->setText(tr("Dump File Capture"));
    m_pSDKClear->setText(tr("SDK Clear"));
}

void DTHomeWidget::changeEvent(QEvent* event)
{
    // m_pSdk is null until initUI() runs; an earlier language change would find no widgets to set
    // texts on.
    if (event->type() == QEvent::LanguageChange && m_pSdk)
        retranslateTexts();
    QWidget::changeEvent(event);
}
