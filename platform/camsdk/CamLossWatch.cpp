#include "CamLossWatch.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A question every this long; its answer is looked for when the next is due.
const int kAskEveryMs = 100;
// Lost: asked on for this long since the first unanswered question, with at
// least kUnansweredMin questions left without an answer.
const int kSilentMs = 500;
const int kUnansweredMin = 4;

int msLeft(Clock::time_point end)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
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
    // Asked ten times a second: no route look-up at each question.
    m_gvcp.connectToDevice();
    // The first look turns the socket's receive stamps on.
    controlSocketHeard();
    if (m_gvcp.fd() >= 0 && m_stopFd >= 0)
        m_thread = std::thread(&CamLossWatch::run, this);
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

bool CamLossWatch::controlSocketHeard()
{
    // The kernel keeps the arrival time of the last datagram a socket's owner
    // read: a new one is a sign of life that Aravis took in.
    if (m_controlFd < 0)
        return false;
    timeval stamp{};
    long long us = 0; // none read since the stamps were turned on
    if (ioctl(m_controlFd, SIOCGSTAMP, &stamp) == 0)
        us = (long long)stamp.tv_sec * 1000000 + stamp.tv_usec;
    else if (errno != ENOENT)
        return false;
    const bool heard = m_controlStampUs >= 0 && us != m_controlStampUs;
    m_controlStampUs = us;
    return heard;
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
    bool silent = false;
    Clock::time_point silentSince;
    int unanswered = 0;
    for (;;) {
        const Clock::time_point asked = Clock::now();
        m_gvcp.sendReadRegister(GvcpClient::kRegCcp); // not sent: as good as unanswered
        // One wake-up a question: the answer waits in the socket until the period ends.
        if (!sleep(kAskEveryMs))
            return;
        bool controlGone = false;
        if (takeAnswers(&controlGone)) {
            if (controlGone)
                break;
            silent = false;
            continue;
        }
        if (controlSocketHeard()) {
            silent = false;
            continue;
        }
        if (!silent) {
            silent = true;
            silentSince = asked;
            unanswered = 0;
        }
        ++unanswered;
        if (unanswered < kUnansweredMin
            || Clock::now() - silentSince < std::chrono::milliseconds(kSilentMs))
            continue;
        // The last look: an answer may have come while this thread did not run.
        if ((takeAnswers(&controlGone) && !controlGone) || controlSocketHeard()) {
            silent = false;
            continue;
        }
        break;
    }
    m_onLost();
}
