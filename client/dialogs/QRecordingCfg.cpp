/*
 * Builds a settings page for the saving folder, recording and capturing, and moves values between
 * its controls and QLocalCfg. The constructor creates the controls, lays them out, connects them
 * and then loads, in that order, because each step uses what the one before it left in the
 * members. Combo boxes carry the stored value as item data, so rows may be listed in a different
 * order from the values. A quality combo and its number drive each other through paired slots.
 * Edits stay in the controls until ApplySettings, which checks nothing and therefore has to follow
 * a successful CheckSettings.
 */
#include "QRecordingCfg.h"

#include "CommonInterface.h"
#include "QFunction.h"
#include "QIntegerParamSetCtrl.h"
#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomSpinBox.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace {

// Stored values of the combo boxes (their item data).
constexpr int kVideoAvi = 0;
constexpr int kVideoRaw = 2;
constexpr int kPictureJpg = 1;
constexpr int kPicturePng = 3;
constexpr int kQualityNormal = 0;
constexpr int kQualityBetter = 1;
constexpr int kQualityBest = 2;
// The naming rules double as row numbers: the naming combos list their items in this order, and
// the example slots pass a row where BuildNamingExample expects a rule. Reordering the items would
// show the wrong sample.
constexpr int kRuleDateTime = 0;
constexpr int kRuleNumber = 1;
constexpr int kRuleTimeStamp = 2;
// Numbered from the shortest to the longest unit, because CheckSettings compares two units with <
// instead of converting them.
constexpr int kUnitSeconds = 1;
constexpr int kUnitMinutes = 2;
constexpr int kUnitHours = 3;
constexpr int kPlayOriginal = 0;
constexpr int kPlayCustom = 1;
// Both the button ids of m_pCaptureGroup and the stored mode: ApplySettings writes the checked id
// straight to the store.
constexpr int kCaptureByFrame = 0;
constexpr int kCaptureByTime = 1;
constexpr int kTimeSpinWidth = 70;

// Quality presets and the bands that select them.
constexpr int kNormalQuality = 40;
constexpr int kBetterQuality = 70;
constexpr int kBestQuality = 100;
constexpr int kBestPngQuality = 90;
// Has to agree with the 10 written out in the prefix expression in buildControls.
constexpr int kPrefixLength = 10;
constexpr int kSpeedMax = 10000;

// Returns -1 for a type without a preset. Callers test for a value above 0 and otherwise leave the
// number as it is.
int qualityPreset(int nType)
{
    switch (nType) {
    case kQualityNormal:
        return kNormalQuality;
    case kQualityBetter:
        return kBetterQuality;
    case kQualityBest:
        return kBestQuality;
    default:
        return -1;
    }
}

// Each preset is the top of its band, so a preset maps back to its own type: 40 is Normal, 41 to
// 70 Better, 71 and up Best. PNG's preset of 90 also lands in Best. Moving a preset out of its
// band would make the combo jump to another type.
int qualityBand(int nValue)
{
    if (nValue <= kNormalQuality)
        return kQualityNormal;
    return nValue <= kBetterQuality ? kQualityBetter : kQualityBest;
}

// A combo without a current item has no data and reads as 0, which is also a real value in the
// format, quality and naming lists.
int dataOf(const QComboBox* pCombo)
{
    return pCombo->currentData().toInt();
}

// Digits only, and nothing above the top can be typed: Qt's own validator lets a number
// of the top's length through as intermediate (10001 under 10000), and OK would store it.
class SpeedValidator : public QIntValidator
{
public:
    SpeedValidator(int nTop, QObject* parent)
        : QIntValidator(0, nTop, parent)
    {
    }

    // Invalid makes the line edit refuse the keystroke, so the tests that return it decide what
    // can be typed. With a top of 10000, "1000" passes and a further "1" is refused, since 10001
    // is above the top.
    State validate(QString& strInput, int& nPos) const override
    {
        // Empty has to remain possible, or the last digit could not be deleted. CheckSettings
        // turns an empty field down later when Custom is chosen.
        if (strInput.isEmpty())
            return Intermediate;
        // Compares with the ASCII digits, so signs, spaces, decimal points and the digits of other
        // scripts are all refused.
        for (const QChar c : strInput) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        bool bOk = false;
        const qlonglong nValue = strInput.toLongLong(&bOk);
        // The conversion fails for a run of digits too long for 64 bits, which is above the top as
        // well.
        if (!bOk || nValue > top())
            return Invalid;
        return QIntValidator::validate(strInput, nPos);
    }
};

} // namespace

// Loading comes last because it sets values through the same controls a user would, with the slots
// already connected and the layout in place.
QRecordingCfg::QRecordingCfg(QWidget* parent)
    : QWidget(parent)
{
    buildControls();
    buildLayout();
    connectControls();
    LoadSettings();
}

QRecordingCfg::~QRecordingCfg() = default;

