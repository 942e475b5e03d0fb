/*
 * Shows a message with an optional icon, a main line and a detail line, and reports the answer as
 * 1 or 0. The static calls go through run(), which first offers the request to the test layer and
 * builds a box on the stack only if that leaves it unresolved. The instance form is filled by the
 * setters and must then be sized by cEndSetParameter(), because the height is computed from the
 * texts already set. showEvent() records boxes that are shown without a modal loop.
 */
#include "ZYQCustomMessageBox.h"

#include "ZYQCustom.h"
#include "ZYQCustomTest_p.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kIconSize = 32;
const int kWidthEnglish = 400;
const int kWidthChinese = 360;

// Styles without a case here, HintPlain among them, give an empty path, which cSetHintStyle()
// takes as "no icon".
QString hintIcon(int style)
{
    switch (style) {
    case ZYQCustomMessageBox::HintNotice:
        return QStringLiteral(":/SkinCtrl/icons/hint_notice.svg");
    case ZYQCustomMessageBox::HintFailure:
        return QStringLiteral(":/SkinCtrl/icons/hint_failure.svg");
    case ZYQCustomMessageBox::HintSuccess:
        return QStringLiteral(":/SkinCtrl/icons/hint_success.svg");
    default:
        return QString();
    }
}

} // namespace

// Builds the empty box; texts, icon and buttons come later through the setters. The width is
// chosen once, from the language at construction, and is the width at which cEndSetParameter()
// wraps the texts.
ZYQCustomMessageBox::ZYQCustomMessageBox(QWidget* parent, int style)
    : ZYQCustomMainWindow(ZYQCustom::dialogParent(parent), style)
{
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);
    cEnableDefualtShadow();

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("ZYQMessageBody"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    m_icon = new QLabel(body);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->hide();
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_textTitle = new QLabel(body);
    m_textTitle->setObjectName(QStringLiteral("ZYQMessageText"));
    // Messages quote camera names, files and log text: shown as they stand.
    m_textTitle->setTextFormat(Qt::PlainText);
    m_textTitle->setWordWrap(true);
    m_textTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textTitle->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
    m_content = new QLabel(body);
    m_content->setObjectName(QStringLiteral("ZYQMessageDetail"));
    m_content->setTextFormat(Qt::PlainText);
    m_content->setWordWrap(true);
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_content->setStyleSheet(QStringLiteral("color: #b3b3b3;"));
    texts->addWidget(m_textTitle);
    texts->addWidget(m_content);
    // Takes up spare height, so that the labels stay together at the top, level with the icon.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    cSetCentralWidget(body);
    setFixedWidth(ZYQCustom::language() == ZYQCustom::Chinese ? kWidthChinese : kWidthEnglish);
}

void ZYQCustomMessageBox::cSetTextTitle(const QString& text)
{
    m_textTitle->setText(text);
    // A hidden label takes no room in the layout, so an empty main line leaves no gap above the
    // detail.
    m_textTitle->setVisible(!text.isEmpty());
}

QString ZYQCustomMessageBox::cTextTitle() const
{
    return m_textTitle->text();
}

void ZYQCustomMessageBox::cSetContent(const QString& text)
{
    m_content->setText(text);
    m_content->setVisible(!text.isEmpty());
}

QString ZYQCustomMessageBox::cContent() const
{
    return m_content->text();
}

void ZYQCustomMessageBox::cSetHintStyle(int style)
{
    m_hintStyle = style;
    const QString icon = hintIcon(style);
    if (!icon.isEmpty())
        m_icon->setPixmap(QIcon(icon).pixmap(kIconSize, kIconSize));
    // A style without an icon only hides the label; the earlier pixmap stays set but does not
    // show.
    m_icon->setVisible(!icon.isEmpty());
}

