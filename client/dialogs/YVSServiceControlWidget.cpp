/*
 * Provides a lock window and a service panel that share their frame, button bar and texts. The
 * lock shows a random code and is accepted when the answer matches a hash derived from it. The
 * panel holds a camera filter page and a lost packet page; showing it loads both from the stored
 * settings, and OK writes them back before closing. Widgets are allocated without exceptions, so
 * the initUI methods return false on failure and later methods test the pointers they use. Buttons
 * and check boxes carry a number as user data, by which one slot tells its senders apart.
 */
#include "YVSServiceControlWidget.h"

#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <new>

#ifndef TQLV_SERVICE_LOCK_SUFFIX
// A build can define its own value beforehand. It is part of the hashed text, so changing it
// changes the answer that belongs to a code.
#define TQLV_SERVICE_LOCK_SUFFIX "KeyMoss"
#endif

namespace {

// All windows and pages here are translated in this one context, so the QT_TRANSLATE_NOOP marks
// must name it, not the class they stand in.
const char* const kContext = "YVSServiceControlWidget";
const char* const kTitle = QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Build-In Control");
const char* const kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Must equal the length of kAlphabet: 26 + 26 + 10 = 62.
constexpr int kAlphabetSize = 62;
constexpr int kCodeLength = 10;
const char* const kBackground = "#F2F3F5";
const char* const kTextColour = "#333333";
// The selector matches the object name given in buttonBar, which keeps the style off the buttons
// inside. %1 is the fill and %2 the top border.
const char* const kBarStyle = "QWidget#serviceButtonBar{background-color: %1;border-top:1px solid %2}";
constexpr int kBarHeight = 34;
constexpr int kRowHeight = 32;
constexpr int kContainerWidth = 480;
constexpr int kTitleControls = 4;
constexpr int kPageRowHeight = 40;

// Stored in the buttons as decimal text and read back by senderTag.
enum ButtonTag { TagCopy = 0, TagPaste = 1, TagOk = 2, TagCancel = 3 };

QString text(const char* pSource)
{
    return QCoreApplication::translate(kContext, pSource);
}

// The sender's tag, -1 when it has none.
int senderTag(QObject* pSender)
{
    // The cast goes sideways from QObject to the custom base, so it needs run-time type
    // information. A null sender or one of another type yields null and ends as -1, as does user
    // data that is not a number.
    auto* pObject = dynamic_cast<ZYQCustomObject*>(pSender);
    bool ok = false;
    const int nTag = pObject ? pObject->cUserData().toInt(&ok, 10) : -1;
    return ok ? nTag : -1;
}

template<typename T, typename... Args>
T* make(Args&&... args)
{
    // A failed allocation gives null instead of an exception, which is why callers check each
    // result before use. Exceptions thrown by the constructor itself still pass through.
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

ZYQCustomLabel* rowLabel(QWidget* pParent)
{
    auto* pLabel = make<ZYQCustomLabel>(pParent);
    if (pLabel) {
        pLabel->cSetFontSize(14);
        pLabel->cSetFontColor(kTextColour);
    }
    return pLabel;
}

// The button gets no caption here; retranslateUi of the owning window sets it.
ZYQCustomPushButton* taggedButton(QWidget* pParent, int nTag, const char* pName)
{
    auto* pButton = make<ZYQCustomPushButton>(pParent);
    if (pButton) {
        pButton->setObjectName(QLatin1String(pName));
        pButton->cSetUserData(QString::number(nTag));
    }
    return pButton;
}

// The 34-pixel bar at the bottom of both windows, OK and Cancel at its right.
QWidget* buttonBar(QWidget* pParent, ZYQCustomPushButton* pOk, ZYQCustomPushButton* pCancel)
{
    auto* pBar = make<QWidget>(pParent);
    auto* pLayout = pBar ? make<QHBoxLayout>(pBar) : nullptr;
    if (!pLayout)
        return nullptr;
    pBar->setObjectName(QStringLiteral("serviceButtonBar"));
    pBar->setAttribute(Qt::WA_StyledBackground, true);
    pBar->setStyleSheet(QString::fromLatin1(kBarStyle).arg(QStringLiteral("#E4E5E7"), QStringLiteral("#C8C4C1")));
    pBar->setFixedHeight(kBarHeight);
    pLayout->setContentsMargins(10, 0, 10, 0);
    pLayout->setSpacing(10);
    pLayout->addStretch();
    // Both buttons are dereferenced, so they must not be null. They move from the central widget
    // into the bar, which owns them from then on.
    for (ZYQCustomPushButton* pButton : {pOk, pCancel}) {
        pButton->setParent(pBar);
        pButton->setFixedHeight(24);
        pButton->setMinimumWidth(66);
        pLayout->addWidget(pButton);
    }
    return pBar;
}

void frameWindow(ZYQCustomMainWindow* pWindow, int nWidth, int nHeight)
{
    pWindow->cTitleBar()->cSetTitleControls(kTitleControls);
    pWindow->cEnableDefualtShadow();
    pWindow->cSetStrechEdges(0);
    pWindow->cSetBackgroundColor(kBackground);
    pWindow->setFixedSize(nWidth, nHeight);
}

// The window title is what the system shows, for instance in the task bar; the title bar text is
// the one drawn in the window, so both are set.
void setTitle(ZYQCustomMainWindow* pWindow)
{
    pWindow->setWindowTitle(text(kTitle));
    pWindow->cTitleBar()->cSetTitleText(text(kTitle));
}

// Equal texts in a time that does not depend on where they differ.
bool sameText(const QByteArray& a, const QByteArray& b)
{
    // Unequal lengths end the comparison at once; the even timing holds for texts of the same
    // length.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all positions without leaving early. One unlike pair is
    // enough to make it nonzero: 'a' ^ 'b' is 3.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

// ---------------------------------------------------------------- the lock

YVSServiceAuthWidget::YVSServiceAuthWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    frameWindow(this, 390, 225);
    // The code is made once per window, so it stays the same after a wrong answer. The texts
    // follow even when the build failed, because the title can still be set.
    if (initUI())
        m_pCodeEdit->setText(generateRandomCode(kCodeLength));
    retranslateUi();
}

YVSServiceAuthWidget::~YVSServiceAuthWidget() = default;

QString YVSServiceAuthWidget::generateRandomCode(int nLength)
{
    QString strCode;
    // reserve gets no negative length; the loop does not run for zero or less, and the result is
    // then empty.
    strCode.reserve(qMax(nLength, 0));
    // The system generator draws from the operating system and needs no seeding.
    QRandomGenerator* pRandom = QRandomGenerator::system();
    for (int i = 0; i < nLength; ++i)
        strCode.append(QLatin1Char(kAlphabet[pRandom->bounded(kAlphabetSize)]));
    return strCode;
}

// The expected answer is the SHA-256 of the shown code followed by the suffix, written as 64 hex
// digits. toHex gives lower case and the input is not trimmed, so capitals or a surrounding space
// make it fail.
bool YVSServiceAuthWidget::checkAnswer() const
{
    if (!m_pAnswerEdit || !m_pCodeEdit)
        return false;
    const QString strAnswer = m_pAnswerEdit->text();
    // An empty answer is refused before any hashing.
    if (strAnswer.isEmpty())
        return false;
    const QByteArray expected = QCryptographicHash::hash(
        (m_pCodeEdit->text() + QStringLiteral(TQLV_SERVICE_LOCK_SUFFIX)).toUtf8(), QCryptographicHash::Sha256)
                                    .toHex();
    return sameText(strAnswer.toUtf8(), expected);
}

QString YVSServiceAuthWidget::code() const
{
    return m_pCodeEdit ? m_pCodeEdit->text() : QString();
}

// Builds code row, answer row, error line and button bar. Signals are connected at the end, so a
// window whose build failed has no working buttons.
bool YVSServiceAuthWidget::initUI()
{
    QWidget* pCentral = make<QWidget>(this);
    if (!pCentral)
        return false;
    m_pCodeLabel = rowLabel(pCentral);
    m_pCodeEdit = make<ZYQCustomLineEdit>(pCentral);
    m_pCopyBtn = taggedButton(pCentral, TagCopy, "serviceCopy");
    m_pAnswerLabel = rowLabel(pCentral);
    m_pAnswerEdit = make<ZYQCustomLineEdit>(pCentral);
    m_pPasteBtn = taggedButton(pCentral, TagPaste, "servicePaste");
    m_pOkBtn = taggedButton(pCentral, TagOk, "serviceOk");
    m_pCancelBtn = taggedButton(pCentral, TagCancel, "serviceCancel");
    m_pErrorLabel = make<ZYQCustomLabel>(pCentral);
    if (!m_pCodeLabel || !m_pCodeEdit || !m_pCopyBtn || !m_pAnswerLabel || !m_pAnswerEdit || !m_pPasteBtn
        || !m_pOkBtn || !m_pCancelBtn || !m_pErrorLabel)
        return false;
    m_pCodeEdit->setObjectName(QStringLiteral("serviceCode"));
    // The code can be selected and copied but not edited, since checkAnswer hashes whatever this
    // field holds.
    m_pCodeEdit->setReadOnly(true);
    m_pAnswerEdit->setObjectName(QStringLiteral("serviceAnswer"));
    m_pErrorLabel->setObjectName(QStringLiteral("serviceError"));
    m_pErrorLabel->cSetFontSize(12);
    m_pErrorLabel->cSetFontColor("#FF1A1A");
    m_pErrorLabel->hide();

    // The grid is created without a parent and gets one through addLayout below.
    auto* pGrid = make<QGridLayout>();
    QWidget* pBar = buttonBar(pCentral, m_pOkBtn, m_pCancelBtn);
    auto* pMain = make<QVBoxLayout>(pCentral);
    if (!pGrid || !pBar || !pMain)
        return false;
    pGrid->setContentsMargins(25, 20, 25, 0);
    pGrid->setHorizontalSpacing(10);
    pGrid->setVerticalSpacing(12);
    const struct {
        ZYQCustomLabel* label;
        ZYQCustomLineEdit* edit;
        ZYQCustomPushButton* button;
    } rows[] = {{m_pCodeLabel, m_pCodeEdit, m_pCopyBtn}, {m_pAnswerLabel, m_pAnswerEdit, m_pPasteBtn}};
    // Row 0 pairs the code with Copy, row 1 the answer with Paste.
    for (int i = 0; i < 2; ++i) {
        rows[i].edit->setFixedHeight(kRowHeight);
        rows[i].button->setFixedSize(60, 28);
        pGrid->addWidget(rows[i].label, i, 0);
        pGrid->addWidget(rows[i].edit, i, 1);
        pGrid->addWidget(rows[i].button, i, 2);
    }
    // Row 2, starting in column 1 and two columns wide, so the message lines up with the edit
    // fields.
    pGrid->addWidget(m_pErrorLabel, 2, 1, 1, 2);
    pGrid->setColumnStretch(1, 1);
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(0);
    pMain->addLayout(pGrid);
    pMain->addStretch();
    pMain->addWidget(pBar);
    cSetCentralWidget(pCentral);

    for (ZYQCustomPushButton* pButton : {m_pCopyBtn, m_pPasteBtn, m_pOkBtn, m_pCancelBtn})
        connect(pButton, &QPushButton::clicked, this, &YVSServiceAuthWidget::onButtonClicked);
    // Pressing Enter in the dialog then acts as OK.
    m_pOkBtn->setDefault(true);
    return true;
}

// Serves all four buttons; a sender without a known tag falls to default and does nothing.
void YVSServiceAuthWidget::onButtonClicked()
{
    if (!m_pCodeEdit || !m_pAnswerEdit || !m_pErrorLabel)
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    switch (senderTag(sender())) {
    case TagCopy:
        if (pClipboard)
            pClipboard->setText(m_pCodeEdit->text());
        break;
    case TagPaste:
        // Pasting replaces the whole answer instead of inserting at the cursor.
        if (pClipboard)
            m_pAnswerEdit->setText(pClipboard->text());
        break;
    case TagOk:
        // A wrong answer leaves the window open with the message showing, and the user may try
        // again with the same code.
        if (checkAnswer()) {
            m_pErrorLabel->hide();
            accept();
        } else {
            m_pErrorLabel->show();
        }
        break;
    case TagCancel:
        reject();
        break;
    default:
        break;
    }
}

void YVSServiceAuthWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSServiceAuthWidget::retranslateUi()
{
    setTitle(this);
    // The title is set before this test, so a window whose build failed still has one.
    if (!m_pCodeLabel || !m_pAnswerLabel || !m_pCopyBtn || !m_pPasteBtn || !m_pOkBtn || !m_pCancelBtn
        || !m_pErrorLabel)
        return;
    m_pCodeLabel->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Random Code")));
    m_pAnswerLabel->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "VERIFY")));
    m_pCopyBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Copy")));
    m_pPasteBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Paste")));
    m_pOkBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "OK")));
    m_pCancelBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Cancel")));
    m_pErrorLabel->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Authentication failed.")));
}