// Creates the controls and sets their names, ranges and validators; many of the texts follow in
// buildLayout. Nothing is connected yet, so filling a combo runs no slot, although its first item
// becomes the current one.
void QRecordingCfg::buildControls()
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();
    const int nFieldWidth = bEnglish ? 260 : 200;
    // Wide enough for the longest rule name in either language.
    const int nNamingWidth = bEnglish ? 120 : 110;
    const int nPrefixWidth = bEnglish ? 260 : 110;

    // Each pair is the shown text and the stored value. Reading the value back with dataOf keeps
    // the store independent of translation.
    auto combo = [&](const char* pName, int nWidth, std::initializer_list<std::pair<QString, int>> items) {
        auto* pCombo = new ZYQCustomComboBox(this, 2);
        pCombo->setObjectName(QLatin1String(pName));
        pCombo->setFixedSize(nWidth, kRowHeight);
        for (const auto& item : items)
            pCombo->addItem(item.first, item.second);
        return pCombo;
    };
    auto spin = [&](const char* pName, int nMin, int nMax) {
        auto* pSpin = new ZYQCustomSpinBox(this, 1);
        pSpin->setObjectName(QLatin1String(pName));
        pSpin->setRange(nMin, nMax);
        pSpin->setFixedSize(100, kRowHeight);
        return pSpin;
    };
    // Hands the validator back through ppValidator, so that the member points to it while the page
    // owns it. The pattern also matches an empty prefix, which leaves the naming rule alone to
    // form the name.
    auto prefix = [&](const char* pName, const QString& strText, QRegExpValidator** ppValidator) {
        auto* pEdit = new ZYQCustomLineEdit(strText, this, 2);
        pEdit->setObjectName(QLatin1String(pName));
        pEdit->setFixedSize(nPrefixWidth, kRowHeight);
        pEdit->setMaxLength(kPrefixLength);
        // \w: letters and digits of every script, marks and "_"; nothing a file name would trip over.
        *ppValidator = new QRegExpValidator(QRegExp(QStringLiteral("\\w{0,10}")), this);
        pEdit->setValidator(*ppValidator);
        return pEdit;
    };
    auto example = [&](const char* pName) {
        auto* pLabel = new ZYQCustomLabel(this);
        pLabel->setObjectName(QLatin1String(pName));
        pLabel->cSetFontSize(13);
        pLabel->cSetFontColor(readable("#999999"));
        pLabel->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
        return pLabel;
    };

    m_pSavePath = new ZYQCustomFolderSelectWidget(QString(), this);
    m_pSavePath->setObjectName(QStringLiteral("savePathField"));
    m_pSavePath->cSetAutoSelectFolder(true);
    m_pSavePath->setFixedHeight(kRowHeight);
    m_pSavePath->setMaximumWidth(bEnglish ? 393 : 200);
    m_pAutoSave = new ZYQCustomCheckBox(this, 3);
    m_pAutoSave->setObjectName(QStringLiteral("autoSaveCheck"));

    // The array behind the list lives as long as this local, so the video and the picture combo
    // can both be filled from it.
    const std::initializer_list<std::pair<QString, int>> qualities
        = {{tr("Normal"), kQualityNormal}, {tr("Better"), kQualityBetter}, {tr("Best"), kQualityBest}};
    m_pVideoFormat
        = combo("videoFormatCombo", nFieldWidth, {{QStringLiteral("AVI"), kVideoAvi}, {QStringLiteral("RAW"), kVideoRaw}});
    m_pVideoQualityLabel = label(this, 14, 1);
    m_pVideoQuality = combo("videoQualityCombo", nFieldWidth, qualities);
    m_pVideoQualityCtrl = new QIntegerParamSetCtrl(this);
    m_pVideoQualityCtrl->setObjectName(QStringLiteral("videoQualityCtrl"));
    m_pVideoQualityCtrl->setStep(1);
    m_pVideoQualityCtrl->setRange(1, 100);
    m_pVideoQualityCtrl->setFixedSize(nFieldWidth, kRowHeight);
    m_pPlaybackLabel = label(this, 14, 1);
    m_pOriginalRate = new ZYQCustomRadioButton(this);
    m_pOriginalRate->setObjectName(QStringLiteral("originalRateRadio"));
    m_pCustomRate = new ZYQCustomRadioButton(this);
    m_pCustomRate->setObjectName(QStringLiteral("customRateRadio"));
    // All four radio buttons of the page are created with the same parent. Separate groups keep
    // the playback choice and the capture choice from unchecking each other.
    m_pPlaybackGroup = new QButtonGroup(this);
    m_pPlaybackGroup->addButton(m_pOriginalRate, kPlayOriginal);
    m_pPlaybackGroup->addButton(m_pCustomRate, kPlayCustom);
    m_pSpeed = new ZYQCustomLineEdit(this, 2);
    m_pSpeed->setObjectName(QStringLiteral("playbackSpeedEdit"));
    m_pSpeed->setFixedSize(100, kRowHeight);
    m_pSpeed->setToolTip(QStringLiteral("0~10000"));
    // Five characters are the length of 10000. The numbers from 10001 to 99999 fit as well, and
    // refusing them is the validator's part.
    m_pSpeed->setMaxLength(5);
    m_pSpeedValidator = new SpeedValidator(kSpeedMax, this);
    m_pSpeed->setValidator(m_pSpeedValidator);
    m_pFps = label(this, 14, 2);
    m_pVideoPrefix = prefix("videoPrefixEdit", QStringLiteral("Video_"), &m_pVideoPrefixValidator);
    m_pVideoNaming = combo(
        "videoNamingCombo", nNamingWidth, {{tr("Date and Time"), kRuleDateTime}, {tr("Increasing No."), kRuleNumber}});
    m_pVideoExample = example("videoExampleLabel");

    // Values and rows differ here: RAW is in row 1 with value 2, JPG in row 2 with value 1. Slots
    // that receive a row have to look up its item data first.
    m_pImgFormat = combo("pictureFormatCombo", nFieldWidth,
        {{QStringLiteral("BMP"), 0}, {QStringLiteral("RAW"), 2}, {QStringLiteral("JPG"), kPictureJpg},
            {QStringLiteral("PNG"), kPicturePng}, {QStringLiteral("TIFF"), 4}});
    m_pImgQualityLabel = label(this, 14, 1);
    m_pImgQuality = combo("pictureQualityCombo", nFieldWidth, qualities);
    m_pImgQualityCtrl = new QIntegerParamSetCtrl(this);
    m_pImgQualityCtrl->setObjectName(QStringLiteral("pictureQualityCtrl"));
    m_pImgQualityCtrl->setStep(1);
    m_pImgQualityCtrl->setRange(1, 100);
    m_pImgQualityCtrl->setFixedSize(nFieldWidth, kRowHeight);
    m_pImgPrefix = prefix("picturePrefixEdit", QStringLiteral("Image_"), &m_pImgPrefixValidator);
    m_pImgNaming = combo("pictureNamingCombo", nNamingWidth,
        {{tr("Date and Time"), kRuleDateTime}, {tr("Increasing No."), kRuleNumber},
            {tr("Time Stamp"), kRuleTimeStamp}});
    m_pImgExample = example("pictureExampleLabel");

    m_pByFrame = new ZYQCustomRadioButton(this);
    m_pByFrame->setObjectName(QStringLiteral("captureByFrameRadio"));
    m_pByTime = new ZYQCustomRadioButton(this);
    m_pByTime->setObjectName(QStringLiteral("captureByTimeRadio"));
    m_pCaptureGroup = new QButtonGroup(this);
    m_pCaptureGroup->addButton(m_pByFrame, kCaptureByFrame);
    m_pCaptureGroup->addButton(m_pByTime, kCaptureByTime);

    const std::initializer_list<std::pair<QString, int>> units
        = {{tr("Second(s)"), kUnitSeconds}, {tr("Minute(s)"), kUnitMinutes}, {tr("Hour(s)"), kUnitHours}};
    // Holds the frame schedule, so one setVisible on it shows or hides both rows at once.
    m_pFrameRows = new QWidget(this);
    m_pSpanFrames = spin("spanFramesSpin", 1, 10000);
    m_pFixedFrames = new ZYQCustomCheckBox(tr("Stop Capturing after"), this, 1);
    m_pFixedFrames->setObjectName(QStringLiteral("fixedFramesCheck"));
    m_pFixedFramesNum = spin("fixedFramesSpin", 1, 100000);
    m_pFixedFramesUnit = label(this, 14, 2);
    // The time rows hold two digits and a unit, sized to the unit names of the language:
    // wider fields run out of the page's narrower Chinese layout.
    m_pTimeRows = new QWidget(this);
    // The top of 59 is more than a display limit: CheckSettings relies on both time numbers
    // staying below 60 when it compares different units.
    m_pSpanTime = spin("spanTimeSpin", 1, 59);
    m_pSpanTime->setFixedWidth(kTimeSpinWidth);
    m_pSpanTimeUnit = combo("spanTimeUnitCombo", 0, units);
    m_pFixedTime = new ZYQCustomCheckBox(tr("Stop Capturing after"), this, 1);
    m_pFixedTime->setObjectName(QStringLiteral("fixedTimeCheck"));
    m_pFixedTimeNum = spin("fixedTimeSpin", 1, 59);
    m_pFixedTimeNum->setFixedWidth(kTimeSpinWidth);
    m_pFixedTimeUnit = combo("fixedTimeUnitCombo", 0, units);
    // The unit combos were created with a width of 0. Polishing applies style and font first, so
    // that the size hint measures the text as it will be drawn.
    for (QComboBox* pUnit : {m_pSpanTimeUnit, m_pFixedTimeUnit}) {
        pUnit->ensurePolished();
        pUnit->setFixedWidth(pUnit->sizeHint().width());
    }
    m_pFixedTimeFill = label(this, 14, 2);
}

