#ifndef YVSINTERFACE_P_H
#define YVSINTERFACE_P_H

// Shared between the library's own files only.

#include "YVSInterface.h"

#include <QMutex>
#include <QSettings>

#include <memory>

namespace YVSInterface {
namespace Internal {

// Path of UtilKit.ini, the library's own settings shared by all programs.
QString utilKitIni();
// A fact overridden by Test::setFact, or a null QString.
QString factOverride(const QString& name);
QString procRoot(); // "/proc" or the fixture
QString sysRoot(); // "/sys" or the fixture
std::function<bool(const QString&)> pingResponder();
bool nextFileAnswer(const Test::FileRequest& request, QString* answer);
bool fileDialogsNonInteractive();

} // namespace Internal
} // namespace YVSInterface

#endif // YVSINTERFACE_P_H
