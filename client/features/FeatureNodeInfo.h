#ifndef FEATURENODEINFO_H
#define FEATURENODEINFO_H

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>

// The static texts of one GenICam node that the reader threads need, copied out
// of the document on the GUI thread: QtXml's DOM must not be read from a worker.
struct FeatureEntryInfo {
    QString strName;
    QString strNameSpace;
    QString strDisplayName;
    QString strVisibility;
    QString strValue;
    QString strIsImplemented;
    QString strIsAvailable;
    QString strIsLocked;
};

struct FeatureNodeInfo {
    QString strTag;
    QString strName;
    QString strNameSpace;
    bool bHasDisplayName = false;
    QString strDisplayName;
    bool bHasDescription = false;
    QString strDescription;
    bool bHasVisibility = false;
    QString strVisibility;
    QString strStreamable = QStringLiteral("No");
    QString strRepresentation;
    QString strIsImplemented;
    QString strIsAvailable;
    QString strIsLocked;
    QList<FeatureEntryInfo> entries;

    static FeatureNodeInfo fromElement(const QDomElement& element);
    static QMap<QString, FeatureNodeInfo> fromElements(const QMap<QString, QDomElement>& elements);
};

#endif // FEATURENODEINFO_H
