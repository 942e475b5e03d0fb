/*
 * Asks for the properties of a raw image or video and encodes them in a file name. The constructor
 * builds the widgets, connects them, lays them out and then fills in the texts. OK checks that the
 * sizes are given and writes them with the pixel type, and for a video the frame rate, into a
 * suffix held in m_strName. After that, newFileName puts the suffix behind the base of the old
 * path. The file type lives in m_strFileType, which follows the combo box.
 */
#include "QLocalRawCfg.h"

#include "ZYQCustom.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Internal marks for m_strFileType, compared in onButtonCliked; the texts the user sees come from
// retranslateTexts.
const char* const kFileTypeImage = "image";
const char* const kFileTypeVideo = "video";

constexpr int kFrameRateMin = 1;
constexpr int kFrameRateMax = 500;
// Zero is inside the range so that it can stand for a size not entered yet; onButtonCliked refuses
// it.
constexpr int kSizeMin = 0;
constexpr int kSizeMax = 32000;
constexpr int kFieldWidth = 180;
constexpr int kFieldHeight = 32;
constexpr int kTitleControls = 4;
constexpr int kCustomButtonsOnly = 4;

// The names raw file names carry, in the order the list shows them.
const char* const kPixelTypes[] = {
    "Mono8",
    "Mono10",
    "Mono10_Packed",
    "Mono12",
    "Mono12_Packed",
    "RGB8",
    "BGR8",
    "YUV422_Packed",
    "YUV422_YUYV_Packed",
    "BayerGR8",
    "BayerGR10",
    "BayerGR10_Packed",
    "BayerGR12",
    "BayerGR12_Packed",
    "BayerRG8",
    "BayerRG10",
    "BayerRG10_Packed",
    "BayerRG12",
    "BayerRG12_Packed",
    "BayerGB8",
    "BayerGB10",
    "BayerGB10_Packed",
    "BayerGB12",
    "BayerGB12_Packed",
    "BayerBG8",
    "BayerBG10",
    "BayerBG10_Packed",
    "BayerBG12",
    "BayerBG12_Packed",
};

ZYQCustomLabel* fieldLabel(QWidget* parent)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontSize(14);
    pLabel->cSetFontBold(false);
    pLabel->cSetFontColor(ZYQCustom::fontColor(2));
    pLabel->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
    return pLabel;
}

// Starts hidden; MarkMissing shows it when the field above it is empty.
ZYQCustomLabel* hintLabel(QWidget* parent)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontSize(12);
    pLabel->cSetFontColor("#FF1A1A");
    pLabel->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
    pLabel->hide();
    return pLabel;
}

// An empty label for the left column that takes up the height of a hint in the right one. It
// starts hidden, like the hint it belongs to.
ZYQCustomLabel* placeholder(QWidget* parent)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->setFixedHeight(kFieldHeight);
    pLabel->hide();
    return pLabel;
}

ZYQCustomSpinBox* spinBox(QWidget* parent, int nMin, int nMax, const char* pName)
{
    auto* pSpin = new ZYQCustomSpinBox(parent, 1);
    pSpin->setObjectName(QLatin1String(pName));
    pSpin->setFixedSize(kFieldWidth, kFieldHeight);
    pSpin->setRange(nMin, nMax);
    // Stepping up from 0 visits even sizes only. An odd number can still be typed, which is why
    // Even() is applied on OK.
    pSpin->setSingleStep(2);
    return pSpin;
}

} // namespace

// The order matters. initLayout needs the widgets and the central widget from initUI, and
// retranslateTexts writes into both. The combo boxes are filled before the signals are connected,
// so filling them does not reach OnFileTypeChanged; the initial file type set here has to match
// the first entry.
QLocalRawCfg::QLocalRawCfg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_strFileType(QLatin1String(kFileTypeImage))
{
    cTitleBar()->cSetTitleControls(kTitleControls);
    initUI();
    initConnections();
    initLayout();
    retranslateTexts();
}

QLocalRawCfg::~QLocalRawCfg() = default;