// ---------------------------------------------------------------- the filter page

namespace {

// Labels of the check box rows, by tag.
const char* const kCheckTexts[] = {
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Vendor Exclude"),
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Vendor Include"),
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Model  Exclude"),
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Model  Include"),
};
// Top-to-bottom order of the tags; the separator follows the second.
const int kRowOrder[] = {CameraFilterWidget::VendorExclude, CameraFilterWidget::ModelExclude,
    CameraFilterWidget::VendorInclude, CameraFilterWidget::ModelInclude};

// The tag that excludes the other: Vendor Exclude against Vendor Include, Model likewise.
int oppositeTag(int nTag)
{
    // Flips the lowest bit, so the tags of a pair must be an even number and the next odd one: 2
    // becomes 3 and 3 becomes 2. Renumbering the tags breaks this and the order of kCheckTexts.
    return nTag ^ 1;
}

} // namespace

CameraFilterWidget::CameraFilterWidget(QWidget* parent)
    : QWidget(parent)
{
    initUI();
    retranslateUi();
}

ZYQCustomCheckBox* CameraFilterWidget::checkBox(int nTag) const
{
    // The range test also takes in the -1 of senderTag, which gives null.
    return nTag >= 0 && nTag < 4 ? m_pCheck[nTag] : nullptr;
}

