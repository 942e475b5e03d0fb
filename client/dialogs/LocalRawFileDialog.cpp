/*
 * Connects QLocalTask's raw file question to a modal QLocalRawCfg dialog.
 */
#include "LocalRawFileDialog.h"

#include "QLocalRawCfg.h"
#include "QLocalTask.h"

#include <QPointer>

void InstallLocalRawFileDialog(QWidget* pMainWindow)
{
    // The stored callback can outlive the window; the QPointer then reads null and the dialog
    // opens without a parent.
    QPointer<QWidget> mainWindow(pMainWindow);
    QLocalTask::SetRawFileInfoDialog([mainWindow](const QString& strOldPath, QString& strNewPath) {
        QLocalRawCfg dialog(mainWindow.data());
        if (dialog.exec() != 1)
            return false;
        strNewPath = dialog.newFileName(strOldPath);
        return true;
    });
}
