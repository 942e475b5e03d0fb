#ifndef FEATURETABLES_H
#define FEATURETABLES_H

#include "FeatureSelectorEntry.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The four tables the feature stream worker takes, built from a camera's
// GenICam document the way the feature tree builds them.
struct FeatureTables {
    QMap<QString, QDomElement> elements; // every named node by "Name", EnumEntry subtrees left out
    QMap<QString, QString> categories; // pFeature node -> the category listing it
    QList<FeatureSelectorEntry> selectors; // per pSelected child of a walked node
    QStringList featureNames; // pFeature texts of the walk from "Root"
    QList<int> featureDepths; // per featureNames entry: 0 below "Root", 1 below that, ...
    bool cycleSkipped = false; // a category listed itself, directly or further down

    static FeatureTables fromDocument(const QDomDocument& document);
};

#endif // FEATURETABLES_H
