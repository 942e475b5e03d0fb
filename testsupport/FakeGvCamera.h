// Runs arv-fake-gv-camera-0.8 on 127.0.0.1 with our XML for one test: a real
// GigE Vision device (GVCP and GVSP) on loopback.
#ifndef FAKEGVCAMERA_H
#define FAKEGVCAMERA_H

#include "PeerProcess.h"
#include "YVCameraControl.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>

#include <cstring>
#include <memory>

class FakeGvCamera
{
public:
    ~FakeGvCamera() { stop(); }

    static QString xmlPath()
    {
        return qEnvironmentVariable("TQLV_SOURCE_DIR") + "/platform/camsdk/virtualcam/TQLV_VirtualCamera.xml";
    }

    // Our description with more nodes before its end, written to path, for a
    // camera that has registers ours lacks.
    static bool writeXmlWith(const QString& nodes, const QString& path)
    {
        QFile in(xmlPath());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = in.readAll();
        const int end = text.lastIndexOf("</RegisterDescription>");
        if (end < 0)
            return false;
        text.insert(end, nodes.toUtf8());
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size();
    }

    // Nodes of an integer "OffGridValue" whose word starts two bytes into a
    // register, at 0x8402.
    static QString offGridNodes()
    {
        return QStringLiteral("  <Integer Name=\"OffGridValue\"><pValue>OffGridReg</pValue></Integer>\n"
                              "  <IntReg Name=\"OffGridReg\"><Address>0x8402</Address><Length>4</Length>"
                              "<AccessMode>RW</AccessMode><pPort>Device</pPort><Cachable>NoCache</Cachable>"
                              "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n");
    }

