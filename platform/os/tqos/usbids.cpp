#include "tqos/usbids.h"

#include "tqos/platform.h"

#include <QFile>

namespace tqos {

namespace {
const char* const kUsbIdsFiles[] = {"/usr/share/misc/usb.ids", "/usr/share/hwdata/usb.ids"};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

QString usbVendorName(quint16 vendorId)
{
    if (vendorId == 0)
        return QString();
    const QByteArray wanted = QByteArray::number(vendorId, 16).rightJustified(4, '0');
    for (const char* file : kUsbIdsFiles) {
        QFile ids(hostPath(QLatin1String(file)));
        if (!ids.open(QIODevice::ReadOnly))
            continue;
        // Vendor lines are "vvvv  Name"; device lines start with a tab and the class
        // lists after the vendors with a letter and a blank.
        while (!ids.atEnd()) {
            const QByteArray line = ids.readLine();
            if (line.size() < 6 || !isHex(line[0]) || !isHex(line[1]) || !isHex(line[2]) || !isHex(line[3])
                || line[4] != ' ')
                continue;
            if (line.left(4).toLower() == wanted)
                return QString::fromUtf8(line.mid(4)).trimmed();
        }
    }
    return QString();
}

} // namespace tqos
