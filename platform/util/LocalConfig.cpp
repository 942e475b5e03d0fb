#include "LocalConfig.h"

#include "YVSInterface.h"

QString LocalConfig::filePath()
{
    return YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini");
}

QSettings LocalConfig::open()
{
    return QSettings(filePath(), QSettings::IniFormat);
}

int LocalConfig::encodingType()
{
    return intValue(QLatin1String(kEncodingTypeKey), kDefaultEncodingType);
}

int LocalConfig::intValue(const QString& key, int defaultValue)
{
    return open().value(key, defaultValue).toInt();
}

QVariant LocalConfig::value(const QString& key, const QVariant& defaultValue)
{
    return open().value(key, defaultValue);
}

void LocalConfig::setValue(const QString& key, const QVariant& value)
{
    QSettings settings = open();
    settings.setValue(key, value);
    settings.sync();
}