void QLocalRawCfg::initUI()
{
    QWidget* pCentral = new QWidget(this);
    m_pFileTypeLabel = fieldLabel(pCentral);
    m_pFrameRateLabel = fieldLabel(pCentral);
    // The frame rate belongs to videos only, and the dialog starts with the image type, so its
    // label and spin box begin hidden.
    m_pFrameRateLabel->hide();
    m_pFrameRateHint = hintLabel(pCentral);
    m_pWidthLabel = fieldLabel(pCentral);
    m_pWidthHint = hintLabel(pCentral);
    m_pHeightLabel = fieldLabel(pCentral);
    m_pHeightHint = hintLabel(pCentral);
    m_pPixelTypeLabel = fieldLabel(pCentral);

    m_pNoteLabel = new ZYQCustomLabel(pCentral);
    m_pNoteLabel->cSetFontSize(12);
    m_pNoteLabel->cSetFontColor("#999999");
    m_pNoteLabel->setFixedSize(298, 38);
    m_pNoteLabel->setWordWrap(true);
    m_pNoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pPlaceholder1 = placeholder(pCentral);
    m_pPlaceholder2 = placeholder(pCentral);
    m_pPlaceholder3 = placeholder(pCentral);

    m_pFileTypeCombo = new ZYQCustomComboBox(pCentral, 2);
    m_pFileTypeCombo->setObjectName(QStringLiteral("fileTypeCombo"));
    m_pFileTypeCombo->setFixedSize(kFieldWidth, kFieldHeight);
    m_pFileTypeCombo->cSetFontColor("#808080");
    // The texts are left empty for retranslateTexts, which sets them by position. The numbers 0
    // and 1 are what OnFileTypeChanged reads, so they don't depend on the language.
    m_pFileTypeCombo->addItem(QString(), 0);
    m_pFileTypeCombo->addItem(QString(), 1);

    m_pFrameRateSpin = spinBox(pCentral, kFrameRateMin, kFrameRateMax, "frameRateSpinBox");
    m_pFrameRateSpin->hide();
    m_pWidthSpin = spinBox(pCentral, kSizeMin, kSizeMax, "widthSpinBox");
    m_pWidthSpin->setValue(0);
    m_pHeightSpin = spinBox(pCentral, kSizeMin, kSizeMax, "heightSpinBox");
    m_pHeightSpin->setValue(0);

    m_pPixelTypeCombo = new ZYQCustomComboBox(pCentral, 2);
    m_pPixelTypeCombo->setObjectName(QStringLiteral("pixelTypeCombo"));
    m_pPixelTypeCombo->setFixedSize(kFieldWidth, kFieldHeight);
    int nRow = 0;
    // The leading space is there for display only; onButtonCliked trims it, so " Mono8" enters the
    // file name as "Mono8".
    for (const char* pName : kPixelTypes)
        m_pPixelTypeCombo->addItem(QLatin1Char(' ') + QLatin1String(pName), nRow++);

    m_pLine = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine, pCentral);
    m_pLine->cSetBackgroundColor("#E0DFDE");
    m_pLine->setFixedSize(334, 1);
    m_pInfoIcon = new ZYQCustomLabel(pCentral);
    m_pInfoIcon->setFixedSize(30, 30);
    m_pInfoIcon->cSetBackgroundImage(QStringLiteral(":/YVS/Hint/information.png"));

    // Has to happen before initLayout, which asks for the central widget to attach the main
    // layout.
    cSetCentralWidget(pCentral);
    cEnableDefualtShadow();
    setFixedSize(370, 438);
    cSetEnableButtonBar(true);
    cSetButtons(kCustomButtonsOnly);
    // The position of a button is the index that onButtonCliked receives: 0 for OK, 1 for Cancel.
    // retranslateTexts must keep the same order.
    cAddCustomButtons({tr("OK"), tr("Cancel")});
    // At least 66 wide, wider where a translation needs it.
    for (int i = 0; i < cButtonCount(); ++i) {
        cButton(i)->setFixedHeight(24);
        cButton(i)->setMinimumWidth(66);
    }
}

void QLocalRawCfg::initConnections()
{
    connect(
        m_pFileTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QLocalRawCfg::OnFileTypeChanged);
    connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &QLocalRawCfg::onButtonCliked);
}

