#include "QPrevStatusBar.h"

#include "CommonInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>

namespace {

const int kMaxWidths[QPrevStatusBar::ItemCount]
    = {160, 160, 160, 130, 100, 100, 120, 250, 180, 150, 120, 120, 120, 100, 130, 0};
const int kFramesWidthEnglish = 270;
const int kFramesWidthChinese = 200;
// The local-file items (resolution, location, RGB, YUV).
const int kLocalItems[]
    = {QPrevStatusBar::ItemResolution, QPrevStatusBar::ItemLocation, QPrevStatusBar::ItemRGB, QPrevStatusBar::ItemYUV};

} // namespace

QPrevStatusBar::QPrevStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(backgroundRole(), QColor(QStringLiteral("#323232")));
    setPalette(pal);

    m_pBtnItemSelect = new ZYQCustomPushButton(this);
    m_pBtnItemSelect->setFixedSize(32, 25);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand.png"), 0);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand_sel.png"), 1);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand_sel.png"), 2);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand.png"), 3);
    m_pBtnItemSelect->cSetControlClickEvent(true);
    m_pBtnSubView = new ZYQCustomPushButton(this);
    m_pBtnSubView->setFixedSize(32, 30);
    SetSubViewFace();

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pBtnItemSelect);
    for (int i = 0; i < ItemCount; ++i) {
        auto* pLabel = new ZYQCustomLabel(this);
        pLabel->cSetFontSize(13);
        pLabel->cSetFontColor(ZYQCustom::fontColor(3));
        pLabel->setFixedHeight(25);
        pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->cSetBorderWidth(1, 1, 0);
        pLabel->cSetBorderColor("#FFFFFF", 1, 0);
        if (kMaxWidths[i] > 0)
            pLabel->setMaximumWidth(kMaxWidths[i]);
        m_pLabels[i] = pLabel;
        m_pLayout->addWidget(pLabel);
    }
    FixFramesWidth();
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pBtnSubView);
    m_pLayout->addSpacing(10);
    ResetTexts();

    connect(m_pBtnItemSelect, &QPushButton::clicked, this, &QPrevStatusBar::SigItemSelectBtnPressed);
    connect(m_pBtnSubView, &QPushButton::clicked, this, &QPrevStatusBar::OnBtnSubView);
    OnItemSelectWidgetToggled(ItemAll, true);
}

QString QPrevStatusBar::PlaceholderText(int nItem)
{
    switch (nItem) {
    case ItemLineRate:
        return tr("Line Rate: --Hz");
    case ItemAcquisitionRate:
        return tr("Acquisition Rate: --fps");
    case ItemImageNumber:
        return tr("Image Number: --");
    case ItemBandwidth:
        return tr("BW: --");
    case ItemResolution:
        return tr("Resolution: --");
    case ItemErrors:
        return tr("Errors: --");
    case ItemPacketsLost:
        return tr("Lost Packet: --");
    case ItemResendRequested:
        return tr("Packets Requested to Resend: --");
    case ItemResent:
        return tr("Packets Resent: --");
    case ItemDisplayRate:
        return tr("Display Rate: --");
    case ItemLocation:
        return tr("Location: --,--");
    case ItemRGB:
        return QStringLiteral("RGB: --");
    case ItemYUV:
        return QStringLiteral("YUV: --");
    case ItemZoom:
        return tr("Zoom: --%");
    case ItemTemperature:
        return tr("Temperature: --");
    case ItemFrames:
        return tr("Current Frames / Total Frames: -- / --");
    default:
        return QString();
    }
}

void QPrevStatusBar::SetItemText(int nItem, const QString& strText)
{
    if (nItem >= 0 && nItem < ItemCount && m_pLabels[nItem])
        m_pLabels[nItem]->setText(strText);
}

QString QPrevStatusBar::ItemText(int nItem) const
{
    return nItem >= 0 && nItem < ItemCount && m_pLabels[nItem] ? m_pLabels[nItem]->text() : QString();
}

bool QPrevStatusBar::IsItemShown(int nItem) const
{
    return nItem >= 0 && nItem < ItemCount && m_pLabels[nItem] && !m_pLabels[nItem]->isHidden();
}

void QPrevStatusBar::SetImageNumber(unsigned int n)
{
    SetItemText(ItemImageNumber, tr("Image Number: %1").arg(n));
}

void QPrevStatusBar::SetFrameCount(unsigned int nCurrent, unsigned int nTotal)
{
    SetItemText(ItemFrames, tr("Current Frames / Total Frames: %1 / %2").arg(nCurrent).arg(nTotal));
    FixFramesWidth();
}

