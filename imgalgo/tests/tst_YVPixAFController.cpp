// Focus controller and peak trackers, driven through the module's process types.
#include "YVPixAF_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using yvpix::af::Tracker;
using yvpix::af::trackerUpdate;

namespace {

// Runs the focus controller in a closed loop against a simulated lens, and feeds the peak tracker
// directly with hand-made values. Controller turns each output into a lens movement, and the next
// focus value is computed from the new lens position. Search adds images, zone statistics and a
// caller evaluator for the combined process type. The four speeds differ so that the speed in an
// output tells which phase of the search produced the move.
constexpr int32_t kHomeSpeed = 6000, kCoarseSpeed = 7000, kFineSpeed = 8000, kReturnSpeed = 9000;

struct Controller {
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
    void* handle = nullptr;
    int lens = 0; // the lens as the motor moves it, stopped mechanically at both ends
    // Must agree with the far end the module starts from, since the simulated stop and the
    // controller's own position count have to describe the same travel.
    int32_t farEnd = 1700;

    explicit Controller(int32_t flags = 2)
    {
        YVPIX_AF_CREATE c{};
        c.width = c.height = 256;
        c.flags = flags;
        EXPECT_EQ(YVPIX_AF_GetMemSize(&c, tab), YVPIX_OK);
        EXPECT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
        EXPECT_EQ(YVPIX_AF_Create(&c, tab, &handle), YVPIX_OK);
        set(YVPIX_AF_KEY_SPEED_HOME, kHomeSpeed);
        set(YVPIX_AF_KEY_SPEED_COARSE, kCoarseSpeed);
        set(YVPIX_AF_KEY_SPEED_FINE, kFineSpeed);
        set(YVPIX_AF_KEY_SPEED_RETURN, kReturnSpeed);
    }
    ~Controller() { YVPIX_FreeMemTab(tab, 8); }
    // The ASSERT macros need a function returning void, which is why the setter returns nothing.
    void set(uint32_t key, int32_t value)
    {
        YVPIX_PARAM p{key, value};
        ASSERT_EQ(YVPIX_AF_SetConfig(handle, YVPIX_SET_PARAM, &p, sizeof p), YVPIX_OK);
    }
    // The clamp stands in for the mechanical stops. The lens starts at 0 while the controller
    // assumes 1700, so homing pushes against the stop until the two agree.
    void move(const YVPIX_AF_CONTROL_OUT& o) { lens = std::clamp(lens + o.direction * o.step, 0, farEnd); }
    YVPIX_AF_CONTROL_OUT step(float f, float g = 0.0f)
    {
        YVPIX_AF_CONTROL_IN in{};
        in.value = f;
        in.value2 = g;
        YVPIX_AF_CONTROL_OUT out;
        // The pattern shows which bytes the call writes; the last reserved byte must still hold it
        // afterwards.
        std::memset(&out, 0xab, sizeof out);
        EXPECT_EQ(YVPIX_AF_Process(handle, YVPIX_AF_PROC_CONTROL, &in, sizeof in, &out, sizeof out), YVPIX_OK);
        EXPECT_EQ(out.reserved2[27], 0xab) << "the tail is not written";
        // The lens moves only after the call, so the output describes the situation before the
        // move and the next value belongs to the new position.
        move(out);
        return out;
    }
    // Runs until done (or a step limit), feeding curve(lens) as both values.
    std::vector<YVPIX_AF_CONTROL_OUT> run(const std::function<float(int)>& curve, int maxSteps = 2000)
    {
        // The trace can also end because the step limit was reached, so callers check that the
        // last state is 6.
        std::vector<YVPIX_AF_CONTROL_OUT> trace;
        for (int i = 0; i < maxSteps; ++i) {
            const float v = curve(lens);
            trace.push_back(step(v, v));
            if (trace.back().state == 6)
                break;
        }
        return trace;
    }
};

float bell(int pos, int peak, float width)
{
    // Runs from 10 far away to 90 at the peak; one width to either side it is 10 + 80 / e, about
    // 39.
    return 10.0f + 80.0f * std::exp(-std::pow((pos - peak) / width, 2.0f));
}

} // namespace

