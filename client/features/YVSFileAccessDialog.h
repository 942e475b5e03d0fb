#ifndef YVSFILEACCESSDIALOG_H
#define YVSFILEACCESSDIALOG_H

#include "CTreeEnumationItemValue.h"
#include "IYVSListen.h"
#include "ZYQCustomMainWindow.h"

#include <QString>

class QTimer;
class YVSFileAccessThread;
class YVSProgressDialog;
class ZYQCustomComboBox;

// Copies whole files between the PC (".yfa") and the camera's file store, one
// FileSelector entry at a time.
class YVSFileAccessDialog : public ZYQCustomMainWindow, public IYVSListen
{
    Q_OBJECT
public:
    explicit YVSFileAccessDialog(int nCameraId, QWidget* parent = nullptr);
    ~YVSFileAccessDialog() override;

    void onFeaturePageRemoved(int nCameraId) override;

    void onExport();
    void onImport();
    bool initFileSelector();
    void showProgressDialog(bool bImport);

    // The entry whose display text is strDisplay; of several, the name that sorts first.
    static QString deviceFileName(const CTreeEnumationItemValue& selector, const QString& strDisplay);

    ZYQCustomComboBox* fileCombo() const { return m_pFileCombo; }
    YVSProgressDialog* progressDialog() const { return m_pProgressDialog; }
    QTimer* progressTimer() const { return m_pProgressTimer; }
    YVSFileAccessThread* worker() const { return m_pWorker; }

public slots:
    void onButtonCliked(int nIndex);
    void onEndThread(int nThreadType, bool bResult, QString strError);
    void updateProgress();

private:
    void startTransfer(int nThreadType, bool bImport);

    const int m_nCameraId;
    QTimer* m_pProgressTimer = nullptr;
    ZYQCustomComboBox* m_pFileCombo = nullptr;
    YVSFileAccessThread* m_pWorker = nullptr;
    QString m_strLocalFile;
    YVSProgressDialog* m_pProgressDialog = nullptr;
};

#endif // YVSFILEACCESSDIALOG_H
