// The favourite features file as the feature trees read it, then saved and read back:
// the file promises that nothing is lost in its encoding, so the list must come back whole.
#include "FavoriteFeatures.h"
#include "FuzzRoot.h"
#include "YVSInterface.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzRoot::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzRoot::writeFile(YVSInterface::programDataPath() + QStringLiteral("/FavoriteFeatures.xml"), data, size))
        return 0;
    COMMONINTERFACE::loadFavoritesXml();
    const QList<FavoriteFeature> loaded = *COMMONINTERFACE::GetFavoriteFeatures();
    COMMONINTERFACE::saveFavoritesXml();
    COMMONINTERFACE::loadFavoritesXml();
    const QList<FavoriteFeature>& again = *COMMONINTERFACE::GetFavoriteFeatures();
    if (again.size() != loaded.size())
        std::abort();
    for (int i = 0; i < loaded.size(); ++i) {
        if (again[i].Name != loaded[i].Name || again[i].DisplayName != loaded[i].DisplayName)
            std::abort();
    }
    return 0;
}
