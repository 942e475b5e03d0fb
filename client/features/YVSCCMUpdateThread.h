#ifndef YVSCCMUPDATETHREAD_H
#define YVSCCMUPDATETHREAD_H

#include <QThread>

class QSettings;

// The colour-correction editor's load job: opens the camera's list file once
// (through the holder it shares with the editor) and reads the matrix and its
// on/off state into its members, which the editor reads after finished.
class YVSCCMUpdateThread : public QThread
{
    Q_OBJECT
public:
    YVSCCMUpdateThread(int nCameraID, bool bCameraMode, QSettings** ppSettings, QObject* parent = nullptr);

    // The list file's name for a serial number: characters outside [A-Za-z0-9._-] become "_".
    static QString listFileName(const QString& strSerial);
    // The list file's path in that folder; empty when it would lie outside it.
    static QString listFilePath(const QString& strFolder, const QString& strSerial);

    bool m_bCameraMode = false;
    bool m_bEnabled = false;
    int m_nCameraID = -1;
    QSettings** m_ppSettings = nullptr;
    float m_fCameraValues[9] = {};
    int m_nMatrix[9] = {};
    // The path of the file opened; empty while none is.
    QString m_strPath;

protected:
    void run() override;

private:
    void openList(const QString& strSerial);
};

#endif // YVSCCMUPDATETHREAD_H
