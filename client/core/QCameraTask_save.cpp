// Automatic saving, the save/record loop, recording and saving the current frame.
#include "QCameraTask.h"

bool QCameraTask::IsRecording()
{
    return false;
}

QString QCameraTask::GetRecordPath()
{
    return QString();
}

int QCameraTask::StopRecord()
{
    return -1;
}

bool QCameraTask::IsAutoSave()
{
    return false;
}

int QCameraTask::SetAutoSave(bool bOn)
{
    return bOn ? -30 : 0;
}

int QCameraTask::GetRecordMode()
{
    return m_nRecordMode;
}

int QCameraTask::StartRecord(QString strPath, int nType)
{
    return -1;
}

unsigned int QCameraTask::GetSavedImageCount() const
{
    return 0;
}

void QCameraTask::GetRecordCounters(FrameBufUsage* pUsage)
{
    if (pUsage)
        *pUsage = FrameBufUsage {0, 0, 0};
}

int QCameraTask::SaveOneImage()
{
    return -1;
}

int QCameraTask::SnapPicture(const QString& strPath, int nSaveType)
{
    return -4;
}

int QCameraTask::SnapRawData(const QString& strPath)
{
    return -4;
}

void QCameraTask::SetRecordMode(int nMode)
{
}

void QCameraTask::SaveRecord()
{
}

int QCameraTask::SaveCurrentFrame(const QString& strPath, int nImageType, bool bTestPermission)
{
    return -24;
}

int QCameraTask::SnapCurrentPicture(const QString& strPath, int nSaveType)
{
    return -4;
}

int QCameraTask::SnapCurrentRawData(const QString& strPath)
{
    return -4;
}

int QCameraTask::RGBExport(const QString& strPath)
{
    return -24;
}

bool QCameraTask::SaveGenICamXml(const QString& strPath)
{
    return false;
}

unsigned int QCameraTask::SaveThreadFunc()
{
    return 0;
}

void QCameraTask::CreateSavePool(unsigned int nFrameSize)
{
}

void QCameraTask::RunSaveSchedule()
{
}

void QCameraTask::SendStopNotify(bool bShowImg, bool bFromRecording, int nErrorCode)
{
}

void QCameraTask::SetDriveRoot(const QString& strPath)
{
}

bool QCameraTask::IsDiskFull(const QString& strPath, quint64 nNeed) const
{
    return false;
}

qint64 QCameraTask::MemoryTextToBytes(const QString& strText)
{
    return -1;
}

int QCameraTask::WritePicture(const unsigned char* pFrame, QMutex& lock, const QString& strPath, int nSaveType)
{
    return -4;
}

int QCameraTask::WriteRawData(const unsigned char* pFrame, QMutex& lock, const QString& strPath)
{
    return -4;
}

int QCameraTask::CheckSavedFile(const QString& strPath, int nWriteResult)
{
    return -25;
}
