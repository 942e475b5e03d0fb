/*
 * Builds a list of check boxes and turns their ticks into a flag word and back. A mode value tells
 * whether the list serves a camera (0), a single local image (1) or a local sequence (2); it
 * decides the visible boxes, the window size and which stored word is used. The setters load ticks
 * from the configuration, while a user's click writes them back and then emits the signals. Boxes
 * that don't apply to the camera are hidden but kept ticked, so a tick must be read together with
 * availability.
 */
#include "QStatusItemSelectWidget.h"

#include "QLocalCfg.h"
#include "ZYQCustomCheckBox.h"

#include <QButtonGroup>
#include <QEvent>
#include <QVBoxLayout>

namespace {

const int kLineRateBox = 0;
const int kGigEBoxes[] = {6, 7, 8};
const int kFramesBox = 15;
const int kLongestBox = 7;
// Resolution, location, RGB and YUV: the items that make sense without a camera.
const QList<int> kLocalBoxes = {4, 10, 11, 12};

} // namespace

QStatusItemSelectWidget::QStatusItemSelectWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetTitleVisible(false);
    cSetBorderWidth(1, 4, 0);
    cSetBorderColor("#161617", 4, 0);
    cSetBackgroundColor("#303030", 0);
    cEnableDefualtShadow();
    setFixedHeight(420);
    m_pCentral = new QWidget(this);
    m_pLayout = new QVBoxLayout(m_pCentral);
    m_pLayout->setContentsMargins(20, 8, 40, 8);
    m_pGroup = new QButtonGroup(this);
    // Several boxes may be ticked at once; the group serves only to give each click its box index.
    m_pGroup->setExclusive(false);
    for (int i = 0; i < kBoxCount; ++i) {
        m_pBoxes[i] = new ZYQCustomCheckBox(m_pCentral, 2);
        m_pGroup->addButton(m_pBoxes[i], i);
        m_pLayout->addWidget(m_pBoxes[i]);
    }
    cSetCentralWidget(m_pCentral);
    // buttonClicked fires for clicks but not for setChecked, so ticking boxes from code doesn't
    // run OnBtnClicked again.
    connect(m_pGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &QStatusItemSelectWidget::OnBtnClicked);
    RetranslateAndResize();
    ApplyCameraFlags();
}

ZYQCustomCheckBox* QStatusItemSelectWidget::GetBox(int nIndex) const
{
    return nIndex >= 0 && nIndex < kBoxCount ? m_pBoxes[nIndex] : nullptr;
}

// Box 3 (bandwidth) uses bit 4 and box 4 (resolution) bit 3, so a word of 0x10 ticks bandwidth.
// Reading and writing must both go through here, or the two items trade places.
int QStatusItemSelectWidget::BitOf(int nBox)
{
    if (nBox == 3)
        return 4;
    if (nBox == 4)
        return 3;
    return nBox;
}

void QStatusItemSelectWidget::RetranslateAndResize()
{
    const char* const texts[kBoxCount] = {QT_TR_NOOP("Line Rate"), QT_TR_NOOP("Acquisition Rate"),
        QT_TR_NOOP("Image Number"), QT_TR_NOOP("Bandwidth"), QT_TR_NOOP("Resolution"), QT_TR_NOOP("Errors"),
        QT_TR_NOOP("Packets Lost"), QT_TR_NOOP("Packets Requested to Resend"), QT_TR_NOOP("Packets Resent"),
        QT_TR_NOOP("Display Rate"), QT_TR_NOOP("Location"), QT_TR_NOOP("RGB"), QT_TR_NOOP("YUV"), QT_TR_NOOP("Zoom"),
        QT_TR_NOOP("Temperature"), QT_TR_NOOP("Current Frames / Total Frames"), QT_TR_NOOP("All")};
    for (int i = 0; i < kBoxCount; ++i)
        m_pBoxes[i]->setText(tr(texts[i]));
    if (m_nMode == 1 || m_nMode == 2) {
        // The longest text of the mode decides the width.
        ZYQCustomCheckBox* pBox = m_pBoxes[m_nMode == 1 ? 8 : kFramesBox];
        const int w = pBox->sizeHint().width();
        pBox->setFixedWidth(w);
        setFixedSize(w + 50, m_nMode == 1 ? 150 : 210);
        return;
    }
    // The 60 extra pixels are the layout's left and right margins, 20 + 40.
    const int w = m_pBoxes[kLongestBox]->sizeHint().width();
    m_pBoxes[kLongestBox]->setFixedWidth(w);
    setFixedWidth(w + 60);
}

void QStatusItemSelectWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateAndResize();
}

int QStatusItemSelectWidget::GetCameraStatusFlags() const
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetStatusShowFlag() : 0;
}

// Reloads the ticks as well, since a line-rate box that was forced on must return to its stored
// state once it applies.
void QStatusItemSelectWidget::SetLineScan(bool bLineScan)
{
    m_bLineScan = bLineScan;
    m_pBoxes[kLineRateBox]->setVisible(bLineScan);
    ApplyCameraFlags();
}

