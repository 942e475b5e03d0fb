#pragma once
// The host checks: every operation fills the result record it is handed and never
// raises an error; a failing system call shows as status false or a missing entry.
// One thread at a time uses a detector.

#include "StructNicDetectInfo.h"

#include <QDirIterator>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CDetectInfo;
class CJumboPacketDetectInfo;
class CNetworkSpeedDetectInfo;
class CSystemDetectInfo;
class CUSBControllerDriverInfo;
class CUsbBasicDetectInfo;
class QLibrary;

class HostDetector
{
public:
    // Fills the link part of a record (description, speed, counter, interval);
    // false when the adapter is not connected.
    using LinkReader = std::function<bool(const QString& adapterName, StructNicDetectInfo* info)>;
    // Fills jumbo, driver version and transmit buffers from the adapter's key; returns jumboOk.
    using RegistryReader = std::function<int(const QString& driverKey, StructNicDetectInfo* info)>;

    HostDetector();
    ~HostDetector();

    HostDetector(const HostDetector&) = delete;
    HostDetector& operator=(const HostDetector&) = delete;

    void unloadNicCfgLib();

    // ---- network adapters
    QVector<StructNicDetectInfo> adapterList();
    // Appends the connected adapters of one enumerator ("PCI", "USB"); empty readers
    // mean the detector's own.
    void collectAdapters(const QString& enumerator, const LinkReader& linkReader = LinkReader(),
        const RegistryReader& registryReader = RegistryReader());
    bool readAdapterLink(const QString& adapterName, StructNicDetectInfo* info);
    int readAdapterRegistry(const QString& driverKey, StructNicDetectInfo* info);
    static bool isPhysicalAdapter(const QString& adapterName);
    void detectNetworkSpeed(CNetworkSpeedDetectInfo* info);
    void detectJumboPacket(CJumboPacketDetectInfo* info);

    // ---- USB controllers (through the NIC library)
    void createUsbRootItem(CUsbBasicDetectInfo* info);
    void readUsbControllerDriverInfo(CUSBControllerDriverInfo* info, void** rootItem = nullptr);
    // Where the NIC library is loaded from; empty means the program's own folder.
    static void setNicCfgLibPath(const QString& path);
    static QString nicCfgLibPath();

    // ---- drivers and host facts
    bool isGevFilterDriverInstalled();
    bool isUsb3DriverInstalled();
    bool detectFirewall(CDetectInfo* info);
    void detectSystemInfo(CSystemDetectInfo* info);
    QStringList findFileFolders(const QString& folder, const QStringList& patterns, QDirIterator::IteratorFlags flags);
    QString runtimeFolder();
    // Runs a program (never a shell) and returns its standard output; empty when it
    // does not end within the limit (it is then killed) or when wait is false.
    QString runCommand(const QString& program, const QStringList& arguments, bool wait, int timeoutMs = 30000);

    QVector<StructNicDetectInfo> adapters;
    QMap<QString, QString> jumboPropertyNames; // driver key -> jumbo value name found
    QLibrary* nicCfgLib = nullptr;

private:
    bool loadNicCfgLib();
    void* buildUsbTree();
    void destroyUsbTree(void* root);
};