void QPrevStatusBar::FixFramesWidth()
{
    ZYQCustomLabel* pLabel = m_pLabels[ItemFrames];
    if (!pLabel)
        return;
    const QString strLanguage = ZYQCustom::languageString();
    if (strLanguage == QLatin1String("ENG"))
        pLabel->setFixedWidth(kFramesWidthEnglish);
    else if (strLanguage == QLatin1String("CH"))
        pLabel->setFixedWidth(kFramesWidthChinese);
}

void QPrevStatusBar::SetRGB(unsigned int r, unsigned int g, unsigned int b)
{
    SetItemText(ItemRGB, QStringLiteral("RGB: %1 %2 %3").arg(r).arg(g).arg(b));
}

void QPrevStatusBar::SetYUV(unsigned int y, unsigned int u, unsigned int v)
{
    SetItemText(ItemYUV, QStringLiteral("YUV: %1 %2 %3").arg(y).arg(u).arg(v));
}

void QPrevStatusBar::ResetTexts()
{
    for (int i = 0; i < ItemCount; ++i)
        SetItemText(i, PlaceholderText(i));
}

bool QPrevStatusBar::IsChecked(int nItem) const
{
    return m_isChecked && m_isChecked(nItem);
}

void QPrevStatusBar::SetCameraMode(bool bShow)
{
    if (!m_isChecked || !m_pBtnItemSelect || !m_pBtnSubView)
        return;
    for (int i = 0; i < ItemCount; ++i)
        m_pLabels[i]->setEnabled(i == ItemAcquisitionRate);
    m_pLabels[ItemFrames]->hide();
    m_nMode = 0;
    if (bShow) {
        if (m_bLineScan)
            m_pLabels[ItemLineRate]->setVisible(IsChecked(ItemLineRate));
        for (int i = ItemAcquisitionRate; i <= ItemTemperature; ++i)
            m_pLabels[i]->setVisible(IsChecked(i));
    } else {
        for (int i = ItemLineRate; i <= ItemTemperature; ++i)
            m_pLabels[i]->hide();
    }
    m_pBtnItemSelect->setVisible(bShow);
    m_pBtnSubView->setVisible(bShow);
}

void QPrevStatusBar::SetLocalFileMode(bool bShow, bool bSingleFrame)
{
    if (!m_isChecked || !m_pBtnItemSelect || !m_pBtnSubView)
        return;
    for (int i = 0; i < ItemCount; ++i)
        m_pLabels[i]->setEnabled(i == ItemAcquisitionRate);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 13, 14})
        m_pLabels[i]->hide();
    for (int i : kLocalItems)
        m_pLabels[i]->setVisible(IsChecked(i));
    if (bShow) {
        if (bSingleFrame) {
            m_nMode = 1;
            m_pLabels[ItemFrames]->hide();
        } else {
            m_nMode = 2;
            m_pLabels[ItemFrames]->setVisible(IsChecked(ItemFrames));
        }
    } else {
        for (int i : kLocalItems)
            m_pLabels[i]->hide();
        m_pLabels[ItemFrames]->hide();
    }
    m_pBtnItemSelect->setVisible(bShow);
    m_pBtnSubView->setVisible(bShow);
}

void QPrevStatusBar::OnItemSelectWidgetToggled(int nIndex, bool bChecked)
{
    if (!m_pBtnItemSelect)
        return;
    if (nIndex >= 0 && nIndex < ItemCount) {
        m_pLabels[nIndex]->setVisible(bChecked);
        return;
    }
    if (nIndex != ItemAll)
        return;
    if (m_nMode == 1 || m_nMode == 2) {
        for (int i : kLocalItems)
            m_pLabels[i]->setVisible(bChecked);
        if (m_nMode == 2)
            m_pLabels[ItemFrames]->setVisible(bChecked);
        return;
    }
    for (int i = ItemAcquisitionRate; i <= ItemTemperature; ++i)
        m_pLabels[i]->setVisible(bChecked);
    if (m_bLineScan)
        m_pLabels[ItemLineRate]->setVisible(bChecked);
}

void QPrevStatusBar::SetSubViewFace()
{
    const QString strFace
        = m_bSubViewShown ? QStringLiteral(":/YVS/EagleEyeBgp/retract") : QStringLiteral(":/YVS/EagleEyeBgp/expand");
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral(".png"), 0);
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral("_sel.png"), 1);
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral("_sel.png"), 2);
    m_pBtnSubView->update();
}

void QPrevStatusBar::OnBtnSubView()
{
    if (COMMONINTERFACE::GetDrawRectMode() != 0)
        return;
    ToggleSubViewButton();
    emit SigSubViewBtnPressed();
}

void QPrevStatusBar::ToggleSubViewButton()
{
    m_bSubViewShown = !m_bSubViewShown;
    if (m_pBtnSubView)
        SetSubViewFace();
}

QPoint QPrevStatusBar::GetGlobalPos() const
{
    return m_pBtnItemSelect ? mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

void QPrevStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        FixFramesWidth();
}