void QLocalRawCfg::initLayout()
{
    // Both columns keep their rows aligned: every row is one field high.
    auto column = [](std::initializer_list<QWidget*> widgets) {
        auto* pLayout = new QVBoxLayout;
        for (QWidget* pWidget : widgets) {
            pWidget->setFixedHeight(kFieldHeight);
            pLayout->addWidget(pWidget);
        }
        return pLayout;
    };
    // The two lists belong together by position: eight entries each, where an entry on the left
    // faces the one on the right. Hidden widgets take no room in a layout, so a placeholder and
    // its hint must be shown and hidden together, or the rows below shift against each other.
    m_pLeftLayout = column({m_pFileTypeLabel, m_pFrameRateLabel, m_pPlaceholder1, m_pWidthLabel, m_pPlaceholder2,
        m_pHeightLabel, m_pPlaceholder3, m_pPixelTypeLabel});
    m_pRightLayout = column({m_pFileTypeCombo, m_pFrameRateSpin, m_pFrameRateHint, m_pWidthSpin, m_pWidthHint,
        m_pHeightSpin, m_pHeightHint, m_pPixelTypeCombo});
    // The stretch takes up the room of hidden rows at the bottom, so the visible rows stay
    // together at the top of both columns.
    m_pLeftLayout->addStretch();
    m_pRightLayout->addStretch();

    m_pColumnsLayout = new QHBoxLayout;
    m_pColumnsLayout->addLayout(m_pLeftLayout);
    m_pColumnsLayout->addLayout(m_pRightLayout);

    m_pNoteLayout = new QHBoxLayout;
    m_pNoteLayout->setContentsMargins(0, 0, 0, 0);
    m_pNoteLayout->addWidget(m_pInfoIcon);
    m_pNoteLayout->addSpacing(10);
    m_pNoteLayout->addWidget(m_pNoteLabel);

    m_pMainLayout = new QVBoxLayout(cCentralWidget());
    // The bottom margin leaves room for the note label's two lines.
    m_pMainLayout->setContentsMargins(28, 25, 40, 62 - 38);
    m_pMainLayout->addLayout(m_pColumnsLayout);
    m_pMainLayout->addStretch();
    m_pMainLayout->addWidget(m_pLine);
    m_pMainLayout->addLayout(m_pNoteLayout);
}

// Sets the language-dependent texts, both for the constructor and after a language change.
// setItemText touches only the text of an entry, so the selection and the item numbers survive the
// switch.
void QLocalRawCfg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Edit File Information"));
    m_pFileTypeLabel->setText(tr("File Type:"));
    m_pFrameRateLabel->setText(tr("Frame Rate:"));
    m_pFrameRateHint->setText(tr("Enter the frame rate."));
    m_pWidthLabel->setText(tr("Frame Width:"));
    m_pWidthHint->setText(tr("*Please enter the frame Width"));
    m_pHeightLabel->setText(tr("Frame Height:"));
    m_pHeightHint->setText(tr("*Please enter the frame Height"));
    m_pPixelTypeLabel->setText(tr("Pixel Type:"));
    m_pNoteLabel->setText(
        tr("The original file name does not conform to the rules,please modify the file information "));
    m_pFileTypeCombo->setItemText(0, tr(" image"));
    m_pFileTypeCombo->setItemText(1, tr(" video"));
    m_pFrameRateSpin->setToolTip(tr("Range:%1 to %2").arg(kFrameRateMin).arg(kFrameRateMax));
    m_pWidthSpin->setToolTip(tr("Range:%1 to %2").arg(kSizeMin).arg(kSizeMax));
    m_pHeightSpin->setToolTip(tr("Range:%1 to %2").arg(kSizeMin).arg(kSizeMax));
    cResetCustomButtonNames({tr("OK"), tr("Cancel")});
}

void QLocalRawCfg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}

