#pragma once
// Whether only root can change what a path names: the privileged helper asks it of
// each driver script, the runner of the helper itself. Plain C++ so both can use it.

#include <string>

namespace tqos {

// True when nobody but root can change what the path names: the path is absolute,
// reached through no symbolic link or "..", and it and every folder above it are
// root's and neither group- nor world-writable (a sticky folder excepted).
// wantFile: the path itself is a regular file; else a folder. On false, why holds
// "<path>: <reason>".
bool trustedPath(const std::string& path, bool wantFile, std::string* why);

} // namespace tqos
