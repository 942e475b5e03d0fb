#ifndef LOCALCONFIG_H
#define LOCALCONFIG_H

#include <QSettings>
#include <QString>
#include <QVariant>

// The suite's settings file, LocalConfig.ini in the program-data folder, which
// the client and every tool read and write, and the keys more than one program
// reads, with the one default they all use. Each access opens the file afresh:
// no program keeps a copy of another's values.
class LocalConfig
{
public:
    static constexpr const char* kEncodingTypeKey = "General/EncodingType";
    // 1: the names in the SDK's records are in the local code page, as the client reads them.
    static constexpr int kDefaultEncodingType = 1;

    static QString filePath();
    // The file in INI form, written back when the object goes.
    static QSettings open();

    static int encodingType();
    static int intValue(const QString& key, int defaultValue);
    static QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    static void setValue(const QString& key, const QVariant& value);
};

#endif // LOCALCONFIG_H
