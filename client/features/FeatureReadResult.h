#ifndef FEATUREREADRESULT_H
#define FEATUREREADRESULT_H

#include <QList>
#include <QMetaType>
#include <QString>

// What a reader thread learnt about one node in one pass. The tree applies it to
// the item of that name on the GUI thread.
struct FeatureReadResult {
    struct Entry {
        bool bListed = false; // implemented and available: shown in the tool tip
        bool bOffered = false; // and not locked: offered in the value lists
    };

    QString strName;
    bool bAttributes = false; // access mode and texts were read (read flags 4 or 8)
    bool bHidden = false; // the node is hidden; nothing else applies
    bool bSetVisible = false;
    bool bVisible = false;
    bool bValueRead = false;
    bool bSpecialInfo = false;
    bool bSetReadOnly = false;
    bool bReadOnly = false;
    qint64 nValue = 0, nMin = 0, nMax = 0, nInc = 0;
    double fValue = 0, fMin = 0, fMax = 0;
    bool bValue = false;
    quint32 nEnumValue = 0;
    QString strValue;
    qint64 nMaxLength = 0;
    QList<Entry> entries; // parallel to the node's entries; empty when not resolved
};

Q_DECLARE_METATYPE(FeatureReadResult)

#endif // FEATUREREADRESULT_H
