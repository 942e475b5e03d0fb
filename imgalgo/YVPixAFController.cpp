// Motor focus controller (hill climbing) and its peak/valley trackers.
#include "YVPixAF_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace yvpix::af {

namespace {

// Steers a focus motor to the sharpest position by hill climbing, one controllerStep call per
// focus value. A call adds the move handed out by the previous call to a position estimate, feeds
// the value to the trackers, lets the state machine choose the next move and writes it to the
// output record. The usual path is homing to the near end, a coarse scan, a fine scan back over
// the peak, then the return; meeting an end while scanning leads straight to the return. The
// caller must finish each move before measuring again, because no real motor position is read
// back.
constexpr int kWarmUpValues = 10; // the eleventh warm-up value is the last
constexpr float kRiseFactor = 1.15f; // deciding: rising above the valley candidate
constexpr float kFallFactor = 0.85f; // deciding: falling below the peak candidate
constexpr int kConfirmDips = 1; // counter above this confirms (two in a row)
constexpr int kNearLimit = -100; // homing overshoots the near end by this much
constexpr int kReversedSteps = 5; // the reversed flag lasts this many steps
constexpr int kFineTravelCoarse = 15; // fine scan gives up after this many coarse steps
constexpr int kCoarseReturnFrom = 30; // return in coarse steps while further away

void clearTracker(Tracker& t)
{
    std::memset(&t, 0, sizeof t);
}

void seed(Tracker& t, float v, int32_t x)
{
    t.peakCandidate = t.valleyCandidate = t.largest = t.smallest = PosValue{v, x};
}

// Turns round at a travel end and corrects the estimate. While the reversed flag is set nothing
// changes, so the direction cannot flip twice in quick succession. The near end becomes 0, which
// drops the overshoot; past the far end the estimate is held to one step beyond, so a step back of
// that size is inside again.
void bounce(Controller& c, int32_t farEnd)
{
    if (c.reversed)
        return;
    c.reversed = 1;
    if (c.limit == 1)
        c.position = 0;
    else if (c.limit == 2)
        c.position = std::min(c.position, farEnd + c.step);
    c.direction = -c.direction;
}

// Shares its flag with bounce: a peak confirmed within five calls of a turn leaves the direction
// as it is.
void reverseOnce(Controller& c)
{
    if (!c.reversed) {
        c.reversed = 1;
        c.direction = -c.direction;
    }
}

// Must follow bounce, which may change the position. Without the zero step the lens would leave a
// target it already stands on.
void arrive(Controller& c)
{
    if (c.target == c.position)
        c.step = 0;
}

void toReturn(Controller& c, int32_t target, int32_t finalDirection)
{
    c.target = target;
    c.finalDirection = finalDirection;
    c.state = CtlReturn;
}

} // namespace

void trackerUpdate(Tracker& t, float v, int32_t x)
{
    const PosValue here{v, x};
    switch (t.state) {
    case TrackWarmUp:
        t.peakCandidate = t.valleyCandidate = here;
        t.peakConfirmed = 0;
        if (++t.counter > kWarmUpValues) {
            t.counter = 0;
            t.state = TrackDeciding;
        }
        break;
    case TrackDeciding:
        t.peakConfirmed = 0;
        t.peakCount = 0;
        // The candidates stay fixed in this state, so slow drift adds up: from a reference of 100,
        // above 115 is rising, below 85 is falling, and values between keep it deciding.
        if (v > kRiseFactor * t.valleyCandidate.value)
            t.state = TrackRising;
        else if (v < kFallFactor * t.peakCandidate.value)
            t.state = TrackFalling;
        break;
    case TrackRising:
        if (v > t.peakCandidate.value)
            t.peakCandidate = here;
        // With tolerance 0.05 and a candidate of 100 a dip is a value below 95: 94, 93 confirms
        // the peak, while 94, 96 sets the count back to 0.
        if (v < (1.0f - t.tolerance) * t.peakCandidate.value)
            ++t.counter;
        else
            t.counter = 0;
        if (t.counter > kConfirmDips) {
            t.counter = 0;
            t.state = TrackFalling;
            t.peakConfirmed = 1;
            // The valley search starts afresh here. The falling state leaves peakCandidate alone,
            // so the controller can still read the confirmed peak from it.
            t.valleyCandidate = here;
            if (t.peakCount < kTrackerListMax)
                t.peaks[t.peakCount++] = t.peakCandidate;
            // A full list still lets a higher peak become the best one.
            if (t.peakCount == 1 || t.peakCandidate.value > t.best.value)
                t.best = t.peakCandidate;
        }
        break;
    case TrackFalling:
        if (v < t.valleyCandidate.value)
            t.valleyCandidate = here;
        if (v > (1.0f + t.tolerance) * t.valleyCandidate.value)
            ++t.counter;
        else
            t.counter = 0;
        if (t.counter > kConfirmDips) {
            t.counter = 0;
            t.state = TrackRising;
            t.peakConfirmed = 0;
            t.peakCandidate = here;
            if (t.valleyCount < kTrackerListMax)
                t.valleys[t.valleyCount++] = t.valleyCandidate;
        }
        break;
    default:
        break;
    }
    // Independent of state and tolerance, so a scan that meets an end without a confirmed peak
    // still has a target.
    if (v > t.largest.value)
        t.largest = here;
    else if (v < t.smallest.value)
        t.smallest = here;
}