void QLocalRawCfg::OnFileTypeChanged(int nChecked)
{
    // An index without an entry yields an invalid QVariant, and its toInt() gives 0, so no
    // selection is treated as an image.
    const int nType = m_pFileTypeCombo->itemData(nChecked, Qt::UserRole).toInt();
    if (nType == 0) {
        m_pFrameRateLabel->hide();
        m_pFrameRateSpin->hide();
        m_strFileType = QLatin1String(kFileTypeImage);
    } else if (nType == 1) {
        m_pFrameRateLabel->show();
        m_pFrameRateSpin->show();
        m_strFileType = QLatin1String(kFileTypeVideo);
    }
}

// Rounds down to an even number, 641 to 640, and writes it back, so the spin box shows the same
// size as the file name.
int QLocalRawCfg::Even(ZYQCustomSpinBox* pSpinBox)
{
    if (pSpinBox->value() % 2 != 0)
        pSpinBox->setValue(pSpinBox->value() - 1);
    return pSpinBox->value();
}

// Shows or hides the hint and its placeholder together according to the current value, so a field
// that has been filled since the last try loses its hint. A missing field also takes the focus.
bool QLocalRawCfg::MarkMissing(ZYQCustomSpinBox* pSpinBox, ZYQCustomLabel* pPlaceholder, ZYQCustomLabel* pHint)
{
    const bool bMissing = pSpinBox->value() == 0;
    if (bMissing)
        pSpinBox->setFocus();
    pPlaceholder->setVisible(bMissing);
    pHint->setVisible(bMissing);
    return bMissing;
}

// Cancel leaves at once. OK either marks the missing fields and keeps the dialog open, or builds
// the suffix and accepts. Other indexes are ignored.
void QLocalRawCfg::onButtonCliked(int nIndex)
{
    if (nIndex == 1) {
        cOnCancelCliked();
        return;
    }
    if (nIndex != 0)
        return;
    const bool bVideo = m_strFileType == QLatin1String(kFileTypeVideo);
    // A video needs its frame size too: without it the file shows nothing.
    const bool bComplete
        = m_pWidthSpin->value() != 0 && m_pHeightSpin->value() != 0 && (!bVideo || m_pFrameRateSpin->value() != 0);
    if (!bComplete) {
        // The fields are checked from the bottom up. Each missing one takes the focus from the one
        // before, so the cursor ends in the topmost: with both sizes at 0, that is the width.
        MarkMissing(m_pHeightSpin, m_pPlaceholder3, m_pHeightHint);
        MarkMissing(m_pWidthSpin, m_pPlaceholder2, m_pWidthHint);
        if (bVideo)
            MarkMissing(m_pFrameRateSpin, m_pPlaceholder1, m_pFrameRateHint);
        return;
    }
    const int nWidth = Even(m_pWidthSpin);
    const int nHeight = Even(m_pHeightSpin);
    // A size of 640 by 480 with Mono8 gives "_w640_h480_pMono8"; a video at 25 frames gets "_f25"
    // added.
    m_strName = QStringLiteral("_w%1_h%2_p%3").arg(nWidth).arg(nHeight).arg(m_pPixelTypeCombo->currentText().trimmed());
    if (bVideo)
        m_strName += QStringLiteral("_f%1").arg(m_pFrameRateSpin->value());
    // Called last, so the suffix is complete before the dialog is accepted.
    cOnOKClicked();
}

// Needs the suffix that a completed OK left in m_strName. The result is stored in the same member
// and replaces the suffix, so call this once for each OK and keep the returned path.
QString QLocalRawCfg::newFileName(const QString& strOldPath)
{
    // Only a point in the file name starts an extension: one in a folder name ("v1.2/capture")
    // must not cut the path.
    const QString strFile = QFileInfo(strOldPath).fileName();
    const int nDot = strFile.lastIndexOf(QLatin1Char('.'));
    // Cuts at the position of the point within the whole path. For "v1.2/capture.raw" the path has
    // 16 characters, the file name 11 and the point is at 7, so 16 - 11 + 7 = 12 characters
    // remain, "v1.2/capture". With the suffix this becomes "v1.2/capture_w640_h480_pMono8.raw". A
    // name without a point is kept whole.
    const QString strBase = nDot < 0 ? strOldPath : strOldPath.left(strOldPath.size() - strFile.size() + nDot);
    m_strName = strBase + m_strName + QStringLiteral(".raw");
    return m_strName;
}
