// The layer's one rule for a lost GigE Vision device. Aravis's heartbeat calls
// a device lost only after 5 s without an answer, and each control call
// meanwhile waits out its retries; so a thread of the handle's own asks the
// device a question (a read of its control privilege register) on a socket of
// its own, a few times a second while it answers and quickly once an answer is
// missing, and calls the device lost once half a second has passed since its
// last sign of life with several questions left unanswered. Any answer counts,
// a late one too, from the time the kernel took it in, and the socket is read
// once more before the verdict, so a camera that answers is never lost however
// late this thread runs. So does anything the device sends to Aravis's control
// socket meanwhile: a camera busy with a long command may leave other sockets'
// questions for later while it tells Aravis, with PENDING_ACK, that the answer
// is coming.
#ifndef CAMLOSSWATCH_H
#define CAMLOSSWATCH_H

#include "GvcpClient.h"

#include <chrono>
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
    using Clock = std::chrono::steady_clock;

    void run();
    // Sleeps ms; false when stopped meanwhile.
    bool sleep(int ms);
    // Reads every waiting answer; true when one came.
    bool takeAnswers(bool* controlGone);
    // Reads what came since the last look (*looked, moved on to now): true
    // when the device was heard from, *heard moved on to when.
    bool look(bool* controlGone, Clock::time_point* looked, Clock::time_point* heard);
    // Moves *heard on to when fd last took in a datagram, if it did since the
    // last look (*stampUs, the kernel's stamp then); that time is put between
    // since and now, so a step of the wall clock cannot move it far.
    static void lastArrival(int fd, long long* stampUs, Clock::time_point since, Clock::time_point now,
        Clock::time_point* heard);

    GvcpClient m_gvcp;
    bool m_controls;
    int m_controlFd;
    long long m_answerStampUs = -1;
    long long m_controlStampUs = -1;
    std::function<void()> m_onLost;
    int m_stopFd = -1;
    std::thread m_thread;
};

#endif // CAMLOSSWATCH_H