TEST(YVPixAFController, HomingAndBounce)
{
    Controller c;
    // The first call only starts the homing: it reports the assumed position and asks for no
    // movement, whatever the focus value is.
    const YVPIX_AF_CONTROL_OUT first = c.step(55.0f);
    EXPECT_EQ(first.step, 0);
    EXPECT_EQ(first.direction, 0);
    EXPECT_EQ(first.speed, kHomeSpeed);
    EXPECT_EQ(first.state, 1);
    EXPECT_EQ(first.position, 1700);
    // The motor counts 32 to one position unit, so 1700 is reported as 54400.
    EXPECT_EQ(first.motorPosition, 1700 * 32);
    EXPECT_EQ(first.trackerA, 0);
    EXPECT_EQ(first.trackerB, 2);
    EXPECT_EQ(first.finalDirection, 0);

    // Homing: 200 units a step from 1700 downwards.
    for (int k = 0; k < 9; ++k) {
        const YVPIX_AF_CONTROL_OUT o = c.step(20.0f);
        EXPECT_EQ(o.state, 1);
        // The position is the one before the move: the first of these calls reports 1700 and the
        // ninth 100, from where 200 more leads to -100.
        EXPECT_EQ(o.position, 1700 - 200 * k);
        EXPECT_EQ(o.step, 200);
        EXPECT_EQ(o.motorStep, 200 * 32);
        EXPECT_EQ(o.direction, -1);
        EXPECT_EQ(o.limit, 0);
    }
    // The ninth move reaches -100: limit, bounce to 0, coarse scan forwards.
    const YVPIX_AF_CONTROL_OUT bounce = c.step(20.0f);
    EXPECT_EQ(bounce.limit, 1);
    EXPECT_EQ(bounce.position, 0);
    EXPECT_EQ(bounce.direction, 1);
    EXPECT_EQ(bounce.step, 16);
    EXPECT_EQ(bounce.speed, kCoarseSpeed);
    EXPECT_EQ(bounce.state, 2);
    EXPECT_EQ(bounce.trackerA, 1);

    const YVPIX_AF_CONTROL_OUT next = c.step(20.0f);
    // The scan counts on from the corrected position, 0 plus one coarse step of 16, and the limit
    // shows for one call only.
    EXPECT_EQ(next.position, 16);
    EXPECT_EQ(next.limit, 0);
}

TEST(YVPixAFController, FindsThePeakThroughTheFineScans)
{
    for (int fineSecond : {0, 1}) {
        Controller c;
        c.set(YVPIX_AF_KEY_FINE_SECOND, fineSecond);
        // The peak lies off the coarse grid, as 803 = 50 x 16 + 3, so coarse steps alone would not
        // hit it.
        const auto trace = c.run([](int p) { return bell(p, 803, 150.0f); });
        ASSERT_EQ(trace.back().state, 6) << "fine second " << fineSecond;
        EXPECT_NEAR(c.lens, 803, 6) << "fine second " << fineSecond;
        EXPECT_EQ(trace.back().finalDirection, 1);
        EXPECT_EQ(trace.back().step, 0);
        EXPECT_EQ(trace.back().speed, kReturnSpeed);
        // The key decides which of the two fine scans is used: state 3 without the second value,
        // state 4 with it.
        const bool sawFineState = std::any_of(
            trace.begin(), trace.end(), [&](const YVPIX_AF_CONTROL_OUT& o) { return o.state == (fineSecond ? 4 : 3); });
        EXPECT_TRUE(sawFineState);
        // The step that enters a state still moves at the speed of the state it left.
        for (size_t i = 1; i < trace.size(); ++i) {
            // Only outputs whose predecessor was in the same state are compared, which leaves out
            // the entering step.
            if (trace[i].state == trace[i - 1].state && (trace[i].state == 3 || trace[i].state == 4)) {
                EXPECT_EQ(trace[i].speed, kFineSpeed);
            }
        }
    }
}

