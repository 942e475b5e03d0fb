/*
 * Exports one camera's features to a file, or imports them from one, on a thread of its own. The
 * caller sets the parameters, then starts the thread; run() picks the path by the stored type.
 * Both paths open the device, build the feature tables from the camera's own description, let
 * m_engine do the transfer through m_access, then close the device and send the end signal.
 * Failures go out through fail() before that end signal, so a listener knows the outcome when the
 * end arrives.
 */
#include "QOperateThread.h"

#include "BatchDeviceTable.h"
#include "CameraDescription.h"
#include "FeatureStreamFile.h"
#include "FeatureTables.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QOperateThread::QOperateThread(QObject* parent)
    : QThread(parent)
{
    // A file never lacks a feature the camera could not be asked for.
    m_engine.setStrictExport(true);
}

QOperateThread::~QOperateThread()
{
    // Destroying a QThread that still runs is fatal in Qt, and run() uses the members, so they
    // must outlive it.
    wait();
}

void QOperateThread::SetExportParam(const StructDeviceInfo& info, const QString& strFolder)
{
    // Call this before start(): run() reads these fields without a lock. m_strFilePath holds a
    // folder for an export, but the file itself for an import.
    m_nThreadType = kExport;
    m_stDeviceInfo = info;
    m_strFilePath = strFolder;
}

void QOperateThread::SetImportParam(const StructDeviceInfo& info, const QString& strFile)
{
    m_nThreadType = kImport;
    m_stDeviceInfo = info;
    m_strFilePath = strFile;
}

QString QOperateThread::fileNameFor(const StructDeviceInfo& info)
{
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    QString model = names.strModel;
    QString serial = names.strSerial;
    // The parts come from the camera: none may reach another folder.
    if (!model.isEmpty())
        YVSInterface::RemoveIllegalChar(model);
    if (!serial.isEmpty())
        YVSInterface::RemoveIllegalChar(serial);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the model text is not
    // replaced again. Model "A1" with serial "123" gives "A1_123.yfs"; with both empty the name is
    // "_.yfs".
    return QStringLiteral("%1_%2.yfs").arg(model, serial);
}

void QOperateThread::run()
{
    // Emitted from the worker thread, so a receiver living in the window's thread gets it queued
    // under Qt's automatic connection. A type that is neither import nor export sends this signal
    // and no end signal.
    emit SigBeginThread(m_stDeviceInfo.nCameraID, m_nThreadType);
    if (m_nThreadType == kImport)
        FeatureXmlImport();
    else if (m_nThreadType == kExport)
        FeatureXmlExport();
}

bool QOperateThread::OpenDevice()
{
    // A failed creation leaves the handle null, which CloseDevice takes as nothing to release.
    if (YV_CC_CreateHandle(&m_hDevHandle, &m_stDeviceInfo.stDevInfo) != YV_OK) {
        m_hDevHandle = nullptr;
        return false;
    }
    m_access.setHandle(m_hDevHandle);
    // When only this step fails, the created handle stays in m_hDevHandle. Callers must therefore
    // run CloseDevice after a false result too, or the handle leaks.
    return YV_CC_OpenDevice(m_hDevHandle, 1, 0) == YV_OK;
}

void QOperateThread::CloseDevice()
{
    // The null test makes a second call harmless. Below it the order matters: close, destroy, then
    // clear both copies of the handle so that m_access keeps no dead one.
    if (!m_hDevHandle)
        return;
    YV_CC_CloseDevice(m_hDevHandle);
    YV_CC_DestroyHandle(m_hDevHandle);
    m_hDevHandle = nullptr;
    m_access.setHandle(nullptr);
}

void QOperateThread::EndOperate()
{
    // For an export, m_strFilePath "/data" and the name "A1_123.yfs" give "/data/A1_123.yfs".
    emit SigEndThread(m_stDeviceInfo.nCameraID, m_nThreadType,
        QStringLiteral("%1/%2").arg(m_strFilePath, fileNameFor(m_stDeviceInfo)));
}

void QOperateThread::fail(const char* text, const QString& detail)
{
    // The log keeps the source text while the signal carries its translation. Texts passed in must
    // be marked with QT_TRANSLATE_NOOP under the QOperateThread context, or tr() finds no
    // translation for them.
    QString logged = QString::fromLatin1(text);
    QString shown = tr(text);
    if (logged.contains(QLatin1String("%1"))) {
        logged = logged.arg(detail);
        shown = shown.arg(detail);
    }
    YVS_LOG_CRITICAL(BatchDeviceTable::logLine(m_stDeviceInfo, logged));
    emit SigThreadInfo(m_stDeviceInfo.nCameraID, shown, true);
}