ZYQCustomLineEdit* CameraFilterWidget::textEdit(int nTag) const
{
    return nTag >= 0 && nTag < 4 ? m_pEdit[nTag] : nullptr;
}

// Each tag gets a check box row and, below it, a text row that stays hidden until the box is
// ticked. The arrays are indexed by tag while the grid follows kRowOrder.
bool CameraFilterWidget::initUI()
{
    m_pContainer = make<QWidget>(this);
    auto* pOuter = make<QVBoxLayout>(this);
    auto* pGrid = m_pContainer ? make<QGridLayout>(m_pContainer) : nullptr;
    m_pLine = m_pContainer ? make<ZYQCustomLineWidget>(int(ZYQCustomLineWidget::SolidLine), m_pContainer) : nullptr;
    if (!pOuter || !pGrid || !m_pLine)
        return false;
    m_pContainer->setMaximumWidth(kContainerWidth);
    m_pLine->cSetBackgroundColor("#666666");
    m_pLine->setFixedHeight(1);
    pGrid->setContentsMargins(45, 25, 45, 0);
    pGrid->setHorizontalSpacing(10);
    pGrid->setVerticalSpacing(10);
    pGrid->setColumnStretch(1, 1);
    // Counts grid rows, not tags: two for each tag and one for the separator, nine in all.
    int nRow = 0;
    for (int i = 0; i < 4; ++i) {
        const int nTag = kRowOrder[i];
        m_pCheckLabel[nTag] = rowLabel(m_pContainer);
        m_pCheck[nTag] = make<ZYQCustomCheckBox>(m_pContainer);
        m_pEditLabel[nTag] = rowLabel(m_pContainer);
        m_pEdit[nTag] = make<ZYQCustomLineEdit>(m_pContainer);
        if (!m_pCheckLabel[nTag] || !m_pCheck[nTag] || !m_pEditLabel[nTag] || !m_pEdit[nTag])
            return false;
        // onCheckStateChanged finds its row through this tag.
        m_pCheck[nTag]->cSetUserData(QString::number(nTag));
        m_pCheck[nTag]->setObjectName(QStringLiteral("filterCheck%1").arg(nTag));
        m_pCheck[nTag]->setFixedHeight(kRowHeight);
        m_pEdit[nTag]->setObjectName(QStringLiteral("filterText%1").arg(nTag));
        m_pEdit[nTag]->setFixedHeight(kRowHeight);
        m_pEditLabel[nTag]->hide();
        m_pEdit[nTag]->hide();
        pGrid->addWidget(m_pCheckLabel[nTag], nRow, 0);
        pGrid->addWidget(m_pCheck[nTag], nRow++, 1);
        pGrid->addWidget(m_pEditLabel[nTag], nRow, 0);
        pGrid->addWidget(m_pEdit[nTag], nRow++, 1);
        // By now rows 0 to 3 hold the two exclude filters, so the line lands in row 4 and the
        // include filters in rows 5 to 8.
        if (i == 1)
            pGrid->addWidget(m_pLine, nRow++, 0, 1, 2);
        connect(m_pCheck[nTag], &QCheckBox::stateChanged, this, &CameraFilterWidget::onCheckStateChanged);
    }
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(m_pContainer);
    pOuter->addStretch();
    // The height is pinned to the content with the text rows hidden, so it has to be set anew
    // whenever a row appears or disappears.
    m_pContainer->setFixedHeight(m_pContainer->sizeHint().height());
    return true;
}