TEST(YVPixAFController, ReturnsInCoarseStepsToTheLargestValue)
{
    // Rises to a maximum at 300, then sinks too little to confirm a peak: the
    // coarse scan runs into the far end and returns to the largest value.
    Controller c;
    c.set(YVPIX_AF_KEY_FINE_SECOND, 0);
    // Both branches meet at 101 for position 300; at the far end of 1700 the curve has sunk only
    // to 87.
    auto curve = [](int p) { return p <= 300 ? 20.0f + p * 0.27f : 101.0f - (p - 300) * 0.01f; };
    const auto trace = c.run(curve);
    ASSERT_EQ(trace.back().state, 6);
    EXPECT_EQ(trace.back().finalDirection, -1);
    // One coarse step of tolerance, since no fine scan takes place around this maximum.
    EXPECT_NEAR(c.lens, 300, 16);

    bool sawFar = false, sawNear = false;
    for (const auto& o : trace) {
        if (o.state != 5)
            continue;
        // The return uses coarse steps of 16 while the target is distant and steps of 4 close to
        // it, and must not go back to coarse ones.
        if (o.step == 16)
            sawFar = true;
        if (o.step == 4)
            sawNear = true;
        EXPECT_FALSE(sawNear && o.step == 16) << "coarse steps again after closing in";
    }
    EXPECT_TRUE(sawFar);
    EXPECT_TRUE(sawNear);
    // Limit 1 is the near end met during homing and 2 the far end. The output that reports the far
    // end already carries the return state and the reversed direction.
    const auto atLimit = std::find_if(trace.begin(), trace.end(), [](const auto& o) { return o.limit == 2; });
    ASSERT_NE(atLimit, trace.end());
    EXPECT_EQ(atLimit->state, 5);
    EXPECT_EQ(atLimit->direction, -1);
}

TEST(YVPixAFController, ResetStateAndModeTwo)
{
    Controller c;
    // A complete search first leaves a finished state, a final direction and a different position
    // behind, so the reset has something to clear.
    c.run([](int p) { return bell(p, 500, 100.0f); });
    ASSERT_EQ(YVPIX_AF_SetConfig(c.handle, YVPIX_SET_RESET_STATE, nullptr, 0), YVPIX_OK);
    const YVPIX_AF_CONTROL_OUT o = c.step(30.0f);
    EXPECT_EQ(o.state, 1);
    // The assumed position goes back to 1700 even though the lens itself stands elsewhere; the new
    // homing run brings both together again.
    EXPECT_EQ(o.position, 1700);
    EXPECT_EQ(o.finalDirection, 0);

    c.set(YVPIX_AF_KEY_CONTROL_MODE, 2);
    YVPIX_AF_CONTROL_IN in{};
    YVPIX_AF_CONTROL_OUT out{};
    // Mode 2 refuses the control call although the flag is set. The wrong size below gives its own
    // error, so sizes are checked before the mode.
    EXPECT_EQ(YVPIX_AF_Process(c.handle, 2, &in, sizeof in, &out, sizeof out), YVPIX_E_NOT_ENABLED);
    EXPECT_EQ(YVPIX_AF_Process(c.handle, 2, &in, 35, &out, sizeof out), YVPIX_E_PROCESS_SIZE);
    EXPECT_EQ(YVPIX_AF_Process(c.handle, 3, &in, sizeof in, &out, sizeof out), YVPIX_E_NOT_ENABLED)
        << "type 3 needs both flags";
}

