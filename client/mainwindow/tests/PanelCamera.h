// A camera as the real device list panel lists it, for tests that open cameras
// through the panel's own records.
#ifndef PANELCAMERA_H
#define PANELCAMERA_H

#include "QDevListWidget.h"
#include "TestCameras.h"

#include <QDeadlineTimer>
#include <QString>
#include <QTest>

class PanelCamera
{
public:
    // The panel's id of the GigE camera with that serial number once its scan
    // lists it; -1 after the wait.
    static long waitForId(QDevListWidget* pPanel, const QString& strSerial, int nTimeoutMs = 20000)
    {
        const QDeadlineTimer deadline(nTimeoutMs);
        for (;;) {
            const long lId = pPanel ? pPanel->findCameraId(2, strSerial) : -1;
            if (lId >= 0 || deadline.hasExpired())
                return lId;
            QTest::qWait(50);
        }
    }
    // Enumerated once it answers: each enumeration waits out the discovery.
    static QString virtualSerial()
    {
        static QString serial;
        if (serial.isEmpty())
            serial = QString::fromLatin1(TestCameras::virtualCamera().SpecialInfo.stGigEInfo.chSerialNumber);
        return serial;
    }
    static long waitForVirtual(QDevListWidget* pPanel) { return waitForId(pPanel, virtualSerial()); }
};

#endif // PANELCAMERA_H