// Keeps at most one box of a pair ticked and shows the text field of the ticked one.
void CameraFilterWidget::onCheckStateChanged(int state)
{
    // Read before setChecked below, because unticking the other box runs this slot again with that
    // box as sender. The nested call hides the other text field.
    const int nTag = senderTag(sender());
    ZYQCustomCheckBox* pBox = checkBox(nTag);
    if (!pBox || !m_pContainer)
        return;
    const bool bChecked = state == Qt::Checked;
    if (bChecked && m_pCheck[oppositeTag(nTag)])
        m_pCheck[oppositeTag(nTag)]->setChecked(false);
    if (m_pEditLabel[nTag] && m_pEdit[nTag]) {
        m_pEditLabel[nTag]->setVisible(bChecked);
        m_pEdit[nTag]->setVisible(bChecked);
    }
    // The layout is brought up to date at once; otherwise the size hint could still describe the
    // rows before the change.
    if (m_pContainer->layout())
        m_pContainer->layout()->activate();
    m_pContainer->setFixedHeight(m_pContainer->sizeHint().height());
}

// Fills in all four texts, also those whose box is unticked, and then sets the boxes, whose
// signals show or hide the fields.
void CameraFilterWidget::loadFilters()
{
    if (!m_pEdit[ModelExclude] || !m_pEdit[ModelInclude] || !m_pEdit[VendorExclude] || !m_pEdit[VendorInclude])
        return;
    m_pEdit[ModelExclude]->setText(YVSInterface::modelFilterExclude());
    m_pEdit[ModelInclude]->setText(YVSInterface::modelFilterInclude());
    m_pEdit[VendorExclude]->setText(YVSInterface::vendorFilterExclude());
    m_pEdit[VendorInclude]->setText(YVSInterface::vendorFilterInclude());
    // State 1 ticks the include box, 2 the exclude box and 0 neither. Any other number leaves the
    // pair as it was.
    const auto apply = [this](int nState, int nInclude, int nExclude) {
        if (nState < 0 || nState > 2 || !m_pCheck[nInclude] || !m_pCheck[nExclude])
            return;
        // Unticking first, so that ticking never meets the other box ticked.
        if (nState != 1)
            m_pCheck[nInclude]->setChecked(false);
        if (nState != 2)
            m_pCheck[nExclude]->setChecked(false);
        if (nState == 1)
            m_pCheck[nInclude]->setChecked(true);
        if (nState == 2)
            m_pCheck[nExclude]->setChecked(true);
    };
    apply(YVSInterface::vendorFilterState(), VendorInclude, VendorExclude);
    apply(YVSInterface::modelFilterState(), ModelInclude, ModelExclude);
}

