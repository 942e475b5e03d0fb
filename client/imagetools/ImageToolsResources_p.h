#ifndef IMAGETOOLSRESOURCES_P_H
#define IMAGETOOLSRESOURCES_P_H

#include <QtGlobal>

// The folder's pictures live in a static library: register them before use.
inline void initImageToolsResources()
{
    Q_INIT_RESOURCE(ImageTools);
}

#endif // IMAGETOOLSRESOURCES_P_H
