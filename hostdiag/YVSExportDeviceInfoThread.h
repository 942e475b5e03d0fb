#pragma once
// The diagnostic bundle: a folder of text files and log copies describing the PC and
// every camera of the device list. The worker reports; the window shows.

#include "StructBundleCamera.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

class HostDetector;
class QTextStream;
class QTreeWidget;

class YVSExportDeviceInfoThread : public QThread
{
    Q_OBJECT

public:
    // Copies the camera items of the device list, on the GUI thread.
    using ItemReader = std::function<QList<StructBundleCamera>()>;

    YVSExportDeviceInfoThread(QTreeWidget* deviceTree, QObject* parent = nullptr);
    ~YVSExportDeviceInfoThread() override;

    void setItemReader(const ItemReader& reader);
    // Starts the export into a new folder below the chosen one (the window asks for it);
    // an empty one (a cancelled dialog) does nothing, nor does a start while one runs.
    void startExport(const QString& chosen);
    QString savePath() const;

    // Numbers as a file shows them.
    static QString formatEnvValue(const QString& value);
    static QString usageText(qint64 octetsBefore, qint64 octetsAfter, int speedMbps, int ms);

signals:
    void SigEndExport(QString& strMsg, QString& strPath);
    void SigExportRefused(QString strMsg);
    void SigExportStarted();

public slots:
    void onEndThread();

protected:
    void run() override;

private:
    void exportLogs();
    void exportNicInfo();
    void exportUsbControllerInfo();
    void exportSystemInfo();
    void exportEnvironment();
    void exportDriverStatus();
    void exportCameras();
    void exportCameraInfo(const StructBundleCamera& camera, const QString& folder, int number);
    void exportCameraParameters(QTextStream& out, const YV_CC_DEVICE_INFO& devInfo);
    bool copyFolder(const QString& source, const QString& destination, bool overwrite);
    // Writes a whole file or none; false when it could not be written.
    bool writeFile(const QString& path, const QString& text);
    bool makeFolder(const QString& path);
    QString section(const char* pattern, const char* name) const;

    QString m_savePath;
    QTreeWidget* m_deviceTree = nullptr;
    HostDetector* m_detector = nullptr;
    ItemReader m_itemReader;
    QList<StructBundleCamera> m_cameras;
    bool m_failed = false;
};