void QRecordingCfg::buildLayout()
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();
    const int nLabelWidth = bEnglish ? 138 : 130;
    m_pLayout = new QVBoxLayout(this);
    if (bEnglish)
        m_pLayout->setContentsMargins(38, 26, 38, 20);
    else
        m_pLayout->setContentsMargins(48, 26, 20, 20);
    m_pLayout->setSpacing(6);

    auto heading = [&](const QString& strText, int nColourStyle = 1) {
        auto* pLabel = label(this, 14, nColourStyle, true);
        pLabel->setText(strText);
        return pLabel;
    };
    auto fieldLabel = [&](const QString& strText) {
        auto* pLabel = label(this, 14, 1);
        pLabel->setText(strText);
        return pLabel;
    };
    auto unit = [&](const QString& strText) {
        auto* pLabel = label(this, 14, 2);
        pLabel->setText(strText);
        return pLabel;
    };
    // A row: the label column (empty for the indented rows), then the controls.
    auto row = [&](QLayout* pTarget, QWidget* pLabel, std::initializer_list<QWidget*> controls) {
        // The row starts without a parent. Adding it to the target layout is what gives its
        // widgets their final parent, so controls created on the page move into m_pFrameRows or
        // m_pTimeRows when their row goes there.
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(6);
        if (pLabel) {
            pLabel->setFixedSize(nLabelWidth, kRowHeight);
            pRow->addWidget(pLabel);
        } else {
            // Stands in for a label and the gap after it, so indented controls line up with the
            // others: 138 + 6 = 144 pixels in English, 130 + 6 = 136 otherwise.
            pRow->addSpacing(nLabelWidth + pRow->spacing());
        }
        for (QWidget* pControl : controls) {
            pControl->setFixedHeight(kRowHeight);
            // The path field alone gets a stretch factor and can widen with the page up to its
            // maximum width; the other controls keep their own size.
            pRow->addWidget(pControl, pControl == m_pSavePath ? 1 : 0);
        }
        pRow->addStretch();
        // QLayout itself has no addLayout. The cast is valid because the targets passed in are
        // QVBoxLayout objects; a grid or form layout must not be given to this helper.
        static_cast<QBoxLayout*>(pTarget)->addLayout(pRow);
    };

    m_pLayout->addWidget(heading(tr("Select Directory")));
    row(m_pLayout, fieldLabel(tr("Saving Path:")), {m_pSavePath});
    row(m_pLayout, fieldLabel(tr("Auto Save")), {m_pAutoSave});
    m_pLayout->addSpacing(8);
    m_pLayout->addWidget(separator(this));
    m_pLayout->addSpacing(8);

    m_pLayout->addWidget(heading(tr("Recording")));
    row(m_pLayout, fieldLabel(tr("Video Format:")), {m_pVideoFormat});
    m_pVideoQualityLabel->setText(tr("Video Quality:"));
    row(m_pLayout, m_pVideoQualityLabel, {m_pVideoQuality});
    row(m_pLayout, nullptr, {m_pVideoQualityCtrl});
    m_pPlaybackLabel->setText(tr("Playback Speed:"));
    m_pOriginalRate->setText(tr("Original Frame Rate"));
    m_pCustomRate->setText(tr("Custom"));
    row(m_pLayout, m_pPlaybackLabel, {m_pOriginalRate, m_pCustomRate});
    m_pFps->setText(QStringLiteral("fps"));
    row(m_pLayout, nullptr, {m_pSpeed, m_pFps});
    auto* pPlus = unit(QStringLiteral("+"));
    pPlus->setFixedWidth(10);
    pPlus->setAlignment(Qt::AlignCenter);
    row(m_pLayout, fieldLabel(tr("Video Naming Rule:")), {m_pVideoPrefix, pPlus, m_pVideoNaming});
    row(m_pLayout, nullptr, {m_pVideoExample});
    m_pLayout->addSpacing(8);

    m_pLayout->addWidget(heading(tr("Capturing")));
    row(m_pLayout, fieldLabel(tr("Picture Format:")), {m_pImgFormat});
    m_pImgQualityLabel->setText(tr("Image Quality:"));
    row(m_pLayout, m_pImgQualityLabel, {m_pImgQuality});
    row(m_pLayout, nullptr, {m_pImgQualityCtrl});
    auto* pPlus2 = unit(QStringLiteral("+"));
    pPlus2->setFixedWidth(10);
    pPlus2->setAlignment(Qt::AlignCenter);
    row(m_pLayout, fieldLabel(tr("File Naming Rule:")), {m_pImgPrefix, pPlus2, m_pImgNaming});
    row(m_pLayout, nullptr, {m_pImgExample});
    m_pLayout->addSpacing(8);

    // This heading serves as the label of its row, so it gets the fixed size of the label column
    // like the plain field labels.
    auto* pContinuous = heading(tr("Continuous Capture"), 2);
    m_pByFrame->setText(tr("Capture by Frame"));
    m_pByTime->setText(tr("Capture by Time"));
    row(m_pLayout, pContinuous, {m_pByFrame, m_pByTime});

    // The two schedules, each shown as one block.
    auto* pFrameLayout = new QVBoxLayout(m_pFrameRows);
    pFrameLayout->setContentsMargins(0, 0, 0, 0);
    pFrameLayout->setSpacing(6);
    row(pFrameLayout, nullptr, {unit(tr("Capture Every")), m_pSpanFrames, unit(tr("Frame(s)"))});
    // The trailing space makes this a different translation key from the "Frame(s)" above, so the
    // two can be translated separately. Trimming it would look up the other entry.
    m_pFixedFramesUnit->setText(tr("Frame(s) "));
    row(pFrameLayout, nullptr, {m_pFixedFrames, m_pFixedFramesNum, m_pFixedFramesUnit});
    m_pLayout->addWidget(m_pFrameRows);
    auto* pTimeLayout = new QVBoxLayout(m_pTimeRows);
    pTimeLayout->setContentsMargins(0, 0, 0, 0);
    pTimeLayout->setSpacing(6);
    // The fill texts keep the two time rows aligned in every language.
    row(pTimeLayout, nullptr, {unit(tr("Capture Every")), m_pSpanTime, m_pSpanTimeUnit, unit(tr(" "))});
    m_pFixedTimeFill->setText(tr("  "));
    row(pTimeLayout, nullptr, {m_pFixedTime, m_pFixedTimeNum, m_pFixedTimeUnit, m_pFixedTimeFill});
    m_pLayout->addWidget(m_pTimeRows);
    m_pLayout->addStretch();
}