TEST(YVPixAFTracker, WarmUpDecidingAndPeakConfirmation)
{
    Tracker t{};
    t.tolerance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        trackerUpdate(t, 50.0f, i);
        EXPECT_EQ(t.state, 0);
    }
    trackerUpdate(t, 50.0f, 10); // the eleventh warm-up value is the last
    EXPECT_EQ(t.state, 1);
    // The limit is 1.15 x 50 = 57.5, so 57 stays below it and 58 passes.
    trackerUpdate(t, 57.0f, 11); // not above 1.15 x 50
    EXPECT_EQ(t.state, 1);
    trackerUpdate(t, 58.0f, 12);
    EXPECT_EQ(t.state, 2);

    // With a tolerance of 0.1 a value counts as a dip below 0.9 x 80 = 72. So 70 counts, while 75
    // does not and clears the counter.
    trackerUpdate(t, 80.0f, 13);
    EXPECT_EQ(t.peakCandidate.position, 13);
    trackerUpdate(t, 70.0f, 14); // one dip below 0.9 x 80 ...
    trackerUpdate(t, 75.0f, 15); // ... and a recovery resets the count
    EXPECT_EQ(t.counter, 0);
    trackerUpdate(t, 70.0f, 16);
    EXPECT_EQ(t.state, 2);
    trackerUpdate(t, 60.0f, 17); // second dip in a row confirms
    EXPECT_EQ(t.state, 3);
    EXPECT_EQ(t.peakConfirmed, 1);
    EXPECT_EQ(t.peakCount, 1);
    EXPECT_EQ(t.peaks[0].position, 13);
    EXPECT_EQ(t.best.value, 80.0f);
    // The value that confirms the peak becomes the first valley candidate, so the downward search
    // starts at position 17 and not at the peak.
    EXPECT_EQ(t.valleyCandidate.position, 17);
    EXPECT_EQ(t.largest.position, 13);

    trackerUpdate(t, 40.0f, 18);
    // Valleys mirror peaks: 45 and 46 both exceed 44, and two in a row confirm the valley at 18.
    trackerUpdate(t, 45.0f, 19); // above 1.1 x 40
    trackerUpdate(t, 46.0f, 20);
    EXPECT_EQ(t.state, 2);
    EXPECT_EQ(t.peakConfirmed, 0);
    EXPECT_EQ(t.valleyCount, 1);
    EXPECT_EQ(t.valleys[0].position, 18);
    EXPECT_EQ(t.peakCandidate.position, 20);
}

TEST(YVPixAFTracker, EleventhPeakIsNotListedButCanBeBest)
{
    Tracker t{};
    // Starting in the rising state skips the warm-up, so the very first value can be a peak.
    t.state = 2;
    t.tolerance = 0.1f;
    int x = 0;
    for (int k = 0; k < 11; ++k) {
        // Each round takes five positions, so peak k lies at 5k and the eleventh at 50. The peaks
        // rise from 100 to 109 and then jump to 500, which tells the last listed one from the
        // best.
        const float peak = k < 10 ? 100.0f + k : 500.0f;
        trackerUpdate(t, peak, x++);
        trackerUpdate(t, 10.0f, x++);
        trackerUpdate(t, 10.0f, x++); // confirms the peak
        trackerUpdate(t, 50.0f, x++);
        trackerUpdate(t, 50.0f, x++); // confirms the valley
    }
    EXPECT_EQ(t.peakCount, 10);
    EXPECT_EQ(t.peaks[9].value, 109.0f);
    EXPECT_EQ(t.best.value, 500.0f);
    EXPECT_EQ(t.best.position, 50);
    // Eleven valleys are confirmed as well, and their list also stops at ten.
    EXPECT_EQ(t.valleyCount, 10);
}