// Call it after the texts, the icon and the buttons are set: it measures what is there at that
// moment and fixes the height, so a longer text set afterwards would not enlarge the box.
void ZYQCustomMessageBox::cEndSetParameter()
{
    // A lone content line reads as the main text.
    if (m_textTitle->text().isEmpty() && !m_content->text().isEmpty()) {
        // Replaces the constructor's whole style sheet for this label, so the grey colour goes as
        // well.
        m_content->setStyleSheet(QStringLiteral("font-size: 13px;"));
    }
    applyButtonTexts();
    // Measured in the labels' style-sheet fonts, wrapped at the box's fixed width. A
    // nested layout keeps what it learnt of its labels before their texts were set.
    ensurePolished();
    // The search is recursive, so it reaches the row layout of the body and the text column nested
    // in it.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    adjustSize();
    // Wrapped labels make the height depend on the width, so it is asked for at the current width;
    // the plain size hint serves only when no layout depends on it.
    setFixedHeight(hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
}

// Renames the standard buttons only for boxes that run() marked as a yes/no question. With an OK
// button alone there is no button 1, hence the null checks.
void ZYQCustomMessageBox::applyButtonTexts()
{
    if (!m_yesNo)
        return;
    if (QPushButton* yes = cButton(0))
        yes->setText(QCoreApplication::translate("SkinCtrl", "Yes"));
    if (QPushButton* no = cButton(1))
        no->setText(QCoreApplication::translate("SkinCtrl", "No"));
}

void ZYQCustomMessageBox::changeEvent(QEvent* event)
{
    // The base class goes first, so that Yes and No are written after anything it does to the
    // buttons.
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyButtonTexts();
}

void ZYQCustomMessageBox::showEvent(QShowEvent* event)
{
    // A box inside a modal run is left out, because run() has already passed its own request to
    // the test layer. As in run(), a lone content is reported as the text, with an empty detail.
    if (!cIsInModal()) {
        ZYQCustom::Test::Request request;
        request.kind = ZYQCustom::Test::PromptBox;
        request.call = QStringLiteral("show");
        request.widget = this;
        request.text = cTextTitle().isEmpty() ? cContent() : cTextTitle();
        request.detail = cTextTitle().isEmpty() ? QString() : cContent();
        request.title = cTitleBar()->cTitleText();
        request.buttons = cButtons();
        request.iconStyle = m_hintStyle;
        ZYQCustom::Test::Internal::record(request);
    }
    ZYQCustomMainWindow::showEvent(event);
}

// Common path of the static calls. The two texts are taken by value because they may be
// rearranged: an empty text with the detail "Disk full" becomes the text "Disk full" with no
// detail, both for the test request and for the box.
int ZYQCustomMessageBox::run(const QString& call, QWidget* parent, QString text, QString detail, const QString& title,
    int buttons, int iconStyle, bool yesNo)
{
    if (text.isEmpty()) {
        text = detail;
        detail.clear();
    }
    ZYQCustom::Test::Request request;
    request.kind = ZYQCustom::Test::MessageBox;
    request.call = call;
    request.widget = ZYQCustom::dialogParent(parent);
    request.text = text;
    request.detail = detail;
    request.title = title;
    request.buttons = buttons;
    request.iconStyle = iconStyle;
    const auto outcome = ZYQCustom::Test::Internal::resolve(request, 0);
    // A resolved request returns before any box exists. Only the answer 1 counts as confirmation;
    // 2, for instance, gives 0.
    if (outcome.resolved)
        return outcome.answer.toInt() == 1 ? 1 : 0;

    ZYQCustomMessageBox box(parent);
    box.m_yesNo = yesNo;
    box.cTitleBar()->cSetTitleText(title);
    // Anything but 3 falls back to a single OK button, so a request for custom buttons (4) still
    // gives a box that can be confirmed.
    box.cSetButtons(buttons == ButtonsOKCancel ? ButtonsOKCancel : ButtonsOK);
    box.cSetTextTitle(text);
    box.cSetContent(detail);
    box.cSetHintStyle(iconStyle);
    box.cEndSetParameter();
    // The request was already offered above; a plain exec() would consult the test hook a second
    // time.
    return box.cExecNoHook() == QDialog::Accepted ? 1 : 0;
}

// Differs from information() in the yes/no flag, which relabels the buttons, and in the call name
// that tests see. The last parameter has no effect here or in the calls below.
int ZYQCustomMessageBox::ask(
    QWidget* parent, const QString& text, const QString& title, int buttons, const QString& detail, bool flag)
{
    Q_UNUSED(flag)
    return run(QStringLiteral("ask"), parent, text, detail, title, buttons, HintNotice, true);
}

int ZYQCustomMessageBox::information(
    QWidget* parent, const QString& text, const QString& title, int buttons, const QString& detail, bool flag)
{
    Q_UNUSED(flag)
    return run(QStringLiteral("information"), parent, text, detail, title, buttons, HintNotice, false);
}

int ZYQCustomMessageBox::warning(
    QWidget* parent, const QString& text, const QString& title, int buttons, const QString& detail, bool flag)
{
    Q_UNUSED(flag)
    return run(QStringLiteral("warning"), parent, text, detail, title, buttons, HintNotice, false);
}

int ZYQCustomMessageBox::error(
    QWidget* parent, const QString& text, const QString& title, int buttons, const QString& detail, bool flag)
{
    Q_UNUSED(flag)
    return run(QStringLiteral("error"), parent, text, detail, title, buttons, HintFailure, false);
}

// Takes the detail before the title, unlike its siblings, and has only an OK button, so 0 means
// that the box was closed or escaped.
int ZYQCustomMessageBox::simple(
    QWidget* parent, const QString& text, const QString& detail, const QString& title, int iconStyle, bool flag)
{
    Q_UNUSED(flag)
    return run(QStringLiteral("simple"), parent, text, detail, title, ButtonsOK, iconStyle, false);
}
