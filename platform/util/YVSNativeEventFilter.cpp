#include "YVSNativeEventFilter.h"

class YVSNativeEventFilterPrivate
{
public:
    QString name;
};

YVSNativeEventFilter::YVSNativeEventFilter(QWidget* mainWindow) : d(new YVSNativeEventFilterPrivate) {}
YVSNativeEventFilter::YVSNativeEventFilter(QWidget* mainWindow, const QString& serverName)
    : d(new YVSNativeEventFilterPrivate) { d->name = serverName; }
YVSNativeEventFilter::~YVSNativeEventFilter() { delete d; }
bool YVSNativeEventFilter::nativeEventFilter(const QByteArray&, void*, long*) { return false; }
bool YVSNativeEventFilter::isListening() const { return false; }
QString YVSNativeEventFilter::serverName() const { return d->name; }
void YVSNativeEventFilter::deliverMessage(int, qintptr, qintptr) {}