void CameraFilterWidget::saveFilters()
{
    // Nothing is stored unless all rows exist, so a half-built page cannot overwrite some of the
    // settings.
    for (int i = 0; i < 4; ++i)
        if (!m_pCheck[i] || !m_pEdit[i])
            return;
    // The reverse of apply in loadFilters. Include is asked first, though onCheckStateChanged
    // keeps both from being ticked together.
    const auto state = [this](int nInclude, int nExclude) {
        return m_pCheck[nInclude]->isChecked() ? 1 : m_pCheck[nExclude]->isChecked() ? 2 : 0;
    };
    YVSInterface::setModelFilterState(state(ModelInclude, ModelExclude));
    YVSInterface::setVendorFilterState(state(VendorInclude, VendorExclude));
    // Texts are stored whatever the state, so a filter that is switched off keeps its text for
    // later.
    YVSInterface::setVendorFilterInclude(m_pEdit[VendorInclude]->text());
    YVSInterface::setVendorFilterExclude(m_pEdit[VendorExclude]->text());
    YVSInterface::setModelFilterInclude(m_pEdit[ModelInclude]->text());
    YVSInterface::setModelFilterExclude(m_pEdit[ModelExclude]->text());
}

void CameraFilterWidget::retranslateUi()
{
    // Runs over tags, not rows. Null tests are needed because a failed initUI may have filled only
    // part of the arrays.
    for (int nTag = 0; nTag < 4; ++nTag) {
        if (m_pCheckLabel[nTag])
            m_pCheckLabel[nTag]->setText(text(kCheckTexts[nTag]));
        if (m_pEditLabel[nTag])
            m_pEditLabel[nTag]->setText(nTag == VendorExclude || nTag == VendorInclude
                    ? text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Vendor"))
                    : text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Model")));
    }
}

// ---------------------------------------------------------------- the threshold page

LostPacketThresholdWidget::LostPacketThresholdWidget(QWidget* parent)
    : QWidget(parent)
{
    initUI();
    retranslateUi();
}

// Puts a caption and a number field in one row, with a stretch below that keeps it at the top of
// the page.
bool LostPacketThresholdWidget::initUI()
{
    auto* pContainer = make<QWidget>(this);
    auto* pOuter = make<QVBoxLayout>(this);
    auto* pRow = pContainer ? make<QHBoxLayout>(pContainer) : nullptr;
    m_pLabel = pContainer ? rowLabel(pContainer) : nullptr;
    m_pSpin = pContainer ? make<ZYQCustomSpinBox>(pContainer) : nullptr;
    if (!pOuter || !pRow || !m_pLabel || !m_pSpin)
        return false;
    pContainer->setMaximumWidth(kContainerWidth);
    m_pSpin->setObjectName(QStringLiteral("ignoreNumber"));
    m_pSpin->setRange(0, 1000);
    m_pSpin->setFixedHeight(kRowHeight);
    m_pSpin->setMinimumWidth(100);
    pRow->setContentsMargins(45, 25, 45, 0);
    pRow->setSpacing(10);
    pRow->addWidget(m_pLabel);
    pRow->addWidget(m_pSpin, 1);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(pContainer);
    pOuter->addStretch();
    return true;
}

void LostPacketThresholdWidget::loadValue()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Without a configuration object the field keeps the number it has.
    if (m_pSpin && pCfg)
        m_pSpin->setValue(pCfg->GetIgnoreNum());
}

