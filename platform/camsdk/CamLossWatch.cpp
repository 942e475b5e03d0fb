#include "CamLossWatch.h"

#include <linux/sockios.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// A question this often while the device answers; its answer is read when the
// next is due.
const int kAskEveryMs = 250;
// Once an answer is missing, this often.
const int kAskMissingMs = 50;
// Lost: this long since the last sign of life, with at least kUnansweredMin
// questions unanswered since, the first of them out for kFirstOutMs at least.
const int kSilentMs = 500;
const int kUnansweredMin = 4;
const int kFirstOutMs = 250;

int msLeft(std::chrono::steady_clock::time_point end)
{
    const auto left
        = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
}

long long wallUs(const timeval& t)
{
    return (long long)t.tv_sec * 1000000 + t.tv_usec;
}

} // namespace

CamLossWatch::CamLossWatch(
    uint32_t deviceIp, uint16_t port, bool controls, int controlFd, std::function<void()> onLost)
    : m_gvcp(deviceIp, port)
    , m_controls(controls)
    , m_controlFd(controlFd)
    , m_onLost(std::move(onLost))
    , m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Asked several times a second: no route look-up at each question.
    m_gvcp.connectToDevice();
    // The first look turns the sockets' receive stamps on.
    const Clock::time_point now = Clock::now();
    Clock::time_point heard = now;
    lastArrival(m_gvcp.fd(), &m_answerStampUs, now, now, &heard);
    lastArrival(m_controlFd, &m_controlStampUs, now, now, &heard);
    if (m_gvcp.fd() >= 0 && m_stopFd >= 0) {
        m_thread = std::thread(&CamLossWatch::run, this);
        // Else it bears the opening thread's name, as Aravis's heartbeat does.
        pthread_setname_np(m_thread.native_handle(), "CamLossWatch");
    }
}

CamLossWatch::~CamLossWatch()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        if (write(m_stopFd, &one, sizeof one) != ssize_t(sizeof one))
            m_thread.detach(); // cannot happen with an eventfd; never hang a close on it
        else
            m_thread.join();
    }
    if (m_stopFd >= 0)
        close(m_stopFd);
}

bool CamLossWatch::takeAnswers(bool* controlGone)
{
    bool any = false;
    uint16_t id = 0;
    int code = 0;
    uint32_t ccp = 0;
    while (m_gvcp.answer(&id, &code, &ccp)) {
        any = true;
        if (code == YV_OK)
            *controlGone = m_controls && (ccp & (GvcpClient::kCcpControl | GvcpClient::kCcpExclusive)) == 0;
    }
    return any;
}

void CamLossWatch::lastArrival(
    int fd, long long* stampUs, Clock::time_point since, Clock::time_point now, Clock::time_point* heard)
{
    // The kernel keeps the arrival time of the last datagram a socket's owner
    // read: a new one is a sign of life, and says when it came.
    if (fd < 0)
        return;
    timeval stamp{};
    long long us = 0; // none read since the stamps were turned on
    if (ioctl(fd, SIOCGSTAMP, &stamp) == 0)
        us = wallUs(stamp);
    else if (errno != ENOENT)
        return;
    const bool arrived = *stampUs >= 0 && us != *stampUs;
    *stampUs = us;
    if (!arrived)
        return;
    timeval wall{};
    gettimeofday(&wall, nullptr);
    const Clock::time_point at = now - std::chrono::microseconds(std::max(0LL, wallUs(wall) - us));
    *heard = std::max(*heard, std::max(at, since));
}

bool CamLossWatch::look(bool* controlGone, Clock::time_point* looked, Clock::time_point* heard)
{
    const Clock::time_point now = Clock::now();
    const Clock::time_point before = *heard;
    const bool answered = takeAnswers(controlGone);
    if (answered) {
        // Read now, so come after the last look.
        *heard = std::max(*heard, *looked);
        lastArrival(m_gvcp.fd(), &m_answerStampUs, *looked, now, heard);
    }
    // Both sockets at every look: news found a look late would be dated a look late.
    lastArrival(m_controlFd, &m_controlStampUs, *looked, now, heard);
    *looked = now;
    return answered || *heard != before;
}

bool CamLossWatch::sleep(int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd p = {m_stopFd, POLLIN, 0};
        if (poll(&p, 1, msLeft(end)) > 0 && (p.revents & POLLIN))
            return false;
        if (msLeft(end) == 0)
            return true;
    }
}

void CamLossWatch::run()
{
    // The open has just talked to the device.
    Clock::time_point heard = Clock::now();
    Clock::time_point looked = heard;
    Clock::time_point firstUnanswered;
    int unanswered = 0;
    for (;;) {
        const Clock::time_point asked = Clock::now();
        m_gvcp.sendReadRegister(GvcpClient::kRegCcp); // not sent: as good as unanswered
        // One wake-up a question: the answer waits in the socket until the next is due.
        if (!sleep(unanswered > 0 ? kAskMissingMs : kAskEveryMs))
            return;
        bool controlGone = false;
        if (look(&controlGone, &looked, &heard)) {
            if (controlGone)
                break;
            unanswered = 0;
            continue;
        }
        if (unanswered++ == 0)
            firstUnanswered = asked;
        const Clock::time_point now = Clock::now();
        if (unanswered < kUnansweredMin || now - heard < std::chrono::milliseconds(kSilentMs)
            || now - firstUnanswered < std::chrono::milliseconds(kFirstOutMs))
            continue;
        // The last look: an answer may have come while this thread did not run.
        if (look(&controlGone, &looked, &heard) && !controlGone) {
            unanswered = 0;
            continue;
        }
        break;
    }
    m_onLost();
}