// The slots react to changes made by code as well, apart from the button groups: idClicked comes
// from a click and not from setChecked. LoadSettings therefore refreshes the dependent rows
// itself.
void QRecordingCfg::connectControls()
{
    // The signal has more than one overload in Qt 5, so the one that passes the row has to be
    // picked explicitly.
    auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    auto buttonClicked = &QButtonGroup::idClicked;
    connect(m_pVideoFormat, indexChanged, this, &QRecordingCfg::OnVideoFormatChanged);
    connect(m_pPlaybackGroup, buttonClicked, this, &QRecordingCfg::OnRadioRecordMode);
    connect(m_pVideoQuality, indexChanged, this, &QRecordingCfg::OnVideoQualityChanged);
    connect(m_pVideoQualityCtrl, &QIntegerParamSetCtrl::SigValueChanged, this,
        &QRecordingCfg::OnVideoQualityCtrlChanged);
    connect(m_pVideoPrefix, &QLineEdit::textChanged, this, &QRecordingCfg::OnVideoPreNameChanged);
    connect(m_pVideoNaming, indexChanged, this, &QRecordingCfg::OnVideoSuffixTypeChanged);
    connect(m_pImgFormat, indexChanged, this, &QRecordingCfg::OnImgFormatChanged);
    connect(m_pImgQuality, indexChanged, this, &QRecordingCfg::OnImgQualityChanged);
    connect(m_pImgQualityCtrl, &QIntegerParamSetCtrl::SigValueChanged, this, &QRecordingCfg::OnImgQualityCtrlChanged);
    connect(m_pCaptureGroup, buttonClicked, this, &QRecordingCfg::OnRadioSavePicMode);
    connect(m_pFixedFrames, &QCheckBox::stateChanged, this, &QRecordingCfg::OnCheckFixedFrames);
    connect(m_pFixedTime, &QCheckBox::stateChanged, this, &QRecordingCfg::OnCheckFixedTime);
    connect(m_pImgPrefix, &QLineEdit::textChanged, this, &QRecordingCfg::OnImgPreNameChanged);
    connect(m_pImgNaming, indexChanged, this, &QRecordingCfg::OnImgSuffixTypeChanged);
}