void LostPacketThresholdWidget::saveValue()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Not marked changed: the file keeps its value, so a restart brings it back.
    if (m_pSpin && pCfg)
        pCfg->SetIgnoreNum(m_pSpin->value(), false);
}

void LostPacketThresholdWidget::retranslateUi()
{
    if (m_pLabel)
        m_pLabel->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Lostpacket Ignore Number")));
}

// ---------------------------------------------------------------- the panel

namespace {

// In the order of the stacked pages; an entry added here needs a page in initUI and a higher count
// in the loops that use 2.
const char* const kPageTexts[] = {
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Camera Filter"),
    QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Lostpacket Ignore Number"),
};

} // namespace

YVSServiceControlWidget::YVSServiceControlWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    // Frame, widgets, then texts: initUI creates the list entries and buttons without captions, so
    // retranslateUi has to come last.
    frameWindow(this, 640, 470);
    initUI();
    retranslateUi();
}

YVSServiceControlWidget::~YVSServiceControlWidget() = default;

// Builds the page list on the left, the page stack beside it and the button bar below. The
// settings are not read here but on showing.
bool YVSServiceControlWidget::initUI()
{
    QWidget* pCentral = make<QWidget>(this);
    if (!pCentral)
        return false;
    m_pList = make<ZYQCustomListWidget>(pCentral);
    m_pStack = make<QStackedWidget>(pCentral);
    m_pFilter = m_pStack ? make<CameraFilterWidget>(m_pStack) : nullptr;
    m_pThreshold = m_pStack ? make<LostPacketThresholdWidget>(m_pStack) : nullptr;
    m_pOkBtn = taggedButton(pCentral, TagOk, "serviceOk");
    m_pCancelBtn = taggedButton(pCentral, TagCancel, "serviceCancel");
    if (!m_pList || !m_pStack || !m_pFilter || !m_pThreshold || !m_pOkBtn || !m_pCancelBtn)
        return false;
    m_pList->setObjectName(QStringLiteral("servicePages"));
    // The order of adding decides the index: 0 is the filter page and 1 the threshold page,
    // matching the list rows that ListOptionsRowChanged passes on.
    m_pStack->addWidget(m_pFilter);
    m_pStack->addWidget(m_pThreshold);
    for (int i = 0; i < 2; ++i) {
        // Added empty, as retranslateUi supplies the text. The size hint sets the row height; the
        // width of 0 leaves it to the list.
        m_pList->addItem(QString());
        m_pList->item(i)->setSizeHint(QSize(0, kPageRowHeight));
    }
    // The list signal is not connected yet, so the stack is set to the same page by hand.
    m_pList->setCurrentRow(0);
    m_pStack->setCurrentIndex(0);

    QWidget* pBar = buttonBar(pCentral, m_pOkBtn, m_pCancelBtn);
    auto* pBody = make<QHBoxLayout>();
    auto* pMain = make<QVBoxLayout>(pCentral);
    if (!pBar || !pBody || !pMain)
        return false;
    pBody->setContentsMargins(0, 0, 0, 0);
    pBody->setSpacing(0);
    pBody->addWidget(m_pList);
    pBody->addWidget(m_pStack, 1);
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(0);
    pMain->addLayout(pBody, 1);
    pMain->addWidget(pBar);
    cSetCentralWidget(pCentral);

    connect(m_pList, &QListWidget::currentRowChanged, this, &YVSServiceControlWidget::ListOptionsRowChanged);
    for (ZYQCustomPushButton* pButton : {m_pOkBtn, m_pCancelBtn})
        connect(pButton, &QPushButton::clicked, this, &YVSServiceControlWidget::onButtonClicked);
    m_pOkBtn->setDefault(true);
    return true;
}

