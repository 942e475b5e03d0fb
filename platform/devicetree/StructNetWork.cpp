/*
 * Registers the adapter record with Qt's meta-type system once and caches the id.
 */
#include "StructNetWork.h"

int StructNetWork::metaTypeId()
{
    static const int id = qRegisterMetaType<StructNetWork>("StructNetWork");
    return id;
}