    // Options for the next start: more arguments (such as "-r" for lost
    // packets), another description, or a network namespace to run in (the
    // caller then enumerates from the namespace at the other end).
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }
    void setXml(const QString& path) { m_xml = path; }
    // The fake camera's own built-in description in place of ours.
    void setOwnXml(bool bOwn) { m_bOwnXml = bOwn; }
    // Every register and memory write the camera takes goes to this file, for
    // writes(); set before start.
    void setWriteLog(const QString& path) { m_writeLog = path; }
    // The writes so far, as the camera logged them ("<address> -> <value>").
    QStringList writes() const
    {
        QFile log(m_writeLog);
        QStringList lines;
        if (m_writeLog.isEmpty() || !log.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : log.readAll().split('\n')) {
            for (const char* kind : {"Write register command ", "Write memory command "}) {
                const int at = line.indexOf(kind);
                if (at >= 0)
                    lines << QString::fromLatin1(line.mid(at + int(strlen(kind)))).trimmed();
            }
        }
        return lines;
    }
    void setNamespace(const QString& ns, const QString& address)
    {
        m_namespace = ns;
        m_address = address;
    }

    // Starts the process and waits until enumeration lists it.
    bool start(const QString& serial, YV_CC_DEVICE_INFO* info, QString* why)
    {
        if (!launch(serial, why) || !waitListed({this}, why))
            return false;
        *info = m_info;
        return true;
    }

    // Starts the process only: cameras launched together come up together,
    // and waitListed() then waits for them all.
    bool launch(const QString& serial, QString* why)
    {
        m_serial = serial;
        m_info = YV_CC_DEVICE_INFO{};
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Nobody reads the pipe while a test waits in a camera call: the fake's own debug
        // output would fill it and stop the camera.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("ARV_DEBUG"));
        m_process.setProcessEnvironment(environment);
        QStringList args{"arv-fake-gv-camera-0.8", "-i", m_address, "-s", serial};
        if (!m_bOwnXml)
            args << "-g" << (m_xml.isEmpty() ? xmlPath() : m_xml);
        args << m_arguments;
        if (!m_writeLog.isEmpty()) {
            args << "-d" << "device:2";
            m_process.setStandardOutputFile(m_writeLog);
        }
        if (!m_namespace.isEmpty())
            args = QStringList{"netns", "exec", m_namespace} + args;
        m_process.start(m_namespace.isEmpty() ? args.takeFirst() : QString("ip"), args);
        if (!m_process.waitForStarted(5000)) {
            *why = "arv-fake-gv-camera-0.8 did not start: " + m_process.errorString();
            return false;
        }
        return true;
    }

    // Waits until enumeration lists every launched camera; each enumeration
    // serves them all. info() then holds each one's record.
    static bool waitListed(const QList<FakeGvCamera*>& cameras, QString* why)
    {
        // A discovery sent before a camera has bound its port is never answered
        // and costs a whole enumeration's wait.
        const QDeadlineTimer bound(5000);
        for (FakeGvCamera* camera : cameras)
            while (!camera->portBound() && camera->m_process.state() == QProcess::Running && !bound.hasExpired())
                QThread::msleep(5);
        QList<FakeGvCamera*> waiting = cameras;
        QDeadlineTimer deadline(10000 * cameras.size());
        while (!waiting.isEmpty() && !deadline.hasExpired()) {
            for (FakeGvCamera* camera : waiting) {
                if (camera->m_process.state() != QProcess::Running) {
                    *why = "the fake camera exited (is 127.0.0.1:3956 in use?): "
                        + QString::fromLocal8Bit(camera->m_process.readAll());
                    return false;
                }
            }
            YV_DEVICE_LIST list{};
            if (YV_CC_EnumDevices(YV_GIGE_DEVICE, &list) == YV_OK) {
                for (unsigned i = 0; i < list.nDeviceNum; ++i) {
                    const char* sn = list.pDeviceInfo[i]->SpecialInfo.stGigEInfo.chSerialNumber;
                    const QByteArray listed(sn, int(strnlen(sn, 16)));
                    for (int c = waiting.size() - 1; c >= 0; --c) {
                        if (listed == waiting[c]->m_serial.toLatin1()) {
                            waiting[c]->m_info = *list.pDeviceInfo[i];
                            waiting.removeAt(c);
                        }
                    }
                }
            }
            if (!waiting.isEmpty())
                QThread::msleep(100);
        }
        if (waiting.isEmpty())
            return true;
        *why = "the fake camera " + waiting.first()->m_serial + " never answered a discovery";
        return false;
    }

    // Starts together those of count fakes that do not run, the i-th in ns at
    // addresses[i] as serials[i]; blocks[i] gets each started one's record.
    static bool startMissing(std::unique_ptr<FakeGvCamera>* fakes, int count, const QString& ns,
        const char* const* addresses, const char* const* serials, YV_CC_DEVICE_INFO* blocks, QString* why)
    {
        QList<int> launched;
        QList<FakeGvCamera*> cameras;
        for (int i = 0; i < count; ++i) {
            if (fakes[i])
                continue;
            fakes[i].reset(new FakeGvCamera);
            fakes[i]->setNamespace(ns, QString::fromLatin1(addresses[i]));
            if (!fakes[i]->launch(QString::fromLatin1(serials[i]), why))
                return false;
            launched << i;
            cameras << fakes[i].get();
        }
        if (!waitListed(cameras, why))
            return false;
        for (int i : launched)
            blocks[i] = fakes[i]->info();
        return true;
    }

    // The record enumeration gave the camera at its last start.
    const YV_CC_DEVICE_INFO& info() const { return m_info; }

    // The camera process, for pausing it (SIGSTOP/SIGCONT); 0 when none runs.
    qint64 pid() const { return m_process.processId(); }

    // A hard device loss: no goodbye on the control channel.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                kill();
        }
    }

private:
    // The GVCP port bound at the camera's address, as the process's own network
    // namespace lists its sockets.
    bool portBound() const
    {
        QFile udp(QStringLiteral("/proc/%1/net/udp").arg(m_process.processId()));
        if (!udp.open(QIODevice::ReadOnly))
            return false;
        in_addr a{};
        if (inet_pton(AF_INET, m_address.toLatin1().constData(), &a) != 1)
            return true; // not ours to judge: enumeration tells
        // The kernel prints the address word as it lies in memory.
        return udp.readAll().contains(QString::asprintf("%08X:0F74", a.s_addr).toLatin1());
    }

    PeerProcess m_process;
    QStringList m_arguments;
    QString m_xml;
    QString m_writeLog;
    QString m_serial;
    YV_CC_DEVICE_INFO m_info{};
    bool m_bOwnXml = false;
    QString m_namespace;
    QString m_address = "127.0.0.1";
};

#endif // FAKEGVCAMERA_H