void controllerStep(Controller& c, const int32_t* p, float f, float g, YVPIX_AF_CONTROL_OUT* out)
{
    const int32_t farEnd = p[PFarEnd];
    const int32_t motorSteps = p[PMotorSteps];
    const int32_t stepCoarse = p[PStepCoarse];
    const int32_t stepFine = p[PStepFine];
    const float tolCoarse = static_cast<float>(p[PTolCoarse]) * 0.001f;
    const float tolFine = static_cast<float>(p[PTolFine]) * 0.001f;

    c.position += c.step * c.direction;
    c.lastValue = f;
    c.limit = c.position <= kNearLimit ? 1 : (c.position > farEnd ? 2 : 0);
    trackerUpdate(c.a, f, c.position);
    if (c.state == CtlFineSecond)
        trackerUpdate(c.b, g, c.position);
    if (c.reversed && ++c.reversedCounter > kReversedSteps) {
        c.reversed = 0;
        c.reversedCounter = 0;
    }

    switch (c.state) {
    case CtlInitial:
        c.speed = p[PSpeedHome];
        c.direction = 0;
        c.step = 0;
        clearTracker(c.a);
        clearTracker(c.b);
        c.reversed = 0;
        c.reversedCounter = 0;
        c.lastValue = 0.0f;
        c.a.state = TrackWarmUp;
        c.a.tolerance = tolCoarse;
        c.b.state = TrackRising;
        // The true position is unknown, so the farthest one is assumed; homing then covers the
        // whole range wherever the lens starts. With a far end of 1000 and home steps of 50 that
        // takes 22 moves to reach -100.
        c.position = farEnd;
        c.state = CtlHoming;
        break;
    case CtlHoming:
        c.speed = p[PSpeedHome];
        if (c.limit == 0) {
            c.step = p[PStepHome];
            c.direction = -1;
            break;
        }
        bounce(c, farEnd);
        c.a.state = TrackDeciding;
        // Needs the position already corrected by bounce. Seeding also discards the largest value
        // seen while homing.
        seed(c.a, c.lastValue, c.position);
        c.speed = p[PSpeedCoarse];
        c.step = stepCoarse;
        c.state = CtlCoarse;
        break;
    case CtlCoarse:
    case CtlFine: {
        const bool coarse = c.state == CtlCoarse;
        c.speed = coarse ? p[PSpeedCoarse] : p[PSpeedFine];
        c.step = coarse ? stepCoarse : stepFine;
        // The tracker has already run in this call, so a changed tolerance first counts for the
        // next value.
        c.a.tolerance = coarse ? tolCoarse : tolFine;
        if (c.limit) {
            bounce(c, farEnd);
            toReturn(c, c.a.largest.position, -1);
            arrive(c);
        } else if (c.a.peakConfirmed) {
            // Clearing the flag uses up this peak; otherwise the next call would take it for a new
            // one. A coarse peak only starts the fine scan, and its position is not used as a
            // target.
            c.a.peakConfirmed = 0;
            reverseOnce(c);
            if (coarse)
                c.state = p[PFineSecond] == 1 ? CtlFineSecond : CtlFine;
            else
                toReturn(c, c.a.peakCandidate.position, +1);
        }
        break;
    }
    case CtlFineSecond:
        c.speed = p[PSpeedFine];
        c.step = stepFine;
        c.b.tolerance = tolFine;
        // Bounds the scan by distance: with coarse step 20 and fine step 4 it ends after 300
        // units, or 75 calls.
        c.fineTravel += stepFine;
        if (c.limit) {
            bounce(c, farEnd);
            toReturn(c, c.b.largest.position, -1);
            arrive(c);
        } else if (c.fineTravel >= kFineTravelCoarse * stepCoarse) {
            c.direction = -c.direction;
            toReturn(c, c.b.largest.position, -1);
            arrive(c);
        } else if (c.b.peakConfirmed) {
            c.b.peakConfirmed = 0;
            reverseOnce(c);
            toReturn(c, c.b.peakCandidate.position, +1);
        }
        break;
    case CtlReturn: {
        c.speed = p[PSpeedReturn];
        const int32_t distance = std::abs(c.target - c.position);
        c.step = (c.finalDirection == -1 && distance > kCoarseReturnFrom) ? stepCoarse : p[PStepFinal];
        // Head for the target: a reversal suppressed by a recent bounce would
        // otherwise carry the lens away from it for good.
        if (c.target != c.position)
            c.direction = c.target > c.position ? 1 : -1;
        // Stops less than one step short: target 100, position 93 and final step 3 give 96, then
        // 99, where the distance 1 ends the return.
        if (distance < c.step) {
            c.step = 0;
            c.state = CtlDone;
        }
        break;
    }
    case CtlDone:
        c.speed = p[PSpeedReturn];
        c.step = 0;
        break;
    default:
        c.state = CtlDone;
        c.finalDirection = -1;
        c.step = 0;
        break;
    }

    // Only the reported position is clamped. The stored estimate must be free to go below 0, or
    // homing would never reach its limit.
    const int32_t clamped = std::clamp(c.position, 0, farEnd);
    std::memset(out, 0, sizeof *out);
    out->direction = c.direction;
    out->step = c.step;
    out->motorStep = c.step * motorSteps;
    out->speed = c.speed;
    out->motorPosition = clamped * motorSteps;
    out->position = clamped;
    out->trackerA = c.a.state;
    out->trackerB = c.b.state;
    out->limit = c.limit;
    out->state = c.state;
    out->finalDirection = c.finalDirection;
}

} // namespace yvpix::af
