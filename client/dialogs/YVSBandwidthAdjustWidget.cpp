/*
 * Turns a bandwidth edited in a table row into a packet delay written to that row's camera, with
 * one slider that is moved under whichever spin box is in use. The table's current row is the
 * shared state: OnSpinboxForceIn sets it, and the value and slider handlers read it to know which
 * camera is meant. A slider move goes into the spin box, whose valueChanged leads to the camera
 * write, so both inputs end in OnBandwidthValueChanged. Figures coming from the camera enter
 * through setBandwidth instead.
 */
#include "YVSBandwidthAdjustWidget.h"

#include "CameraTableRows.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSListenManager.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomSlider.h"
#include "ZYQCustomSortHeaderView.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixel widths in the order of the Column enum. The last one gives way to stretching, so
// ColumnStatus takes whatever space is left.
const int kColumnWidths[] = {250, 170, 140, 110, 150};

QCameraTask* taskOf(long lCameraID)
{
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(lCameraID)) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

YVSBandwidthAdjustWidget::YVSBandwidthAdjustWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cTitleBar()->cSetTitleControls(4);
    auto* pCentral = new QWidget(this);
    m_pTable = new ZYQCustomTableWidget(0, 5, pCentral);
    auto* pHeader = new ZYQCustomSortHeaderView(Qt::Horizontal, m_pTable);
    // The slider belongs to the window and joins no layout, because OnSpinboxForceIn places it by
    // hand over the table.
    m_pSlider = new ZYQCustomSlider(Qt::Horizontal, this);
    m_pHintIcon = new ZYQCustomLabel(pCentral);
    m_pHintText = new ZYQCustomLabel(pCentral);

    // Column widths are kept by the header view, so the custom header has to be installed before
    // they are set below.
    m_pTable->setHorizontalHeader(pHeader);
    m_pTable->setObjectName(QStringLiteral("BandwidthTable"));
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setShowGrid(true);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setDefaultSectionSize(38);
    pHeader->setFixedHeight(34);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 5; ++i)
        m_pTable->setColumnWidth(i, kColumnWidths[i]);
    pHeader->setStretchLastSection(true);
    m_pSlider->hide();

    m_pHintIcon->setFixedSize(24, 24);
    m_pHintIcon->cSetBorderImage(QStringLiteral(":/YVS/Hint/information.png"));
    m_pHintText->cSetFontColor("#595959");
    m_pHintText->cSetFontSize(12);
    m_pHintText->setWordWrap(true);

    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(20, 0, 20, 0);
    pLayout->setSpacing(0);
    pLayout->addSpacing(20);
    pLayout->addWidget(m_pTable);
    pLayout->addSpacing(10);
    auto* pHint = new QHBoxLayout;
    pHint->setSpacing(0);
    pHint->addWidget(m_pHintIcon);
    pHint->addSpacing(10);
    pHint->addWidget(m_pHintText, 1);
    pLayout->addLayout(pHint);
    pLayout->addSpacing(10);
    cSetCentralWidget(pCentral);

    connect(m_pSlider, &ZYQCustomSlider::SigSaveParam, this, &YVSBandwidthAdjustWidget::OnBandWidthSliderChanged);
    connect(m_pSlider, &ZYQCustomSlider::SigForceOut, this, &YVSBandwidthAdjustWidget::OnBandWidthSliderForceOut);

    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    cSetBackgroundColor("#F2F3F5");
    cSetWindowLever(1);
    resize(880, 504);
    retranslateUi();
    // Registration comes last, when the table and slider that onRenderViewRemoved touches exist.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
}

