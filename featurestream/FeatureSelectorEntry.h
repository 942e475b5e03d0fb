#ifndef FEATURESELECTORENTRY_H
#define FEATURESELECTORENTRY_H

#include <QString>

// One selector and one feature it selects, from the document's pSelected references.
struct FeatureSelectorEntry {
    QString strSelector;
    QString strFeature;
    unsigned char nFlag = 0;
};

#endif // FEATURESELECTORENTRY_H
