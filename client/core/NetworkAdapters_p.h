#ifndef NETWORKADAPTERS_P_H
#define NETWORKADAPTERS_P_H

#include <QString>
#include <QStringList>

namespace COMMONINTERFACE {
namespace Jumbo {

// The adapter value names that hold the jumbo setting, in the order they are tried.
QStringList valueNames(int systemName);
// Whether a jumbo value's text means frames larger than a standard one.
bool valueEnabled(const QString& data);

} // namespace Jumbo
} // namespace COMMONINTERFACE

#endif // NETWORKADAPTERS_P_H