YVSBandwidthAdjustWidget::~YVSBandwidthAdjustWidget()
{
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

// Divides the packet size less 36 by the bandwidth in thousands of Mbps, then takes off the packet
// size and 18 more. Size 1500 at 500 Mbps gives 1464 / 0.5 - 1500 - 18 = 1410. At 1000 Mbps the
// result is -54, so the caller has to clamp it. A bandwidth of 0 would divide by zero, which is
// why OnBandwidthValueChanged handles that case apart.
qint64 YVSBandwidthAdjustWidget::packetDelay(qint64 nPacketSize, int nBandwidth)
{
    const float fDelay = float(nPacketSize - 36) / (float(nBandwidth) / 1000.0f) - float(nPacketSize) - 18.0f;
    return qint64(std::trunc(fDelay));
}

ZYQCustomSpinBox* YVSBandwidthAdjustWidget::spinBox(long lCameraID) const
{
    const int row = CameraTableRows::findRow(m_pTable, lCameraID);
    return row >= 0 ? qobject_cast<ZYQCustomSpinBox*>(m_pTable->cellWidget(row, ColumnBandwidth)) : nullptr;
}

void YVSBandwidthAdjustWidget::addCamera(long lCameraID)
{
    if (CameraTableRows::findRow(m_pTable, lCameraID) >= 0)
        return;
    CameraTableRows::addCamera(m_pTable, lCameraID);
    const int row = CameraTableRows::findRow(m_pTable, lCameraID);
    if (row < 0)
        return;
    // Relies on the new row having an item in each column, as item() returns null for an empty
    // cell.
    for (int column = 0; column < m_pTable->columnCount(); ++column)
        m_pTable->item(row, column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* pSpin = new ZYQCustomSpinBox(m_pTable, 0);
    pSpin->setFixedHeight(36);
    pSpin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->setCellWidget(row, ColumnBandwidth, pSpin);
    connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &YVSBandwidthAdjustWidget::OnBandwidthValueChanged);
    connect(pSpin, &ZYQCustomSpinBox::SigForceIn, this, &YVSBandwidthAdjustWidget::OnSpinboxForceIn);
    connect(pSpin, &ZYQCustomSpinBox::SigForceOut, this, &YVSBandwidthAdjustWidget::OnSpinboxForceOut);
}

// The slider is hidden whichever row went, because rows below a removed one move up and it would
// be left hanging under the wrong spin box.
void YVSBandwidthAdjustWidget::removeCamera(long lCameraID)
{
    CameraTableRows::removeCamera(m_pTable, lCameraID);
    hideSlider();
}

int YVSBandwidthAdjustWidget::setCellText(long lCameraID, int nColumn, const QString& strText)
{
    return CameraTableRows::setCellText(m_pTable, lCameraID, nColumn, strText);
}

void YVSBandwidthAdjustWidget::setBandwidth(long lCameraID, int nValue, int nMinimum, int nMaximum)
{
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const QTableWidgetItem* pItem = m_pTable->item(row, ColumnCamera);
        auto* pSpin = qobject_cast<QSpinBox*>(m_pTable->cellWidget(row, ColumnBandwidth));
        if (!pItem || !pSpin || pItem->data(Qt::UserRole + 1).toLongLong() != lCameraID)
            continue;
        // Showing what the camera has must not write it back, rounded, as a new delay.
        const QSignalBlocker blocker(pSpin);
        // The range goes first because QSpinBox clamps setValue to the range in force: under an
        // old range of 0 to 99, a value of 800 would be shown as 99.
        pSpin->setRange(nMinimum, nMaximum);
        pSpin->setValue(nValue);
    }
}

void YVSBandwidthAdjustWidget::onRenderViewRemoved(int nCameraId)
{
    removeCamera(nCameraId);
}

