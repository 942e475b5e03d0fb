/*
 * Shows a message and a saved file's path, with a button that opens the folder holding the file.
 * The constructor builds the body once; SetMsgText then fills it, normalises the path and has
 * fitPathHeight resize the dialog to suit. The stored path, not the text on screen, is what the
 * reveal action and the test requests use. Both exec and cReveal ask the test hook first and turn
 * to the real dialog or desktop only if it does not take over.
 */
#include "ZYQCustomSaveDoneHintDlg.h"

#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest_p.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QLatin1String kExplorerSelect("/select,");
const QSize kSize(420, 170);
const int kBodyMargins = 40; // left and right of the body
} // namespace

ZYQCustomSaveDoneHintDlg::ZYQCustomSaveDoneHintDlg(QWidget* parent, const QString& first, const QString& second)
    : ZYQCustomMainWindow(ZYQCustom::dialogParent(parent))
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);
    cEnableDefualtShadow();
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    // The two sides add up to the kBodyMargins that fitPathHeight subtracts; change them through
    // the constant, or the path is measured at the wrong width.
    layout->setContentsMargins(kBodyMargins / 2, 16, kBodyMargins / 2, 10);
    layout->setSpacing(8);
    m_message = new QLabel(body);
    m_message->setObjectName(QStringLiteral("ZYQSaveDoneMessage"));
    // Plain text keeps a message containing angle brackets from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // A path is shown whole: on as many lines as it needs, the box growing with them.
    m_pathLabel = new QPlainTextEdit(body);
    m_pathLabel->setObjectName(QStringLiteral("ZYQSaveDonePath"));
    m_pathLabel->setReadOnly(true);
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pathLabel->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, a line beyond the field's height would be out of sight, so the
    // height has to come from fitPathHeight.
    m_pathLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pathLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same wrap mode is used in fitPathHeight; if the two differ, the counted lines no longer
    // match the shown ones.
    m_pathLabel->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pathLabel->document()->setDocumentMargin(0);
    m_pathLabel->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #b3b3b3; background: transparent; }"));
    m_reveal = new ZYQCustomPushButton(body, 2);
    m_reveal->setObjectName(QStringLiteral("ZYQSaveDoneReveal"));
    connect(m_reveal, &QPushButton::clicked, this, &ZYQCustomSaveDoneHintDlg::cReveal);
    layout->addWidget(m_message);
    layout->addWidget(m_pathLabel);
    layout->addWidget(m_reveal, 0, Qt::AlignLeft);
    layout->addStretch(1);
    cSetCentralWidget(body);
    cSetButtons(ButtonsOK);
    setFixedSize(kSize);
    // Needs the reveal button to exist already, as it sets that button's text.
    retranslateTexts();
}

void ZYQCustomSaveDoneHintDlg::SetMsgText(const QString& message, const QString& path, bool flag)
{
    Q_UNUSED(flag)
    QString p = path;
    // Only a prefix at the very start is dropped; a path without it passes through with just its
    // slashes changed.
    if (p.startsWith(kExplorerSelect))
        p = p.mid(kExplorerSelect.size());
    m_path = p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_message->setText(message);
    m_pathLabel->setPlainText(m_path);
    fitPathHeight();
}

void ZYQCustomSaveDoneHintDlg::fitPathHeight()
{
    // The lines the path takes at the body's width, laid out as the field lays them out.
    m_pathLabel->ensurePolished();
    // A little narrower than the body, for the kit's border round it.
    const int nWidth = kSize.width() - kBodyMargins - 8;
    // Measured with the field's own font at 420 - 40 - 8 = 372 pixels.
    QTextLayout layout(m_path, m_pathLabel->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int nLines = 0;
    layout.beginLayout();
    // Each line needs its width before the next is created, since the width decides how many
    // characters it takes. An invalid line marks the end of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(nWidth);
        ++nLines;
    }
    layout.endLayout();
    const int nLineHeight = m_pathLabel->fontMetrics().lineSpacing();
    nLines = qMax(1, nLines);
    // Three lines at a spacing of 16 give 3 * 16 + 4 = 52 pixels.
    m_pathLabel->setFixedHeight(nLines * nLineHeight + 4);
    // Releases the limits pinned by the last setFixedSize before new ones are set. The width stays
    // 420; a height hint of 150 gives 170, one of 210 gives 210, so a shorter path shrinks the
    // dialog again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(kSize.width(), qMax(kSize.height(), sizeHint().height()));
}

QString ZYQCustomSaveDoneHintDlg::cMessage() const
{
    return m_message->text();
}

QString ZYQCustomSaveDoneHintDlg::cRevealFolder() const
{
    const QFileInfo info(m_path);
    // A path that is itself a folder is returned whole, otherwise its parent: "C:/a/b.png" gives
    // "C:/a". A file that does not exist also gives its parent.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void ZYQCustomSaveDoneHintDlg::cReveal()
{
    // Comes before the test hook, so an empty path is neither opened nor recorded.
    if (m_path.isEmpty())
        return;
    if (ZYQCustom::Test::Internal::active()) {
        ZYQCustom::Test::Request request;
        request.kind = ZYQCustom::Test::SaveDoneHint;
        request.call = QStringLiteral("reveal");
        request.widget = this;
        request.folder = cRevealFolder();
        request.name = m_path;
        ZYQCustom::Test::Internal::record(request);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(cRevealFolder()));
}

int ZYQCustomSaveDoneHintDlg::exec()
{
    if (ZYQCustom::Test::Internal::active()) {
        ZYQCustom::Test::Request request;
        request.kind = ZYQCustom::Test::SaveDoneHint;
        request.call = QStringLiteral("exec");
        request.widget = this;
        request.text = cMessage();
        request.name = m_path;
        request.folder = cRevealFolder();
        const auto outcome = ZYQCustom::Test::Internal::resolve(request, 0);
        // An unresolved request falls through to the real dialog, even while the hook is active.
        if (outcome.resolved)
            return outcome.answer.toInt();
    }
    return cExecNoHook();
}

void ZYQCustomSaveDoneHintDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}

// Sets just the dialog's fixed texts; message and path come from the caller and keep their wording
// when the language changes.
void ZYQCustomSaveDoneHintDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(QCoreApplication::translate("SkinCtrl", "Saved"));
    m_reveal->setText(QCoreApplication::translate("SkinCtrl", "Open Folder"));
}