// With the prefix "Image_", rule 1 gives "Image_01" after the translated lead text. A rule outside
// 0 to 2, such as the -1 of a combo without a selection, leaves the prefix alone.
QString QRecordingCfg::BuildNamingExample(const QString& strPrefix, int nRule, const QDateTime& now)
{
    QString strText = tr("Example:  ") + strPrefix;
    switch (nRule) {
    case kRuleDateTime:
        // Seventeen digits in local time, down to milliseconds. The hours run from 00 to 23, since
        // the pattern has no AM/PM mark.
        strText += now.toLocalTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        break;
    case kRuleNumber:
        strText += QStringLiteral("01");
        break;
    case kRuleTimeStamp:
        // Zeros fill up on the left: 1700000000 has ten digits and becomes 0000001700000000.
        strText += QString::number(now.toSecsSinceEpoch()).rightJustified(16, QLatin1Char('0'));
        break;
    default:
        break;
    }
    return strText;
}

// Without a store the page keeps the state it was built with. The connected slots run during
// loading, so the order of the calls matters where one control changes another.
void QRecordingCfg::LoadSettings()
{
    using SettingsPage::selectByValue;
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    m_pSavePath->setText(pCfg->GetOutputFolder());
    m_pAutoSave->setChecked(pCfg->GetAutoSave());

    selectByValue(m_pVideoFormat, pCfg->GetRecordVideoFormat());
    selectByValue(m_pVideoQuality, pCfg->GetVideoQualityType());
    // After the combo: the stored number wins over the preset its change applied.
    m_pVideoQualityCtrl->setValue(pCfg->GetVideoQuality());
    const bool bCustom = pCfg->GetEnableSetFixedPlaybackSpeed();
    // Both calls are needed: the checked button of an exclusive group ignores setChecked(false),
    // and it is checking the other one that clears it.
    m_pOriginalRate->setChecked(!bCustom);
    m_pCustomRate->setChecked(bCustom);
    // Six significant digits are enough to print 10000 in full instead of in exponent form. The
    // text is set even when the original rate is chosen, so the hidden field keeps the stored
    // speed.
    m_pSpeed->setText(QString::number(double(pCfg->GetFixedPlaybackSpeed()), 'g', 6));
    m_pVideoPrefix->setText(pCfg->GetRecSavePreFileName());
    selectByValue(m_pVideoNaming, pCfg->GetRecSaveFileNameIndex());
    // Set directly, because a signal comes with a real change. A stored prefix of "Video_" with
    // rule 0 equals what the controls were built with, and the label would stay blank.
    m_pVideoExample->setText(BuildNamingExample(
        pCfg->GetRecSavePreFileName(), pCfg->GetRecSaveFileNameIndex(), QDateTime::currentDateTime()));
    // AVI is already current after building, so loading it emits nothing. Without this call the
    // speed field would remain in view beside a chosen original rate.
    updateVideoRows();

    selectByValue(m_pImgFormat, pCfg->GetImgFormat());
    selectByValue(m_pImgQuality, pCfg->GetImgQualityType());
    m_pImgQualityCtrl->setValue(pCfg->GetImgQuality());

    // A stored mode other than 0 or 1 checks neither button on a newly built page;
    // updateCaptureRows then shows both schedules.
    const int nMode = pCfg->GetImgSaveMode();
    m_pByFrame->setChecked(nMode == kCaptureByFrame);
    m_pByTime->setChecked(nMode == kCaptureByTime);

    m_pSpanFrames->setValue(pCfg->GetImgSaveSpanFrames());
    m_pFixedFrames->setChecked(pCfg->GetImgSaveFixedFrames());
    m_pFixedFramesNum->setValue(pCfg->GetImgSaveFixedFramesNum());
    m_pSpanTime->setValue(pCfg->GetImgSaveSpanTime());
    selectByValue(m_pSpanTimeUnit, pCfg->GetImgSaveSpanTimeUnit());
    m_pFixedTime->setChecked(pCfg->GetImgSaveFixedTime());
    m_pFixedTimeNum->setValue(pCfg->GetImgSaveFixedTimeNum());
    selectByValue(m_pFixedTimeUnit, pCfg->GetImgSaveFixedTimeUnit());

    m_pImgPrefix->setText(pCfg->GetImgSavePreFileName());
    selectByValue(m_pImgNaming, pCfg->GetImgSaveFileNameIndex());
    m_pImgExample->setText(BuildNamingExample(
        pCfg->GetImgSavePreFileName(), pCfg->GetImgSaveFileNameIndex(), QDateTime::currentDateTime()));
    // Called by hand for the same reason as the video rows: a stored BMP is already the current
    // item, and the quality controls, which it does not use, would stay visible.
    OnImgFormatChanged(m_pImgFormat->currentIndex());
    updateCaptureRows();
}

