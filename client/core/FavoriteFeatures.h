#ifndef FAVORITEFEATURES_H
#define FAVORITEFEATURES_H

// The favourite features, one list for every camera, kept in "FavoriteFeatures.xml"
// of the program-data folder. The feature trees edit the list on the GUI thread.

#include <QList>
#include <QString>

struct FavoriteFeature {
    QString Name; // GenICam node name
    QString DisplayName; // what the tree showed when it was added
};

namespace COMMONINTERFACE {

QList<FavoriteFeature>* GetFavoriteFeatures();
// Replaces the list with the file's entries; an unreadable file leaves it empty.
void loadFavoritesXml();
// Writes the list; the file stays as it was when it cannot be written.
void saveFavoritesXml();

} // namespace COMMONINTERFACE

#endif // FAVORITEFEATURES_H
