#include "DTGrabDumpTool.h"

#include <YVSInterface.h>
#include <YVSLog.h>
#include <ZYQCustomFolderSelectWidget.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomTitleBar.h>
#include <tqos/platform.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder chosen last in this process.
QString g_savedFolder;

// kdump-tools keeps each kernel crash in /var/crash/<yyyyMMddhhmm>/.
const char kKdumpFolder[] = "/var/crash";

// Below the user-data folder: the client's and the log viewer's reports, then the tools'
// own folders. The bandwidth manager's reports are not collected.
const char* const kSuiteDumpFolders[] = {
    "/Dump", "/Dump/IP_Configurator_Dump", "/Dump/Import_Export_Features_Dump", "/Dump/Firmware_Updator_Dump"};

// Reports may carry memory maps and kernel images all memory: only the user reads
// the copies, and a copy never replaces a file.
bool copyPrivately(const QString& from, int destination, const QString& name)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const QByteArray target = QFile::encodeName(name);
    const int out = ::openat(destination, target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlinkat(destination, target.constData(), 0); // no half copy left behind
    return ok;
}

// The destination folder, made if missing, opened without following a link: in a
// folder others may write to, theirs could stand in its place. -1 when it is not a
// folder of this user's own.
int openDestination(const QString& path)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    ::mkdir(name.constData(), 0700);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid())
        return fd;
    qWarning("No dump files are copied into %s: it is not a folder of this user's own", name.constData());
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

DTGrabDumpTool::DTGrabDumpTool(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    YVS_ASSERT(initUI(), return);
}

bool DTGrabDumpTool::initUI()
{
    if (!cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(430, 230);
    if (!createWidgets() || !createLayout())
        return false;
    retranslateTexts();
    return true;
}

bool DTGrabDumpTool::createWidgets()
{
    m_pPathLabel = new ZYQCustomLabel(this);
    m_pDescLabel = new ZYQCustomLabel(this);
    m_pDescLabel->setWordWrap(true);
    m_pDescLabel->cSetFontSize(12); // three lines fit above the button bar
    m_pFolderEdit = new ZYQCustomFolderSelectWidget(QString(), this);
    m_pFolderEdit->cSetEnableSearchButton(true);
    m_pFolderEdit->cSetAutoSelectFolder(true);
    m_pFolderEdit->setFixedHeight(32);
    m_pFolderEdit->setReadOnly(true);
    if (g_savedFolder.isEmpty())
        g_savedFolder = YVSInterface::userDataPath() + QStringLiteral("/Dump");
    m_pFolderEdit->setText(g_savedFolder);
    return true;
}

bool DTGrabDumpTool::createLayout()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(m_pPathLabel);
    layout->addSpacing(20);
    layout->addWidget(m_pFolderEdit);
    layout->addSpacing(20);
    layout->addWidget(m_pDescLabel);
    layout->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool DTGrabDumpTool::isSuiteDumpFile(const QString& fileName)
{
    // The client writes "TQLV<version>_<time>.DMP"; the tools their own heads.
    static const QStringList heads{QStringLiteral("TQLV"), QStringLiteral("IP_Configurator_"),
        QStringLiteral("Import_Export_Features_"), QStringLiteral("Firmware_Updator_"), QStringLiteral("LogViewer_")};
    for (const QString& head : heads) {
        if (fileName.startsWith(head, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void DTGrabDumpTool::cOnOKClicked()
{
    if (!m_pFolderEdit)
        return;
    QMap<QString, QString> files; // file name -> the folder holding it

    // The newest kernel crash that kdump-tools saved.
    const QDir crash(tqos::hostPath(QLatin1String(kKdumpFolder)));
    static const QRegularExpression stamp(QStringLiteral("^\\d{12}$"));
    QStringList stamps = crash.entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(stamp);
    if (!stamps.isEmpty()) {
        std::sort(stamps.begin(), stamps.end());
        const QString newest = stamps.last();
        const QString folder = crash.absoluteFilePath(newest);
        for (const QString& name : {QStringLiteral("dump.") + newest, QStringLiteral("dmesg.") + newest}) {
            if (QFileInfo::exists(folder + QLatin1Char('/') + name))
                files.insert(name, folder);
        }
    }

    // The suite's own crash reports, directly in their folders.
    const QString userData = YVSInterface::userDataPath();
    for (const char* sub : kSuiteDumpFolders) {
        const QDir dir(userData + QLatin1String(sub));
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
            if (isSuiteDumpFile(fi.fileName()))
                files.insert(fi.fileName(), fi.absolutePath());
        }
    }

    // The destination is made whole: on a fresh machine even UserData/Dump is missing.
    QDir().mkpath(m_pFolderEdit->text());
    const int destination = openDestination(m_pFolderEdit->text() + QStringLiteral("/TQLVDumps"));
    if (destination >= 0) {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            copyPrivately(it.value() + QLatin1Char('/') + it.key(), destination, it.key());
        ::close(destination);
    }
    accept();
}

void DTGrabDumpTool::hideEvent(QHideEvent* event)
{
    if (m_pFolderEdit)
        g_savedFolder = m_pFolderEdit->text();
    ZYQCustomMainWindow::hideEvent(event);
}

void DTGrabDumpTool::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Acquire Dump Files"));
    if (m_pPathLabel)
        m_pPathLabel->setText(tr("Dump File Saving Path:"));
    if (m_pPathLabel && m_pDescLabel)
        m_pDescLabel->setText(tr("After program crash or Blue Screen of Death, the tool acquires the Dump files and "
                                 "save the files to the specified saving path."));
}

void DTGrabDumpTool::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