// Hides quality and playback controls for RAW. The radio buttons keep their state while hidden, so
// going back to AVI brings the speed field back if Custom was chosen.
void QRecordingCfg::updateVideoRows()
{
    // A value other than 0, 1 or 2 leaves the rows as they are. The format combo offers 0 and 2.
    const int nFormat = dataOf(m_pVideoFormat);
    if (nFormat != kVideoAvi && nFormat != 1 && nFormat != kVideoRaw)
        return;
    const bool bShown = nFormat != kVideoRaw;
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pVideoQualityLabel, m_pVideoQuality,
             m_pVideoQualityCtrl, m_pPlaybackLabel, m_pOriginalRate, m_pCustomRate})
        pWidget->setVisible(bShown);
    m_pSpeed->setVisible(bShown && m_pCustomRate->isChecked());
    m_pFps->setVisible(bShown && m_pCustomRate->isChecked());
}

// Reads the state from the controls instead of taking it as an argument, so it serves loading and
// clicks alike.
void QRecordingCfg::updateCaptureRows()
{
    // The id is -1 when no button is checked, and it then differs from both modes tested below.
    const int nMode = m_pCaptureGroup->checkedId();
    // With neither schedule chosen both stay in view.
    m_pFrameRows->setVisible(nMode != kCaptureByTime);
    m_pTimeRows->setVisible(nMode != kCaptureByFrame);
    // The check boxes signal a change of state and not the state they start with, so the dependent
    // fields are brought in line here.
    OnCheckFixedFrames(m_pFixedFrames->checkState());
    OnCheckFixedTime(m_pFixedTime->checkState());
}