namespace {

// A caller evaluator: one entry whose closing float is the value at the lens.
struct Evaluation {
    // Ten floats per entry, of which the tests use the last one.
    float entries[2][10] = {};
    int calls = 0;
};

int32_t evaluate(const YVPIX_AF_EVAL_REQUEST* req, YVPIX_AF_EVAL_RESULT* res, void*, void* ctx)
{
    auto* e = static_cast<Evaluation*>(ctx);
    ++e->calls;
    EXPECT_EQ(req->image2.width, 128);
    // The result points into the context object, so that object must stay alive until the process
    // call has used the entries.
    res->entries = e->entries;
    res->count = 2;
    return 0;
}

struct Search : Controller {
    std::vector<uint8_t> frame = std::vector<uint8_t>(256 * 256, 77);
    std::vector<uint8_t> frame2 = std::vector<uint8_t>(128 * 128, 1);
    // The record holds raw addresses of the two frames and of eval in this object, so a copied
    // Search would still point into the original.
    YVPIX_AF_SEARCH_IN in{};
    Evaluation eval;

    Search()
        : Controller(3)
    {
        in.image.format = 1;
        in.image.width = in.image.height = in.image.stride[0] = 256;
        in.image.plane[0] = frame.data();
        in.roi = YVPIX_RECT{0, 0, 256, 256};
        in.evaluator.evaluate = evaluate;
        in.evaluator.context = &eval;
        in.evaluator.image2.format = 1;
        in.evaluator.image2.width = in.evaluator.image2.height = in.evaluator.image2.stride[0] = 128;
        in.evaluator.image2.plane[0] = frame2.data();
        // A single zone of weight 1 makes the zone value equal to the value of its one cell.
        in.zones.planes = 1;
        in.zones.columns = 1;
        in.zones.rows = 1;
        in.zones.weight[0][0] = 1;
        set(YVPIX_AF_KEY_FOCUS_SOURCE, 2);
    }
    int32_t step(float v, YVPIX_AF_SEARCH_OUT* out)
    {
        // Both statistics get the same number, so their blend leaves it unchanged. The cast drops
        // the fraction: 89.7 becomes 89.
        in.zones.cell[0][0][0].c[2] = in.zones.cell[0][0][0].c[3] = static_cast<uint16_t>(v);
        // Each of the two entries carries half of v, and the module is expected to report v, so
        // the entries are added up.
        eval.entries[0][9] = v / 2;
        eval.entries[1][9] = v / 2;
        const int32_t rc = YVPIX_AF_Process(handle, 3, &in, sizeof in, out, sizeof *out);
        // A failed call moves nothing, so the lens stays in step with the controller.
        if (rc == 0)
            move(out->control);
        return rc;
    }
};

} // namespace

TEST(YVPixAFSearch, ZoneAndEvaluatorSources)
{
    Search s;
    YVPIX_AF_SEARCH_OUT out{};
    // The counter limits both search loops, so a controller that never reaches the state fails the
    // test instead of hanging it.
    int guard = 0;
    while (out.control.state != 4 && guard++ < 500)
        ASSERT_EQ(s.step(bell(s.lens, 803, 150.0f), &out), 0);
    ASSERT_EQ(out.control.state, 4);
    // The call that enters state 4 still measured with the first source; the evaluator is first
    // used by the next call.
    EXPECT_EQ(s.eval.calls, 0);
    EXPECT_EQ(out.value2, 0.0f);

    // In the fine scan on the second value the evaluator runs and the focus value is 0.
    const float v = bell(s.lens, 803, 150.0f);
    ASSERT_EQ(s.step(v, &out), 0);
    EXPECT_EQ(s.eval.calls, 1);
    EXPECT_EQ(out.value, 0.0f);
    EXPECT_FLOAT_EQ(out.value2, v);

    // Without an evaluator the call fails and the controller stays where it is.
    const YVPIX_AF_SEARCH_OUT before = out;
    const int lensBefore = s.lens;
    s.in.evaluator.evaluate = nullptr;
    EXPECT_EQ(s.step(v, &out), YVPIX_E_AF_EVALUATOR);
    s.in.evaluator.evaluate = evaluate;
    s.in.evaluator.context = nullptr;
    EXPECT_EQ(s.step(v, &out), YVPIX_E_AF_EVALUATOR_CONTEXT);
    s.in.evaluator.context = &s.eval;
    s.in.evaluator.image2.width = s.in.evaluator.image2.stride[0] = 4097;
    EXPECT_EQ(s.step(v, &out), YVPIX_E_SIZE);
    // The width is still 4097, so the stride error shows that the stride is checked before the
    // size, for this image as for the main one.
    s.in.evaluator.image2.stride[0] = 129;
    EXPECT_EQ(s.step(v, &out), YVPIX_E_STRIDE);
    s.in.evaluator.image2.width = s.in.evaluator.image2.stride[0] = 128;
    // Refused calls must leave the whole output record alone, not just its return code.
    EXPECT_EQ(std::memcmp(&before, &out, sizeof out), 0);
    EXPECT_EQ(s.lens, lensBefore);

    // The search goes on from where the refused calls interrupted it and still ends at the peak.
    while (out.control.state != 6 && guard++ < 1000)
        ASSERT_EQ(s.step(bell(s.lens, 803, 150.0f), &out), 0);
    ASSERT_EQ(out.control.state, 6);
    EXPECT_NEAR(s.lens, 803, 6);
}

