// A program a test starts as its peer: the kernel ends it when the test process
// dies, however it dies, so no fake camera or server outlives a crashed test.
#ifndef PEERPROCESS_H
#define PEERPROCESS_H

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

// In a child between fork and exec: end with the process that forked it.
// The death signal survives exec; `ip netns exec` execs the program in place.
inline void endWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

class PeerProcess : public QProcess
{
protected:
    void setupChildProcess() override { endWithParent(); }
};

#endif // PEERPROCESS_H
