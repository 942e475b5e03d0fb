#pragma once
// The diagnostic tests' fixtures: files of a sysroot tree, adapters of the simulated
// store, and the settings that point the host layer at both.

#include <tqos/simstore.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

namespace diagfixture {

inline const QString kClass = QStringLiteral("{4D36E972-E325-11CE-BFC1-08002BE10318}");
inline const QString kClassRoot = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\");

inline void write(const QString& path, const QByteArray& data, QFile::Permissions perms = QFile::Permissions(0x6644))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    QVERIFY(f.setPermissions(perms));
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString simKey(int index)
{
    return kClassRoot + QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
}

// A connected physical adapter of the store: its IP stack entry, its PCI device and
// its class key (with a jumbo value when one is given).
inline void simAdapter(const QString& name, int index, int speed = 1000, const QString& jumbo = QString(),
    const QString& description = QString())
{
    using tqos::SimStore;
    using tqos::SimValue;
    const QString desc = description.isEmpty() ? QStringLiteral("NIC ") + name : description;
    const QString adapter = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\") + name;
    QVERIFY(SimStore::writeValue(adapter, "Description", SimValue::fromString(desc)));
    QVERIFY(SimStore::writeValue(adapter, "Index", SimValue::fromDword(quint32(index))));
    QVERIFY(SimStore::writeValue(adapter, "Speed", SimValue::fromDword(quint32(speed))));
    QVERIFY(SimStore::writeValue(adapter, "OperStatus", SimValue::fromDword(5)));
    const QString key = QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
    const QString device = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\PCI\\DEV_%1\\1").arg(index);
    QVERIFY(SimStore::writeValue(device, "ClassGUID", SimValue::fromString(kClass)));
    QVERIFY(SimStore::writeValue(device, "FriendlyName", SimValue::fromString(desc)));
    QVERIFY(SimStore::writeValue(device, "DeviceDesc", SimValue::fromString(desc)));
    QVERIFY(SimStore::writeValue(device, "Driver", SimValue::fromString(key)));
    QVERIFY(SimStore::writeValue(simKey(index), "NetCfgInstanceId", SimValue::fromString(name)));
    QVERIFY(SimStore::writeValue(simKey(index), "Characteristics", SimValue::fromDword(0x4)));
    if (!jumbo.isEmpty())
        QVERIFY(SimStore::writeValue(simKey(index), "*JumboPacket", SimValue::fromString(jumbo)));
}

// Points the host layer of this process at root: TQLV_ROOT, a sysroot below it, the
// simulated adapter store and firewall, and the programs' runtime folder.
inline QProcessEnvironment useFixtureRoot(const QString& root)
{
    QProcessEnvironment env;
    env.insert("TQLV_ROOT", root);
    env.insert("TQLV_SYSROOT", root + "/sys");
    env.insert("TQLV_SIMROOT", root + "/Sim");
    env.insert("TQLV_PLATFORM_ADAPTERS", "sim");
    env.insert("TQLV_PLATFORM_FIREWALL", "sim");
    env.insert("TQLV_RUNTIME_DIR", root + "/run");
    QDir().mkpath(root + "/run");
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(root + "/sys/usr/lib");
    for (const QString& name : env.keys())
        qputenv(name.toLatin1().constData(), env.value(name).toUtf8());
    return env;
}

} // namespace diagfixture