void QStatusItemSelectWidget::SetGigE(bool bGigE)
{
    m_bGigE = bGigE;
    for (int i : kGigEBoxes)
        m_pBoxes[i]->setVisible(bGigE);
    ApplyCameraFlags();
}

// Puts the list back into camera mode and loads boxes 0 to 14 from the camera word. The
// frame-counter box belongs to local sequences and is hidden.
void QStatusItemSelectWidget::ApplyCameraFlags()
{
    m_nMode = 0;
    const int nFlags = GetCameraStatusFlags();
    for (int i = 0; i <= 14; ++i) {
        bool bChecked = (nFlags >> BitOf(i)) & 1;
        // Items the camera lacks count as checked, so "All" can still be checked.
        if (i == kLineRateBox && !m_bLineScan)
            bChecked = true;
        if ((i == 6 || i == 7 || i == 8) && !m_bGigE)
            bChecked = true;
        m_pBoxes[i]->setChecked(bChecked);
    }
    m_pBoxes[kFramesBox]->hide();
    QList<int> items;
    for (int i = 0; i <= 14; ++i)
        items << i;
    UpdateAllBox(items);
}

// Goes by ticks alone and ignores visibility, which is why boxes that don't apply are ticked
// beforehand.
void QStatusItemSelectWidget::UpdateAllBox(const QList<int>& items)
{
    bool bAll = true;
    for (int i : items)
        bAll = bAll && m_pBoxes[i]->isChecked();
    m_pBoxes[kAllBox]->setChecked(bAll);
}

void QStatusItemSelectWidget::SetLocalFileMode(bool bSingleFrame)
{
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 13, 14})
        m_pBoxes[i]->hide();
    for (int i : kLocalBoxes)
        m_pBoxes[i]->show();
    // The mode must be set before the resize below, which reads it to choose the width and height.
    m_nMode = bSingleFrame ? 1 : 2;
    m_pBoxes[kFramesBox]->setVisible(!bSingleFrame);
    RetranslateAndResize();
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    const int nFlags = pCfg ? pCfg->GetLocalFileStatusShowFlag() : 0;
    for (int i : kLocalBoxes)
        m_pBoxes[i]->setChecked((nFlags >> BitOf(i)) & 1);
    // A single image has no frame counter, so its hidden box counts as ticked and doesn't hold
    // back "All".
    m_pBoxes[kFramesBox]->setChecked(((nFlags >> kFramesBox) & 1) || m_nMode != 2);
    UpdateAllBox(kLocalBoxes + QList<int>{kFramesBox});
}

// Collects boxes 0 to 15; "All" has no bit of its own. A hidden box from 2 up still contributes
// its tick, so the forced ticks of absent GigE items end up in the word as set bits.
int QStatusItemSelectWidget::GetStatusFlags() const
{
    int nFlags = 0;
    for (int i = 0; i <= 15; ++i) {
        bool bOn = m_pBoxes[i]->isChecked();
        // The line-rate and acquisition-rate bits also need their box shown.
        if (i <= 1)
            bOn = bOn && !m_pBoxes[i]->isHidden();
        if (bOn)
            nFlags |= 1 << BitOf(i);
    }
    return nFlags;
}

void QStatusItemSelectWidget::OnBtnClicked(int nBtnIndex)
{
    if (nBtnIndex < 0 || nBtnIndex >= kBoxCount)
        return;
    if (nBtnIndex == kAllBox) {
        // The click has already changed the box, so this is the state wanted for the others. Boxes
        // the camera lacks are passed over to keep their forced tick.
        const bool bAll = m_pBoxes[kAllBox]->isChecked();
        for (int i = 0; i <= 15; ++i) {
            if (i == kLineRateBox && !m_bLineScan)
                continue;
            if ((i == 6 || i == 7 || i == 8) && !m_bGigE)
                continue;
            m_pBoxes[i]->setChecked(bAll);
        }
    } else {
        bool bAll = true;
        // Here only boxes that aren't hidden count, so one unticked visible item clears "All".
        for (int i = 0; i <= 15; ++i)
            if (!m_pBoxes[i]->isHidden() && !m_pBoxes[i]->isChecked())
                bAll = false;
        m_pBoxes[kAllBox]->setChecked(bAll);
    }
    const int nFlags = GetStatusFlags();
    // The word is stored before the signals go out, so a listener that reads the configuration
    // sees the new choice. The mode keeps the camera and local-file words apart.
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
        if (m_nMode == 1 || m_nMode == 2)
            pCfg->SetLocalFileStatusShowFlag(nFlags);
        else
            pCfg->SetStatusShowFlag(nFlags);
    }
    emit SigItemToggled(nBtnIndex, m_pBoxes[nBtnIndex]->isChecked());
    emit SigStatusChanged(nFlags);
}