TEST(YVPixAFSearch, ZoneCountsAndFrameChecks)
{
    Search s;
    YVPIX_AF_SEARCH_OUT out{};
    // Each count is set just outside its range and then to a valid limit, so the following error
    // can only come from the next field. That way 4 planes and 17 columns are shown to be
    // accepted.
    s.in.zones.planes = 5;
    EXPECT_EQ(s.step(10, &out), YVPIX_E_AF_ZONE_PLANES);
    s.in.zones.planes = 4;
    s.in.zones.columns = 18;
    EXPECT_EQ(s.step(10, &out), YVPIX_E_AF_ZONE_COLUMNS);
    s.in.zones.columns = 17;
    s.in.zones.rows = 0;
    EXPECT_EQ(s.step(10, &out), YVPIX_E_AF_ZONE_ROWS);
    s.in.zones.rows = 1;
    // The region is checked even though the zones, not the image, supply the focus value here.
    s.in.roi.width = 7;
    EXPECT_EQ(s.step(10, &out), YVPIX_E_AF_REGION);
    s.in.roi.width = 256;
    EXPECT_EQ(YVPIX_AF_Process(s.handle, 3, &s.in, sizeof s.in - 1, &out, sizeof out), YVPIX_E_PROCESS_SIZE);

    // Zone value: F2 / W over P planes, with the second pair blended 850 / 150.
    s.in.zones.planes = 2;
    s.in.zones.columns = 2;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 2; ++k) {
            // Cells and weights are all equal, so the weighted means stay 100 and 200 and only the
            // blend matters: 200 x 0.85 + 100 x 0.15 = 185.
            s.in.zones.cell[p][0][k].c[2] = 100;
            s.in.zones.cell[p][0][k].c[3] = 200;
            s.in.zones.weight[0][k] = 2;
        }
    YVPIX_AF_SEARCH_OUT o{};
    // Calls the process directly because the step helper would overwrite the first cell.
    ASSERT_EQ(YVPIX_AF_Process(s.handle, 3, &s.in, sizeof s.in, &o, sizeof o), 0);
    EXPECT_NEAR(o.value, 200 * 0.85f + 100 * 0.15f, 1e-3);

    // Image measure as the source: a uniform frame above the offset measures 0.
    s.set(YVPIX_AF_KEY_FOCUS_SOURCE, 1);
    ASSERT_EQ(YVPIX_AF_Process(s.handle, 3, &s.in, sizeof s.in, &o, sizeof o), 0);
    EXPECT_NEAR(o.value, 0.0f, 1e-4);
}
