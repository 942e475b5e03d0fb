#ifndef LOCALRAWFILEDIALOG_H
#define LOCALRAWFILEDIALOG_H

class QWidget;

// Makes every local task ask through QLocalRawCfg, parented to the main window,
// when a raw file's name does not describe it. The program calls it once at start;
// the engine cannot link the dialogs, which build on it.
void InstallLocalRawFileDialog(QWidget* pMainWindow);

#endif // LOCALRAWFILEDIALOG_H