bool QOperateThread::GenerateFeatureXmlMap()
{
    const CameraDescription description = CameraDescription::fetch(m_hDevHandle);
    if (description.outOfMemory()) {
        YVS_LOG_CRITICAL(QStringLiteral("CAMEAR_CREAT_BUF_FAILED"));
        return false;
    }
    // A camera that gives no description, or one beyond reason, has no features to walk.
    if (!description.parsed()) {
        YVS_LOG_CRITICAL(QStringLiteral("Load xml failed."));
        return false;
    }
    m_docGenICam = description.document();
    // The engine gets its tables here, so this must succeed, on an open device, before export_xml
    // or import_feature_xml runs.
    m_engine.setTables(FeatureTables::fromDocument(m_docGenICam));
    return true;
}

void QOperateThread::FeatureXmlExport()
{
    if (!OpenDevice()) {
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to export features.Failed to open device."));
        CloseDevice();
        EndOperate();
        return;
    }
    if (!GenerateFeatureXmlMap() || !export_xml())
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to save feature.%1"));
    CloseDevice();
    EndOperate();
}

bool QOperateThread::export_xml()
{
    const int layer = m_stDeviceInfo.transportLayer();
    QString document;
    if (!m_engine.exportDocument(m_access, layer == YV_GIGE_DEVICE, BatchDeviceTable::deviceNames(m_stDeviceInfo).strModel,
            FeatureStreamEngine::transportKey(layer), &document))
        return false;

    // Reached only once the whole document is in memory, so a failed camera read touches no file.
    const QDir folder(m_strFilePath);
    const QString name = fileNameFor(m_stDeviceInfo);
    const QFileInfo target(folder.filePath(name));
    // The file goes straight into the chosen folder, nowhere else.
    const bool inFolder = target.fileName() == name && name != QLatin1String(".") && name != QLatin1String("..")
        && QDir::cleanPath(target.absolutePath()) == QDir::cleanPath(folder.absolutePath());
    // QSaveFile writes to a temporary file and puts it under the target name only in commit().
    // Constructing it touches no disk, so the folder test below still comes in time.
    QSaveFile file(target.absoluteFilePath());
    if (!inFolder || !file.open(QIODevice::WriteOnly)) {
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to export features.Failed to open File."));
        return false;
    }
    // The size checks count UTF-8 bytes, not characters. They hold because the file is opened
    // without the Text flag, which on Windows would lengthen each line end.
    const QByteArray bytes = document.toUtf8();
    // A full disk may take the bytes short without a write error: the size tells.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size() || !file.commit()) {
        // An older file of that name stays as it was.
        file.cancelWriting();
        return false;
    }
    return true;
}

void QOperateThread::FeatureXmlImport()
{
    m_nErrorCode = 0;
    if (!OpenDevice()) {
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features.Failed to open device."));
        CloseDevice();
        EndOperate();
        return;
    }
    QFile file(m_strFilePath);
    // A file that cannot be opened and an empty one both leave the text empty and share one
    // message. The file is read before the camera's description is fetched, so an unreadable one
    // costs no transfer.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    FeatureStreamFile stream;
    if (text.isEmpty()) {
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features.Failed to open xml."));
    } else if (!stream.read(text) || !GenerateFeatureXmlMap()) {
        fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features.Failed to load xml."));
    } else if (!import_feature_xml(stream)) {
        // m_nErrorCode is an int; the cast brings back the unsigned value, even one with the top
        // bit set, so that it matches the engine's codes. Other codes fall to the default, which
        // lists the features the engine reports as failed.
        switch (unsigned(m_nErrorCode)) {
        case FeatureStreamEngine::kIncompatible:
            fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features. Camera models mismatch."));
            break;
        case FeatureStreamEngine::kVersionDiffers:
            fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features. Possible version incompatibility."));
            break;
        case FeatureStreamEngine::kXmlError:
            fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features.Failed to load xml."));
            break;
        default:
            fail(QT_TRANSLATE_NOOP("QOperateThread", "Failed to import features. These features could not be set: %1"),
                m_engine.failedFeatures().join(QStringLiteral(", ")));
            break;
        }
    }
    CloseDevice();
    EndOperate();
}

bool QOperateThread::import_feature_xml(const FeatureStreamFile& stream)
{
    // Clears the code first, so what is read back below belongs to this import. The header check
    // comes before the features are applied: a mismatch ends the import with no feature from the
    // file set.
    m_engine.setCheckCode(0);
    const QString model = BatchDeviceTable::deviceNames(m_stDeviceInfo).strModel;
    bool ok = m_engine.checkHeader(m_access, stream, model);
    if (ok) {
        _YVCC_ENUMVALUE_T scan{};
        // A camera that cannot report DeviceScanType counts as not line scan, and the skip list is
        // chosen on that basis.
        const bool lineScan = m_access.getEnum(QStringLiteral("DeviceScanType"), &scan) && scan.nCurValue == 1;
        ok = m_engine.applyFeatureFile(stream.root(), m_access, false,
            m_stDeviceInfo.transportLayer() == YV_GIGE_DEVICE, FeatureStreamEngine::importSkipList(lineScan));
    }
    // Copied whether or not the import worked, because the caller picks its message from this code
    // after a false result.
    m_nErrorCode = int(m_engine.checkCode());
    return ok;
}