void YVSBandwidthAdjustWidget::OnBandwidthValueChanged(int nValue)
{
    const int row = m_pTable->currentRow();
    // Ignores a spin box outside the current row, so the write goes to the camera of the row
    // selected in OnSpinboxForceIn.
    if (row < 0 || sender() != m_pTable->cellWidget(row, ColumnBandwidth))
        return;
    const QTableWidgetItem* pItem = m_pTable->item(row, ColumnCamera);
    QCameraTask* pTask = pItem ? taskOf(long(pItem->data(Qt::UserRole + 1).toLongLong())) : nullptr;
    if (!pTask)
        return;
    // The packet size is read afresh for each change, since the same bandwidth needs another delay
    // once the size differs.
    _YVCC_INTVALUE_EX_T size{};
    if (!pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPSPacketSize"), &size, nullptr, true))
        return;
    _YVCC_INTVALUE_EX_T delay{};
    const bool bRange = pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPD"), &delay, nullptr, true);
    qint64 nDelay = 0;
    if (nValue <= 0) {
        // The delay grows without bound as the bandwidth nears 0: the longest one the camera takes.
        if (!bRange)
            return;
        nDelay = delay.nMax;
    } else {
        nDelay = packetDelay(size.nCurValue, nValue);
        // With a range of 0 to 10000, a delay of -54 becomes 0 and one of 13122 becomes 10000.
        if (bRange)
            nDelay = nDelay > delay.nMax ? delay.nMax : (nDelay < delay.nMin ? delay.nMin : nDelay);
    }
    // The slider follows once the camera has taken the delay. Its signals are blocked so that this
    // does not come back through OnBandWidthSliderChanged.
    if (pTask->GetNodeAccess().setInteger(QStringLiteral("GevSCPD"), nDelay)) {
        const QSignalBlocker blocker(m_pSlider);
        m_pSlider->setValue(nValue);
    }
}

void YVSBandwidthAdjustWidget::OnSpinboxForceIn()
{
    auto* pSpin = qobject_cast<QSpinBox*>(sender());
    if (!pSpin)
        return;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (m_pTable->cellWidget(row, ColumnBandwidth) != pSpin)
            continue;
        // The row must be current before the slider is used, because the other handlers find the
        // camera through currentRow().
        m_pTable->setCurrentCell(row, ColumnBandwidth);
        m_pSlider->resize(pSpin->size());
        {
            // Without the blocker, loading this row's range and value could be taken for a slider
            // move by the user.
            const QSignalBlocker blocker(m_pSlider);
            m_pSlider->setRange(pSpin->minimum(), pSpin->maximum());
            m_pSlider->setValue(pSpin->value());
        }
        // The spin box sits inside the table and the slider in the window, so the point at the
        // spin box's lower left corner is converted through global coordinates.
        m_pSlider->move(mapFromGlobal(pSpin->mapToGlobal(QPoint(0, pSpin->height()))));
        m_pSlider->show();
        m_pSlider->raise();
        return;
    }
}

// When the focus has gone from the spin box to the slider, the slider has to stay open or it could
// not be used.
void YVSBandwidthAdjustWidget::OnSpinboxForceOut()
{
    if (!m_pSlider->hasFocus())
        m_pSlider->hide();
}

// Counterpart of OnSpinboxForceOut: the slider stays while the current row's spin box has the
// focus, and is hidden otherwise.
void YVSBandwidthAdjustWidget::OnBandWidthSliderForceOut()
{
    const int row = m_pTable->currentRow();
    if (row < 0)
        return;
    m_pTable->setCurrentCell(row, ColumnBandwidth);
    QWidget* pSpin = m_pTable->cellWidget(row, ColumnBandwidth);
    if (!pSpin || !pSpin->hasFocus())
        m_pSlider->hide();
}

void YVSBandwidthAdjustWidget::OnBandWidthSliderChanged()
{
    const int row = m_pTable->currentRow();
    // setValue emits valueChanged when the number differs, and that signal carries out the camera
    // write. An equal value therefore writes nothing.
    if (auto* pSpin = row >= 0 ? qobject_cast<QSpinBox*>(m_pTable->cellWidget(row, ColumnBandwidth)) : nullptr)
        pSpin->setValue(m_pSlider->value());
}

void YVSBandwidthAdjustWidget::hideSlider()
{
    if (m_pSlider->isVisible())
        m_pSlider->hide();
}

void YVSBandwidthAdjustWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}

void YVSBandwidthAdjustWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Bandwidth Adjuster"));
    // The labels must keep the order of the Column enum.
    m_pTable->setHorizontalHeaderLabels(
        {tr("Camera"), tr("Bandwidth Received"), tr("Bandwidth(Mbps)"), tr("Packets Lost"), tr("Status")});
    m_pHintText->setText(tr("To ensure the adjusted bandwidth remain effective after the camera being repowered, you "
                            "should click the Save button on the Feature panel after adjusting bandwidth."));
}
