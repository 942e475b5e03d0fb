// Runs forceip_fake_camera (from the tests' folder) at the camera end of a
// NetnsPair: a GigE Vision fake camera with a MAC of its own that takes
// FORCEIP as a device does. The caller enumerates from the host end, whose
// reverse-path filter goes off here (a camera outside the subnet answers from
// an address the host has no route to).
#ifndef FORCEIPFAKECAMERA_H
#define FORCEIPFAKECAMERA_H

#include "FakeGvCamera.h"
#include "PeerProcess.h"
#include "YVCameraControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <signal.h>

class ForceIpFakeCamera
{
public:
    struct Setup {
        QString address; // added to the camera end's veth0 when it is not there
        QString serial = "FORCEIP01";
        QString mac = "00:A1:B2:C3:D4:E5";
        unsigned config = 0x5; // YV_IP_CURRENT_* bits
        unsigned capability = 0x7;
        QString mask = "255.255.255.0";
        QString gateway = "0.0.0.0";
        QString persistent; // "address/mask/gateway", empty for zeros
        QString user; // device user ID, empty for the fake's own
        QString link = "veth0"; // the camera end's link: veth2 on a NetnsPair's second link
        QString hostNet = "10.213.7.0/24"; // the host end's subnet on that link
    };

    ~ForceIpFakeCamera() { stop(); }

    static QString program() { return QCoreApplication::applicationDirPath() + "/forceip_fake_camera"; }

    // The host end as a camera outside its subnet needs it, on each of its links.
    static bool prepareHost(const QString& hostNs, QString* why, const QStringList& links = {"veth1"})
    {
        QStringList args{"netns", "exec", hostNs, "sysctl", "-q", "-w", "net.ipv4.conf.all.rp_filter=0",
            "net.ipv4.conf.default.rp_filter=0"};
        for (const QString& link : links)
            args << QString("net.ipv4.conf.%1.rp_filter=0").arg(link);
        QProcess sysctl;
        sysctl.setProcessChannelMode(QProcess::MergedChannels);
        sysctl.start("ip", args);
        if (sysctl.waitForFinished(10000) && sysctl.exitStatus() == QProcess::NormalExit && sysctl.exitCode() == 0)
            return true;
        *why = "sysctl rp_filter: " + QString::fromLocal8Bit(sysctl.readAll());
        return false;
    }

    // Starts the camera in cameraNs and waits until it serves (registers written).
    bool start(const QString& cameraNs, const Setup& setup, QString* why)
    {
        m_setup = setup;
        m_cameraNs = cameraNs;
        // A further address at the camera end, with the link route back to the host's /24.
        m_bOwnAddress = QProcess::execute(
                            "ip", {"-n", cameraNs, "addr", "add", setup.address + "/24", "brd", "+", "dev", setup.link})
            == 0;
        QProcess::execute("ip", {"-n", cameraNs, "route", "replace", setup.hostNet, "dev", setup.link});
        QStringList args{"netns", "exec", cameraNs, program(), "--address", setup.address, "--serial", setup.serial,
            "--mac", setup.mac, "--xml", FakeGvCamera::xmlPath(), "--config", QString::number(setup.config),
            "--capability", QString::number(setup.capability), "--mask", setup.mask, "--gateway", setup.gateway,
            "--record", m_dir.filePath("forceip.txt"), "--interface", setup.link, "--host-net", setup.hostNet};
        if (!setup.persistent.isEmpty())
            args << "--persistent" << setup.persistent;
        if (!setup.user.isEmpty())
            args << "--user" << setup.user;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("ip", args);
        if (!m_process.waitForStarted(5000)) {
            *why = "forceip_fake_camera did not start: " + m_process.errorString();
            return false;
        }
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (m_process.canReadLine() && m_process.readLine().startsWith("READY"))
                return true;
            if (m_process.state() != QProcess::Running) {
                *why = "forceip_fake_camera exited: " + QString::fromLocal8Bit(m_process.readAll());
                return false;
            }
            m_process.waitForReadyRead(100);
        }
        *why = "forceip_fake_camera never became ready";
        return false;
    }

    // Waits from the host end until discovery lists the camera at address
    // (any address when empty) and fills info.
    bool waitListed(YV_CC_DEVICE_INFO* info, const QString& address = QString(), int timeoutMs = 15000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            YV_DEVICE_LIST list{};
            if (YV_CC_EnumDevices(YV_GIGE_DEVICE, &list) == YV_OK) {
                for (unsigned i = 0; i < list.nDeviceNum; ++i) {
                    const YV_GIGE_DEVICE_INFO& g = list.pDeviceInfo[i]->SpecialInfo.stGigEInfo;
                    if (QByteArray(g.chSerialNumber, int(strnlen(g.chSerialNumber, 16))) != m_setup.serial.toLatin1())
                        continue;
                    if (!address.isEmpty() && g.nCurrentIp != QHostAddress(address).toIPv4Address())
                        continue;
                    *info = *list.pDeviceInfo[i];
                    return true;
                }
            }
            QThread::msleep(100);
        }
        return false;
    }

    // The persistent address, mask and gateway as the camera at info answers them.
    static bool readPersistent(const YV_CC_DEVICE_INFO& info, uint32_t out[3])
    {
        void* handle = nullptr;
        if (YV_CC_CreateHandle(&handle, &info) != YV_OK)
            return false;
        bool ok = YV_CC_OpenDevice(handle, 1, 0) == YV_OK;
        for (int i = 0; ok && i < 3; ++i) {
            uint8_t word[4] = {};
            ok = YV_CC_ReadMemory(handle, word, 0x064C + 0x10 * i, 4) == YV_OK;
            out[i] = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
        }
        YV_CC_CloseDevice(handle);
        YV_CC_DestroyHandle(handle);
        return ok;
    }

    // The FORCEIPs for this camera's MAC so far, as "address mask gateway".
    QStringList forceIps() const
    {
        QFile f(m_dir.filePath("forceip.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The address it holds at the end, as the last FORCEIP for it left it.
    QString currentAddress() const
    {
        const QStringList moves = forceIps();
        return moves.isEmpty() ? m_setup.address : moves.last().section(' ', 0, 0);
    }

    // Freezes the camera (SIGSTOP) or lets it go on (SIGCONT): this program
    // and the fake camera it runs as its child.
    void freeze(bool bFrozen) const
    {
        const qint64 pid = m_process.processId();
        if (pid <= 0)
            return;
        QFile children(QString("/proc/%1/task/%1/children").arg(pid));
        QList<qint64> pids{pid};
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& child : children.readAll().split(' '))
                if (child.trimmed().toLongLong() > 0)
                    pids << child.trimmed().toLongLong();
        for (qint64 p : pids)
            ::kill(pid_t(p), bFrozen ? SIGSTOP : SIGCONT);
    }

    // A camera that goes away answers no ping any more: its address leaves the camera end.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        const QString address = currentAddress();
        if (m_bOwnAddress || address != m_setup.address)
            QProcess::execute("ip", {"-n", m_cameraNs, "addr", "del", address, "dev", m_setup.link});
    }

private:
    Setup m_setup;
    QString m_cameraNs;
    bool m_bOwnAddress = false;
    QTemporaryDir m_dir;
    PeerProcess m_process;
};

#endif // FORCEIPFAKECAMERA_H