void QRecordingCfg::OnVideoFormatChanged(int)
{
    updateVideoRows();
}

// Needs no look at the format, because the buttons that lead here are hidden while RAW is
// selected.
void QRecordingCfg::OnRadioRecordMode(int nPlayMode)
{
    const bool bCustom = nPlayMode == kPlayCustom;
    m_pSpeed->setVisible(bCustom);
    m_pFps->setVisible(bCustom);
}

// Puts the preset of the chosen type into the number: choosing Better sets 70. The number's own
// slot then finds 70 in the Better band and leaves the combo where it is.
void QRecordingCfg::OnVideoQualityChanged(int nQuality)
{
    const int nValue = qualityPreset(m_pVideoQuality->itemData(nQuality).toInt());
    if (nValue > 0)
        m_pVideoQualityCtrl->setValue(nValue);
}

// Moves the combo to the band of the new number. From Normal, a number of 55 selects Better, which
// runs OnVideoQualityChanged and puts 70 into the control.
void QRecordingCfg::OnVideoQualityCtrlChanged(int nValue)
{
    SettingsPage::selectByValue(m_pVideoQuality, qualityBand(nValue));
    // Restores the entered number after such a preset: 55 comes back, and as its band is already
    // selected the exchange ends here. Without this line, crossing into another band would snap to
    // the preset.
    m_pVideoQualityCtrl->setValue(nValue);
}

void QRecordingCfg::OnVideoPreNameChanged(const QString& strText)
{
    m_pVideoExample->setText(BuildNamingExample(strText, m_pVideoNaming->currentIndex(), QDateTime::currentDateTime()));
}

// The row passed in is used as the rule, which holds while the video naming items stay in the
// order of their values.
void QRecordingCfg::OnVideoSuffixTypeChanged(int nType)
{
    m_pVideoExample->setText(BuildNamingExample(m_pVideoPrefix->text(), nType, QDateTime::currentDateTime()));
}

// JPG and PNG have a quality setting; for the other formats its three controls disappear but keep
// their values.
void QRecordingCfg::OnImgFormatChanged(int nFormat)
{
    const int nData = m_pImgFormat->itemData(nFormat).toInt();
    const bool bQuality = nData == kPictureJpg || nData == kPicturePng;
    m_pImgQualityLabel->setVisible(bQuality);
    m_pImgQuality->setVisible(bQuality);
    m_pImgQualityCtrl->setVisible(bQuality);
    if (bQuality) {
        m_pImgQualityCtrl->setStep(1);
        m_pImgQualityCtrl->setRange(1, 100);
        // "Best" stays selected across JPG and PNG: the value its preset gave the
        // other format becomes this format's preset.
        const int nOtherBest = nData == kPictureJpg ? kBestPngQuality : kBestQuality;
        // Going from JPG to PNG with Best at 100 gives 90, and going back turns 90 into 100. A
        // number such as 85 is neither preset and survives the switch.
        if (dataOf(m_pImgQuality) == kQualityBest && m_pImgQualityCtrl->value() == nOtherBest)
            OnImgQualityChanged(m_pImgQuality->currentIndex());
    }
}

// Normal and Better give 40 and 70 for each format. Best depends on it: 100 for JPG, 90 for PNG,
// and for the rest -1, which leaves the number untouched.
void QRecordingCfg::OnImgQualityChanged(int nQuality)
{
    const int nType = m_pImgQuality->itemData(nQuality).toInt();
    int nValue = qualityPreset(nType);
    if (nType == kQualityBest) {
        const int nFormat = dataOf(m_pImgFormat);
        if (nFormat == kPicturePng)
            nValue = kBestPngQuality;
        else if (nFormat != kPictureJpg)
            nValue = -1;
    }
    if (nValue > 0)
        m_pImgQualityCtrl->setValue(nValue);
}

// Works like the video counterpart, with the second call again undoing the preset. For PNG on
// Better, a number of 95 selects Best, which sets 90, and then 95 is put back.
void QRecordingCfg::OnImgQualityCtrlChanged(int nValue)
{
    SettingsPage::selectByValue(m_pImgQuality, qualityBand(nValue));
    m_pImgQualityCtrl->setValue(nValue);
}

// The id can be ignored because the group has already switched its checked button when the click
// is reported.
void QRecordingCfg::OnRadioSavePicMode(int)
{
    updateCaptureRows();
}

// Disables the number without clearing it, so an unticked box still keeps its limit and
// ApplySettings stores it.
void QRecordingCfg::OnCheckFixedFrames(int nState)
{
    const bool bEnabled = nState == Qt::Checked;
    m_pFixedFramesNum->setEnabled(bEnabled);
    m_pFixedFramesUnit->setEnabled(bEnabled);
}

