#pragma once
// Starters of the suite's host tools: detached, from this program's folder, with the
// language as their one argument ("ENG", else "CH"). A failed start is not reported.

void LaunchDriverInstallationTool();
void LaunchLogViewer();
void LaunchNicConfigurator();
void LaunchSystemInfo();
