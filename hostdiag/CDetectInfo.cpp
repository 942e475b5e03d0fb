/*
 * Emits the virtual destructor here, giving the vtable one home.
 */
#include "CDetectInfo.h"

CDetectInfo::~CDetectInfo() = default;
