/*
 * Builds a window of captions and values from one table of facts and writes the same facts to a
 * text file. The constructor creates a pair of labels per table row, fills in the values, adds the
 * buttons and then lets retranslateUi() set all translated text. A language change runs
 * retranslateUi() again, which also measures the caption column anew. Table and label lists share
 * one index, so they must keep the same length and order. Saving takes the captions from the
 * labels, hence in the language shown, but asks for the values afresh.
 */
#include "SysMainWindow.h"

#include <ToolAppShell.h>
#include <YVSInterface.h>
#include <ZYQCustom.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomMessageBox.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The caption is kept as source text and translated on each use. The value is a function, not a
// string, so it is read when the window is built and again for each saved text.
struct Row {
    const char* caption;
    QString (*value)();
};

// The macro only marks the captions for translation in the context that tr() searches later. The
// order here is the order on screen and in the file.
const Row kRows[] = {
    {QT_TRANSLATE_NOOP("SysMainWindow", "CPU: "), YVSInterface::cpu},
    {QT_TRANSLATE_NOOP("SysMainWindow", "CPU Core Number: "), YVSInterface::numOfCpu},
    {QT_TRANSLATE_NOOP("SysMainWindow", "Available Memory: "), YVSInterface::availbleMmeory},
    {QT_TRANSLATE_NOOP("SysMainWindow", "Endianess: "), YVSInterface::byteOrder},
    {QT_TRANSLATE_NOOP("SysMainWindow", "Operating System: "), YVSInterface::operatingSys},
    {QT_TRANSLATE_NOOP("SysMainWindow", "Graphic Chipset: "), YVSInterface::graphicsChips},
    {QT_TRANSLATE_NOOP("SysMainWindow", "Screen Resolution: "), YVSInterface::resolution},
};

const int kFontSize = 14;
// The caption column never gets narrower than this, however short the translations are.
const int kMinCaptionWidth = 104;
// Counted in UTF-8 bytes, not characters: a path of 256 bytes passes, one of 257 is refused.
const int kMaxPathBytes = 256;

void styleLabel(ZYQCustomLabel* label)
{
    label->cSetFontColor(ZYQCustom::fontColor(1));
    label->cSetFontSize(kFontSize);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

SysMainWindow::SysMainWindow(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        m_captions << new ZYQCustomLabel(this);
        m_values << new ZYQCustomLabel(this);
    }
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(28, 0, 28, 0);
    m_layout->setSpacing(0);
    m_layout->addSpacing(25);
    // The markup sets the line height and makes the label text rich, so the fact is escaped: a "<"
    // in it would otherwise be read as a tag.
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(QStringLiteral("<p style='line-height:150%'>%1</p>").arg(kRows[i].value().toHtmlEscaped()));
    for (int i = 0; i < m_captions.size(); ++i) {
        styleLabel(m_captions[i]);
        // A provisional width; retranslateUi() replaces it with the measured one.
        m_captions[i]->setFixedWidth(92);
        styleLabel(m_values[i]);
        m_values[i]->setWordWrap(true);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(m_captions[i], 32);
        row->addSpacing(10);
        row->addWidget(m_values[i], 32);
        m_layout->addLayout(row);
        m_layout->addSpacing(4);
    }
    m_layout->addStretch();
    auto* central = new QWidget;
    // The central widget takes ownership of the layout and becomes the parent of the labels in it.
    central->setLayout(m_layout);
    cSetCentralWidget(central);

    cSetButtons(ButtonsCustom);
    cSetEnableButtonBar(true);
    cAddCustomButtons({tr("Save as Files"), tr("Cancel")});
    cSetMainButton(0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    // Needs the labels and buttons made above, since it sets their text.
    retranslateUi();
    connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &SysMainWindow::on_ButtonClick);
    resize(370, 438);
}

SysMainWindow::~SysMainWindow() = default;

// The values come from the table's functions because the labels hold markup. A caption already
// ends in a blank and one more is added, so a line reads "CPU:  " with two blanks before the
// value.
QString SysMainWindow::fileText() const
{
    QString text;
    for (int i = 0; i < m_captions.size(); ++i)
        text += m_captions[i]->text() + QLatin1Char(' ') + kRows[i].value() + QStringLiteral("\r\n");
    return text;
}

void SysMainWindow::on_ButtonClick(int nIndex)
{
    if (nIndex == 0)
        saveToFile();
    else
        reject();
}

void SysMainWindow::saveToFile()
{
    const QString path = ZYQCustom::getSaveFileName(this, tr("Save as Files"), QString(),
        QStringLiteral("SystemInfo.txt"), tr("File") + QStringLiteral("(*.txt)"), QStringLiteral("txt"));
    if (path.toUtf8().size() > kMaxPathBytes) {
        qCritical("The file path is too long. Save failed.");
        ZYQCustomMessageBox::error(nullptr, QString(), QString(), 1, tr("The file path is too long. Save failed."));
        return;
    }
    // An empty path means that no file was chosen: nothing is written and no error is shown.
    if (path.isEmpty())
        return;
    // Whole or not at all: on a full disk or in a folder without write access an earlier
    // report stays as it was, and the user hears that this one was not saved.
    QSaveFile file(path);
    // The text goes to a temporary file, and the target is only replaced by commit().
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out.setGenerateByteOrderMark(false);
        out << fileText();
        // The stream buffers, so its text must reach the file before commit().
        out.flush();
        // After a stream error commit() is not called, and the temporary file is dropped when the
        // QSaveFile is destroyed.
        saved = out.status() == QTextStream::Ok && file.commit();
    }
    if (!saved) {
        qWarning("%s could not be saved: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        ZYQCustomMessageBox::error(nullptr, QString(), QString(), 1, tr("Failed to save the file."));
    }
}

void SysMainWindow::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void SysMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}

// Can run any number of times. The caption widths take two passes, since the widest caption is
// known only after each has been measured: hints of 80, 150 and 120 give 150 for all, while hints
// below 104 give 104.
void SysMainWindow::retranslateUi()
{
    if (ZYQCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(tr("System Information"), YVSInterface::curExeVersion()));
        bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/SystemInformation.png"));
        // A small fixed window: minimise and close, which leaves the title room at 370 wide.
        bar->cSetTitleControls(ZYQCustomTitleBar::ControlMinimize | ZYQCustomTitleBar::ControlClose);
    }
    setWindowTitle(tr("System Information"));
    if (cButtonCount() > 0)
        cResetCustomButtonNames({tr("Save as Files"), tr("Cancel")});
    int width = kMinCaptionWidth;
    for (int i = 0; i < m_captions.size(); ++i) {
        // A label's size hint grows to its minimum: free it so that the column can narrow.
        m_captions[i]->setMinimumWidth(0);
        m_captions[i]->setMaximumWidth(QWIDGETSIZE_MAX);
        m_captions[i]->setText(tr(kRows[i].caption));
        width = qMax(width, m_captions[i]->sizeHint().width());
    }
    for (ZYQCustomLabel* caption : m_captions)
        caption->setFixedWidth(width);
}
