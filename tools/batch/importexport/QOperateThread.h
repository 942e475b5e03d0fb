#ifndef QOPERATETHREAD_H
#define QOPERATETHREAD_H

#include "FeatureStreamEngine.h"
#include "SdkHandleNodeAccess.h"
#include "StructDeviceInfo.h"

#include <QDomDocument>
#include <QString>
#include <QThread>

class FeatureStreamFile;

// One camera's import or export run: opens the camera on a handle of its own,
// writes its features into "<model>_<serial>.yfs" in a folder or sets them
// from a chosen file, closes the camera and reports by its three signals.
class QOperateThread : public QThread
{
    Q_OBJECT
public:
    static const unsigned int kImport = 2;
    static const unsigned int kExport = 3;

    explicit QOperateThread(QObject* parent = nullptr);
    // Waits for a run to end; never cuts one off.
    ~QOperateThread() override;

    void SetExportParam(const StructDeviceInfo& info, const QString& strFolder);
    void SetImportParam(const StructDeviceInfo& info, const QString& strFile);
    unsigned int threadType() const { return m_nThreadType; }
    int errorCode() const { return m_nErrorCode; }
    const FeatureStreamEngine& engine() const { return m_engine; }

    // "<model>_<serial>.yfs" of the record, the camera's parts cleaned of
    // characters no file name may hold.
    static QString fileNameFor(const StructDeviceInfo& info);

signals:
    void SigBeginThread(long nDeviceID, unsigned int nThreadType);
    void SigEndThread(long nDeviceID, unsigned int nThreadType, QString strFilePath);
    void SigThreadInfo(long nDeviceID, QString strMsg, bool bFailed);

protected:
    void run() override;

private:
    bool OpenDevice();
    void CloseDevice();
    void EndOperate();
    void FeatureXmlExport();
    void FeatureXmlImport();
    // Reads the camera's description and builds the engine's tables from it.
    bool GenerateFeatureXmlMap();
    bool export_xml();
    bool import_feature_xml(const FeatureStreamFile& stream);
    // Shows the failure in the camera's row and logs it with the camera's names;
    // a text with %1 takes detail there.
    void fail(const char* text, const QString& detail = QString());

    unsigned int m_nThreadType = kImport;
    StructDeviceInfo m_stDeviceInfo;
    QString m_strFilePath;
    void* m_hDevHandle = nullptr;
    QDomDocument m_docGenICam;
    FeatureStreamEngine m_engine;
    SdkHandleNodeAccess m_access;
    int m_nErrorCode = 0;
};

#endif // QOPERATETHREAD_H
