// The main window's project commands: opening and saving project files through
// the central window, the recent list and RecentFile.txt, and the command line.
#include "QYvsMainWindow.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QYvsCentralWindow.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomSaveDoneHintDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Adding a sixth path drops the last one in the list.
const int kMaxRecentFiles = 5;
// Showing and hiding the loading dialog must use this same id.
const int kLoadingId = 0;
const int kCameraLinkDevice = 8;
const char* const kProjectSuffix = ".ycfg";

} // namespace

QString QYvsMainWindow::recentFilePath()
{
    return YVSInterface::programDataPath() + QStringLiteral("/RecentFile.txt");
}

// A free function has no tr(), so the class name is passed as the translation context.
// Untranslated, the result is "project file(*.ycfg)". Both texts go into one arg() call, so a
// percent sign in the translation is not taken for a placeholder.
static QString projectFilter()
{
    return QStringLiteral("%1(*%2)").arg(
        QCoreApplication::translate("QYvsMainWindow", "project file"), QLatin1String(kProjectSuffix));
}

void QYvsMainWindow::OpenProjectDialog()
{
    // A cancelled dialog gives an empty path, which OpenProject turns down without a message.
    const QString strPath = YVSInterface::getOpenFileName(
        this, tr("Select Project File"), QString(), projectFilter(), nullptr, QFileDialog::Options());
    OpenProject(QDir::toNativeSeparators(strPath));
}

// Returns false without a central window, for an empty path and for read result 0. Result 1 (no
// matching device) still returns true, so OnRecentFileTriggered keeps that entry.
bool QYvsMainWindow::OpenProject(QString strPath)
{
    if (!m_pCentralWindow || strPath.isEmpty())
        return false;
    // Compares the strings exactly, so the same file spelled differently is read again.
    if (strPath == COMMONINTERFACE::GetProjectFilePath()) {
        ZYQCustomMessageBox::information(this, tr("The project file is already opened."), tr("Prompt"), 1);
        return true;
    }
    // Reading a project matches it against devices, so the first enumeration has to be over. The
    // save question must come before the read, while the current path still names the old project.
    WaitForDeviceList();
    AskSaveProject();
    QStringList notFound;
    const int nResult = m_pCentralWindow->ReadProjectFile(QDir::toNativeSeparators(strPath), notFound);
    // Result 2 means loaded, possibly with some devices missing. Here alone the path becomes the
    // current project.
    if (nResult == 2) {
        COMMONINTERFACE::SetProjectFilePath(strPath);
        AddRecentFile(strPath, false);
        UpdateFileActionsEnabled();
        if (!notFound.isEmpty()) {
            // The names run on in one line: devices A and B give "1. A        2. B".
            QString strText = QStringLiteral("1. ") + notFound.first();
            for (int i = 1; i < notFound.size(); ++i)
                strText += QStringLiteral("        %1. %2").arg(i + 1).arg(notFound.at(i));
            ZYQCustomMessageBox::information(
                this, strText, tr("Prompt"), 1, tr("Can't find the following matching device"));
        }
    } else if (nResult == 0) {
        ZYQCustomMessageBox::information(this, tr("Invalid file or the file doesn't exist."), tr("Prompt"), 1);
    } else if (nResult == 1) {
        // The file itself was readable, so it goes to the top of the recent list, but the current
        // project path stays as it was.
        AddRecentFile(strPath, false);
        ZYQCustomMessageBox::information(this,
            tr("Failed to find the device that matches the project file.Possible version mismatch."), tr("Prompt"), 1);
    }
    // Uses the stored path, not strPath: after a failed open the mark goes back to the project
    // that is still current.
    CheckRecentEntries(COMMONINTERFACE::GetProjectFilePath());
    return nResult != 0;
}

void QYvsMainWindow::OnRecentFileTriggered(QAction* pAction)
{
    if (!pAction)
        return;
    // The entry's text is the path itself, as AddRecentFile set it.
    const QString strPath = pAction->text();
    if (strPath == COMMONINTERFACE::GetProjectFilePath()) {
        // The click may have toggled the checkable entry, so its mark is set again.
        CheckRecentEntries(strPath);
        return;
    }
    // An entry that can't be opened is dropped and the shorter list is stored at once.
    if (!OpenProject(strPath)) {
        RemoveRecentFile(strPath);
        WriteRecentFiles();
    }
}

QString QYvsMainWindow::AskProjectSavePath()
{
    const QString strPath = ZYQCustom::getSaveFileName(this, tr("Save Project File"), QString(), QString(),
        projectFilter(), QLatin1String(kProjectSuffix), QStringList(), nullptr, QFileDialog::Options());
    return strPath.isEmpty() ? QString() : QDir::toNativeSeparators(strPath);
}

