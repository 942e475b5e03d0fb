#include "YVSLogger.h"
#include "YVSInterface.h"

bool YVSLogger::configure(const QString& confPath) { return false; }

namespace YVSInterface {
void initLog4qtConfig(const QString& confPath) { YVSLogger::configure(confPath); }
}
