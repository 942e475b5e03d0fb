#pragma once
// The detection and repair routines that the detect-and-repair thread runs. They show
// nothing and report only through the status of the result object they are handed.
// The host detector and its adapter list are process-wide; dtDetectorLock() guards them.

#include "DTPrivileged.h"

#include <QString>
#include <QStringList>

class CEnvDetectInfo;
class CJumboPacketDetectInfo;
class CSDKPathDetectInfo;
class HostDetector;
class QMutex;

HostDetector& dtDetector();
QMutex& dtDetectorLock();

// The suite's shared libraries whose stray copies item 1 looks for.
QStringList sdkLibraryNames();
// The runtime folder the environment must name: <common files>/TQLV/Runtime.
QString sdkRuntimeFolder();
// The variables of item 2, in the order of the check.
QStringList sdkEnvNames();

void detectSdkFiles(CSDKPathDetectInfo* info);
// Copies that could not be deleted stay in the map and the status stays false.
void removeSdkFiles(CSDKPathDetectInfo* info);
void detectSdkEnv(CEnvDetectInfo* info);
// Empty when the values were written, else why not (the result is then left as it was).
QString repairSdkEnv(CEnvDetectInfo* info);

// The install scripts, run through the helper.
QString gigeDriverScript();
QString u3vDriverScript();
DTPrivileged::ScriptRun installGigEDriver();
DTPrivileged::ScriptRun installU3VDriver();

void repairJumboFrame(CJumboPacketDetectInfo* info);
void releaseUsbRootItem(void* rootItem);

// Jumbo routines over the adapters' keys.
int readJumboSetting(const QString& driverKey, int* pnSize);
bool findConnectedAdapter(const QString& adapterName, QString& description);
void writeJumboValue(const QString& driverKey, int nValue);
void setJumboFromAllowedValues(const QString& driverKey, bool bLast);
void restartJumboAdapters();
// The tool's jumbo detection: the library's, over the tool's readers; no adapter is not normal.
void detectJumboFrame(CJumboPacketDetectInfo* info);