void QYvsMainWindow::SaveProject()
{
    if (!m_pCentralWindow)
        return;
    QString strPath = COMMONINTERFACE::GetProjectFilePath();
    // Remembered because a path that was already current needs no new place in the recent list.
    const bool bAsked = strPath.isEmpty();
    if (bAsked) {
        strPath = AskProjectSavePath();
        if (strPath.isEmpty())
            return;
    }
    if (m_pCentralWindow->WriteProjectFile(strPath)) {
        if (bAsked)
            AddRecentFile(strPath, false);
        COMMONINTERFACE::SetProjectFilePath(strPath);
        CheckRecentEntries(strPath);
        ShowSavedHint(strPath);
        return;
    }
    // The writer leaves an earlier project as it was; only the current path goes.
    ZYQCustomMessageBox::information(this, tr("Saving the project file failed."), tr("Prompt"), 1);
    // With the path empty, the next SaveProject asks for a file name again.
    COMMONINTERFACE::SetProjectFilePath(QString());
    CheckRecentEntries(QString());
}

void QYvsMainWindow::SaveProjectAs()
{
    if (!m_pCentralWindow)
        return;
    const QString strPath = AskProjectSavePath();
    // A cancelled dialog or a failed write leaves the current path and the recent list unchanged.
    if (strPath.isEmpty() || !m_pCentralWindow->WriteProjectFile(strPath))
        return;
    COMMONINTERFACE::SetProjectFilePath(strPath);
    AddRecentFile(strPath, false);
    CheckRecentEntries(strPath);
    UpdateFileActionsEnabled();
    ShowSavedHint(strPath);
}

// Asks only when the save action is enabled and a project path is set, so a project never saved
// raises no question. Answer 1 saves; after any other answer the caller simply goes on.
void QYvsMainWindow::AskSaveProject()
{
    QAction* pSave = FindActionById(IdSave);
    if (!pSave || !pSave->isEnabled() || COMMONINTERFACE::GetProjectFilePath().isEmpty())
        return;
    if (ZYQCustomMessageBox::ask(this, tr("Save the project file?"), tr("Ask"), 3, QString()) == 1)
        SaveProject();
}

void QYvsMainWindow::ShowSavedHint(QString strPath)
{
    bool bCameraLink = false;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // Stops at the first connected camera of the CameraLink type, since one is enough for the
    // extra remark. A null registry, entry or task counts as no such camera.
    for (int i = 0; pRegistry && i < pRegistry->GetCameraTaskCount() && !bCameraLink; ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        bCameraLink = pTask && pTask->IsConnected() && pEntry->GetDeviceType() == kCameraLinkDevice;
    }
    const QString strMessage = tr("Saved.") + (bCameraLink ? tr("(Not include the CameraLink cameras)") : QString());
    ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
    hint.SetMsgText(strMessage, strPath, false);
    hint.exec();
}

void QYvsMainWindow::WaitForDeviceList()
{
    if (!m_pCentralWindow || m_pCentralWindow->hasEnumeratedOnce())
        return;
    // A panel without a device tree never enumerates: there is nothing to wait for.
    QDevListWidget* pDevList = m_pCentralWindow->devListWidget();
    if (!pDevList || !pDevList->deviceTree())
        return;
    ZYQCustomLoadingDialog::showLoading(
        tr("Searching for the camera in the same subnet with the computer..."), kLoadingId);
    // Keeps handling events, up to 50 ms a pass, so that the enumeration can finish and the dialog
    // stays drawn. Handlers run in between, hence the pointer is tested on each pass.
    while (m_pCentralWindow && !m_pCentralWindow->hasEnumeratedOnce())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ZYQCustomLoadingDialog::hideLoading(kLoadingId);
}

// Puts a path into the menu, the action map and the ordered list together; the three must stay in
// step. bAppend is true while the stored file is read, which keeps its order, and false for a path
// just used, which goes first.
void QYvsMainWindow::AddRecentFile(QString strPath, bool bAppend)
{
    if (!m_pRecentMenu || !m_pActionGroup || strPath.isEmpty())
        return;
    // A known path gets no second action. Appending leaves it where it is; otherwise the action
    // moves to the top: A, B, C becomes C, A, B when C is used.
    if (QAction* pAction = m_recentActions.value(strPath)) {
        if (bAppend)
            return;
        const QList<QAction*> actions = m_pRecentMenu->actions();
        m_pRecentMenu->removeAction(pAction);
        // The first action is looked up again after the removal. If none is left, value(0) is null
        // and insertAction appends.
        m_pRecentMenu->insertAction(actions.isEmpty() ? nullptr : m_pRecentMenu->actions().value(0), pAction);
        m_recentFiles.removeAll(strPath);
        m_recentFiles.prepend(strPath);
        return;
    }
    // Makes room before inserting: with A to E listed, using F drops E and gives F, A, B, C, D.
    if (m_recentFiles.size() >= kMaxRecentFiles)
        RemoveRecentFile(m_recentFiles.last());
    auto* pAction = new QAction(strPath, m_pRecentMenu);
    pAction->setCheckable(true);
    // The entries share this id; the text tells them apart.
    pAction->setData(int(IdRecent));
    m_pActionGroup->addAction(pAction);
    m_recentActions.insert(strPath, pAction);
    if (bAppend) {
        m_pRecentMenu->addAction(pAction);
        m_recentFiles.append(strPath);
    } else {
        m_pRecentMenu->insertAction(m_pRecentMenu->actions().value(0), pAction);
        m_recentFiles.prepend(strPath);
    }
}