void YVSServiceControlWidget::ListOptionsRowChanged(int nIndex)
{
    // The list reports -1 when no row is current; the page shown then stays.
    if (m_pStack && nIndex >= 0 && nIndex < m_pStack->count())
        m_pStack->setCurrentIndex(nIndex);
}

void YVSServiceControlWidget::onButtonClicked()
{
    switch (senderTag(sender())) {
    // Both pages are stored, not just the visible one, and before accept, so that code waiting for
    // the dialog finds the new values in place.
    case TagOk:
        if (m_pFilter)
            m_pFilter->saveFilters();
        if (m_pThreshold)
            m_pThreshold->saveValue();
        accept();
        break;
    case TagCancel:
        // Nothing is written on this path.
        reject();
        break;
    default:
        break;
    }
}

void YVSServiceControlWidget::showEvent(QShowEvent* event)
{
    ZYQCustomMainWindow::showEvent(event);
    // Every showing starts from the stored values, so Cancel discards the edits.
    if (m_pFilter)
        m_pFilter->loadFilters();
    if (m_pThreshold)
        m_pThreshold->loadValue();
}

void YVSServiceControlWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSServiceControlWidget::retranslateUi()
{
    setTitle(this);
    if (m_pList) {
        // The list is widened for the longer English captions, and this is repeated on a language
        // change.
        m_pList->setFixedWidth(YVSInterface::language() == QLatin1String("ENG") ? 230 : 160);
        // The limit of 2 keeps the index inside kPageTexts.
        for (int i = 0; i < m_pList->count() && i < 2; ++i)
            m_pList->item(i)->setText(QStringLiteral("     ") + text(kPageTexts[i]));
    }
    if (m_pOkBtn)
        m_pOkBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "OK")));
    if (m_pCancelBtn)
        m_pCancelBtn->setText(text(QT_TRANSLATE_NOOP("YVSServiceControlWidget", "Cancel")));
    // The pages get their new texts from here, after the panel's own.
    if (m_pFilter)
        m_pFilter->retranslateUi();
    if (m_pThreshold)
        m_pThreshold->retranslateUi();
}
