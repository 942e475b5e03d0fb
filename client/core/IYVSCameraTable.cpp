/*
 * Gives the interface's virtual destructor its one out-of-line default definition.
 */
#include "IYVSCameraTable.h"

IYVSCameraTable::~IYVSCameraTable() = default;
