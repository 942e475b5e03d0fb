#include "YVSInterface.h"
#include "YVSInterface_p.h"

namespace YVSInterface {
qint64 processID(const QString& name, QList<qint64>& ids) { ids.clear(); return 0; }
void killProcess(const QString& name) {}
bool sendToolMessage(const QString& programBaseName, const QString& verb, int timeoutMs) { return false; }
bool pingAnswers(const QString& ipv4, int timeoutMs) { return false; }
} // namespace YVSInterface