void QRecordingCfg::OnCheckFixedTime(int nState)
{
    const bool bEnabled = nState == Qt::Checked;
    m_pFixedTimeNum->setEnabled(bEnabled);
    m_pFixedTimeUnit->setEnabled(bEnabled);
    m_pFixedTimeFill->setEnabled(bEnabled);
}

void QRecordingCfg::OnImgPreNameChanged(const QString& strText)
{
    m_pImgExample->setText(BuildNamingExample(strText, m_pImgNaming->currentIndex(), QDateTime::currentDateTime()));
}

void QRecordingCfg::OnImgSuffixTypeChanged(int nType)
{
    m_pImgExample->setText(BuildNamingExample(m_pImgPrefix->text(), nType, QDateTime::currentDateTime()));
}

// Stops at the first fault, in the order path, schedule, speed, and changes nothing on the page.
// The helper returns false so that showing the message and leaving take one statement.
bool QRecordingCfg::CheckSettings()
{
    auto refuse = [](const QString& strText) {
        QFunction::ShowMessageBox(COMMONINTERFACE::GetMainWindow(), strText, QString(), QString(), 3);
        return false;
    };
    const QString strPath = m_pSavePath->text();
    // An empty or unusable path is tolerated while Auto Save is off, and ApplySettings then stores
    // it as it stands.
    const bool bPathValid = !strPath.isEmpty() && QFileInfo(strPath).isDir() && YVSInterface::isSupportDir(strPath);
    if (!bPathValid && m_pAutoSave->isChecked())
        return refuse(tr("The saving path in Recording tab doesn't exist. Please reselect saving path."));
    if (m_pByTime->isChecked()) {
        // The units can be compared without conversion because both numbers lie between 1 and 59:
        // 59 seconds are still less than 1 minute. Every 50 seconds for 1 minute passes on the
        // unit alone, every 30 minutes for 20 minutes is refused, and equal times are allowed.
        const int nSpanUnit = dataOf(m_pSpanTimeUnit);
        const int nTotalUnit = dataOf(m_pFixedTimeUnit);
        // Checked whether or not the stop box is ticked: the numbers are kept for later.
        if (nTotalUnit < nSpanUnit || (nTotalUnit == nSpanUnit && m_pFixedTimeNum->value() < m_pSpanTime->value()))
            return refuse(tr("The interval for capturing pictures should not be larger than the total capture duration."));
    }
    // Emptiness is the one case the validator leaves open while typing, and toFloat in
    // ApplySettings would turn it into 0.
    if (m_pCustomRate->isChecked() && m_pSpeed->text().isEmpty())
        return refuse(tr("Custom playback speed cannot be empty."));
    return true;
}

// Writes hidden and disabled controls too, so a quality, speed or schedule not in use now is there
// again when the user switches back. Without a store it does nothing.
void QRecordingCfg::ApplySettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    pCfg->SetOutputFolder(m_pSavePath->text());
    pCfg->SetAutoSave(m_pAutoSave->isChecked());
    pCfg->SetRecordVideoFormat(dataOf(m_pVideoFormat));
    pCfg->SetVideoQualityType(dataOf(m_pVideoQuality));
    pCfg->SetVideoQuality(m_pVideoQualityCtrl->value());
    pCfg->SetEnableSetFixedPlaybackSpeed(m_pCustomRate->isChecked());
    pCfg->SetFixedPlaybackSpeed(m_pSpeed->text().toFloat());
    pCfg->SetRecSavePreFileName(m_pVideoPrefix->text());
    pCfg->SetRecSaveFileNameIndex(dataOf(m_pVideoNaming));
    pCfg->SetImgFormat(dataOf(m_pImgFormat));
    pCfg->SetImgQualityType(dataOf(m_pImgQuality));
    pCfg->SetImgQuality(m_pImgQualityCtrl->value());
    pCfg->SetImgSavePreFileName(m_pImgPrefix->text());
    pCfg->SetImgSaveFileNameIndex(dataOf(m_pImgNaming));
    pCfg->SetImgSaveMode(m_pCaptureGroup->checkedId());
    pCfg->SetImgSaveSpanFrames(m_pSpanFrames->value());
    pCfg->SetImgSaveFixedFrames(m_pFixedFrames->isChecked());
    pCfg->SetImgSaveFixedFramesNum(m_pFixedFramesNum->value());
    pCfg->SetImgSaveSpanTime(m_pSpanTime->value());
    pCfg->SetImgSaveSpanTimeUnit(dataOf(m_pSpanTimeUnit));
    pCfg->SetImgSaveFixedTime(m_pFixedTime->isChecked());
    pCfg->SetImgSaveFixedTimeNum(m_pFixedTimeNum->value());
    pCfg->SetImgSaveFixedTimeUnit(dataOf(m_pFixedTimeUnit));
}
