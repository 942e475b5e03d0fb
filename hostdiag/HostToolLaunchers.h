#pragma once
// Starters of the suite's host tools: detached, from this program's folder, with the
// language as their one argument ("ENG", else "CH"). A failed start is not reported.

void LaunchDriverInstallationTool();
void LaunchLogViewer();
void LaunchNicConfigurator();
void LaunchSystemInfo();

class QString;

namespace HostToolLaunchersTest {
// Starts the tools from this folder instead; "" starts them from this program's own again.
void setProgramFolder(const QString& folder);
} // namespace HostToolLaunchersTest
