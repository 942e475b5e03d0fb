#include "DITUpdateStatusThread.h"

#include <GevFilterDriver.h>
#include <tqos/hostreadiness.h>

DITUpdateStatusThread::DITUpdateStatusThread(QObject* parent)
    : QThread(parent)
{
}

DITUpdateStatusThread::~DITUpdateStatusThread()
{
    quit();
    wait();
}

void DITUpdateStatusThread::setInfPath(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_infPath = path;
}

QString DITUpdateStatusThread::infPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_infPath;
}

void DITUpdateStatusThread::run()
{
    // GigE Vision: the receive path is tuned. USB3 Vision: the suite's udev rules and the
    // usbfs limit are in place on the host; the runtime's own copy of the rules counts for nothing.
    const bool gige = GevFilterIsInstalled() == 0;
    const bool usb = tqos::u3vDriverInstalled();
    emit SigUpdateStaus(gige, usb);
}