// Takes the path by value on purpose: AddRecentFile passes m_recentFiles.last(), an element that
// removeAll destroys here.
void QYvsMainWindow::RemoveRecentFile(QString strPath)
{
    if (!m_recentFiles.contains(strPath) || !m_recentActions.contains(strPath))
        return;
    m_recentFiles.removeAll(strPath);
    // Taken out of the map, the group and the menu before it is deleted, so none of them keeps a
    // dead pointer.
    QAction* pAction = m_recentActions.take(strPath);
    if (m_pActionGroup)
        m_pActionGroup->removeAction(pAction);
    if (m_pRecentMenu)
        m_pRecentMenu->removeAction(pAction);
    delete pAction;
}

void QYvsMainWindow::ReadRecentFiles()
{
    // Set even if the file can't be opened, so that WriteRecentFiles may create it on a first run.
    m_bRecentFileRead = true;
    QFile file(recentFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        QString strLine = stream.readLine();
        strLine.remove(QLatin1Char('\r'));
        // An empty line ends the list; whatever follows it is ignored.
        if (strLine.isEmpty())
            break;
        AddRecentFile(QDir::toNativeSeparators(strLine), true);
    }
}

void QYvsMainWindow::WriteRecentFiles()
{
    // Until the stored list has been read, writing would replace it with an incomplete one.
    if (!m_bRecentFileRead)
        return;
    // QSaveFile does not create folders, so a missing one is made first.
    QDir().mkpath(QFileInfo(recentFilePath()).absolutePath());
    // Whole or not at all: a full disk keeps the list that was there.
    QSaveFile file(recentFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    for (const QString& strPath : qAsConst(m_recentFiles))
        stream << strPath << "\r\n";
    // The stream buffers its text; it must reach the file before the status is tested and commit()
    // replaces the old list. Without a commit the old file stays.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit())
        qWarning("%s could not be written: %s", qUtf8Printable(recentFilePath()), qUtf8Printable(file.errorString()));
}

// Marks the entry whose path equals strPath and unmarks the others. An empty path unmarks them
// all, as AddRecentFile accepts no empty key.
void QYvsMainWindow::CheckRecentEntries(QString strPath)
{
    for (auto it = m_recentActions.cbegin(); it != m_recentActions.cend(); ++it)
        it.value()->setChecked(it.key() == strPath);
}

// One argument is a project path; two are a switch and its value. Other counts are logged and
// otherwise ignored.
void QYvsMainWindow::SetMainFunctionInput(int argc, char* argv[])
{
    for (int i = 0; i < argc; ++i)
        YVS_LOG_DEBUG(YVSInterface::char2QStringLocale(argv[i]));
    QString strProject;
    if (argc == 2) {
        strProject = YVSInterface::char2QStringLocale(argv[1]).trimmed();
    } else if (argc == 3) {
        const QString strSwitch = YVSInterface::char2QStringLocale(argv[1]).trimmed();
        const QString strValue = YVSInterface::char2QStringLocale(argv[2]).trimmed();
        // The switch ignores case: "/sn 123" gives kind 2 and the key "123". An unknown switch
        // gives -1 and is then compared with /ycfg.
        const int nKind = strSwitch.compare(QLatin1String("/SN"), Qt::CaseInsensitive) == 0 ? 2
            : strSwitch.compare(QLatin1String("/Mac"), Qt::CaseInsensitive) == 0            ? 1
            : strSwitch.compare(QLatin1String("/IP"), Qt::CaseInsensitive) == 0             ? 0
                                                                                            : -1;
        if (nKind >= 0 && m_pCentralWindow) {
            WaitForDeviceList();
            m_pCentralWindow->openCameraByKey(nKind, strValue);
        } else if (strSwitch.compare(QLatin1String("/ycfg"), Qt::CaseInsensitive) == 0) {
            strProject = strValue;
        }
    }
    // The suffix test is case-sensitive, and the file must exist. An empty strProject fails here,
    // so the camera switches end without opening a project.
    if (strProject.endsWith(QLatin1String(kProjectSuffix)) && QFileInfo(strProject).isFile())
        OpenProject(strProject);
}
