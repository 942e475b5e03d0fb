#ifndef FEATUREDIFFENTRY_H
#define FEATUREDIFFENTRY_H

#include <QString>

// One difference the check pass found between a feature stream and the camera.
struct FeatureDiffEntry {
    QString strLabel; // feature name; a register instance adds its variables text
    QString strFileValue;
    QString strCameraValue; // "/" when a register read came back empty
};

#endif // FEATUREDIFFENTRY_H
