#pragma once
// tqlv-host-helper: the few privileged changes the suite makes to the host, one
// function per verb. Each verb checks its arguments itself; a refusal prints the
// reason on stderr and exits with kRefused, before anything is changed.

#include "tqos/trustedpath.h"

#include <string>
#include <vector>

namespace hosthelper {

using Args = std::vector<std::string>;

constexpr int kFailed = 1; // the kernel or a file refused the change (reason on stderr)
constexpr int kRefused = 2; // the request did not pass the checks

// Prints "tqlv-host-helper: <reason>" on stderr; returns kRefused.
int refuse(const std::string& reason);
// Prints the reason on stderr; returns kFailed.
int fail(const std::string& reason);

// A whole decimal number within [min, max]; no sign, blank or suffix.
bool parseNumber(const std::string& text, long long min, long long max, long long* value);

// An environment setting the helper honours; always empty when it runs through
// pkexec, so a caller's environment can never point a privileged change elsewhere.
std::string setting(const char* name);

// "<common files>/TQLV": $TQLV_COMMONFILES_DIR, $TQLV_ROOT/CommonFiles, else /opt.
std::string runtimeRoot();

// The check every script and file a verb acts on must pass.
using tqos::trustedPath;

// Verbs.
int setMtu(const Args& args); // set-mtu <interface> <mtu>
int setRings(const Args& args); // set-rings <interface> <rx|-> <tx|->
int runDriverScript(const Args& args); // run-driver-script <path>
int writeEnv(const Args& args); // write-env <name> <value> [<name> <value>]...
int removeSdkFiles(const Args& args); // remove-sdk-files <path>...

} // namespace hosthelper
