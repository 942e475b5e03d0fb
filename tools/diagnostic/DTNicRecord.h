#pragma once
// The diagnostic tool's adapter record is the host detector's.

#include <StructNicDetectInfo.h>

using DTNicRecord = StructNicDetectInfo;
