// The layer's one rule for a lost GigE Vision device. Aravis's heartbeat calls
// a device lost only after 5 s without an answer, and each control call
// meanwhile waits out its retries; so a thread of the handle's own asks the
// device a question (a read of its control privilege register) on a socket of
// its own every little while, and calls the device lost once it has asked on
// without any answer for half a second. Any answer counts, a late one too, and
// the socket is read once more before the verdict, so a camera that answers is
// never lost however late this thread runs. So does anything the device sends
// to Aravis's control socket meanwhile: a camera busy with a long command may
// leave other sockets' questions for later while it tells Aravis, with
// PENDING_ACK, that the answer is coming.
#ifndef CAMLOSSWATCH_H
#define CAMLOSSWATCH_H

#include "GvcpClient.h"

#include <cstdint>
#include <functional>
#include <thread>

class CamLossWatch
{
public:
    // Made on the opening thread: the socket belongs to that thread's network
    // namespace. With controls set, an answer that shows the control privilege
    // gone is a loss too. controlFd is Aravis's control socket (-1 unknown),
    // open for the watch's whole life. onLost runs once, on the watch's thread.
    CamLossWatch(uint32_t deviceIp, uint16_t port, bool controls, int controlFd, std::function<void()> onLost);
    ~CamLossWatch();
    CamLossWatch(const CamLossWatch&) = delete;
    CamLossWatch& operator=(const CamLossWatch&) = delete;

private:
    void run();
    // Sleeps ms; false when stopped meanwhile.
    bool sleep(int ms);
    bool takeAnswers(bool* controlGone);
    // True when Aravis's socket has taken in a datagram since the last look.
    bool controlSocketHeard();

    GvcpClient m_gvcp;
    bool m_controls;
    int m_controlFd;
    long long m_controlStampUs = -1;
    std::function<void()> m_onLost;
    int m_stopFd = -1;
    std::thread m_thread;
};

#endif // CAMLOSSWATCH_H
