/*
 * Scans the pci.ids files line by line, using the indentation to tell vendors, devices and
 * subsystems apart. The first file that knows the vendor settles the answer; a file that cannot be
 * opened or lacks the vendor passes the search on to the next.
 */
#include "tqos/pciids_p.h"

#include "tqos/platform.h"

#include <QFile>

namespace tqos {

namespace {
const char* const kPciIdsFiles[] = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
}

QString pciIdsName(const QString& vendorId, const QString& deviceId)
{
    for (const char* file : kPciIdsFiles) {
        QFile ids(hostPath(QLatin1String(file)));
        if (!ids.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString vendor;
        bool inVendor = false;
        while (!ids.atEnd()) {
            const QByteArray raw = ids.readLine();
            if (raw.startsWith('#') || raw.trimmed().isEmpty())
                continue;
            // Subsystem lines must go first, since they would also pass the single-tab test below.
            if (raw.startsWith("\t\t"))
                continue;
            if (raw.startsWith('\t')) {
                // For "\t1533  I210" the id is characters 1 to 4 and the name is what follows,
                // trimmed. Only the file's side is lower-cased.
                if (inVendor && raw.mid(1, 4).toLower() == deviceId.toLatin1())
                    return vendor + QLatin1Char(' ') + QString::fromUtf8(raw.mid(5)).trimmed();
                continue;
            }
            if (inVendor)
                break; // the vendor's devices are over
            if (raw.left(4).toLower() == vendorId.toLatin1()) {
                inVendor = true;
                vendor = QString::fromUtf8(raw.mid(4)).trimmed();
            }
        }
        if (inVendor)
            return vendor;
    }
    return QString();
}

} // namespace tqos
