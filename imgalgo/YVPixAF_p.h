// Sharpness module internals, shared by its files and its tests.
#pragma once

#include "YVPixCommon_p.h"

namespace yvpix::af {

// Parameter slots, in the order of the key table.
enum Param {
    PFocusSource,
    PControlMode,
    PMeasure,
    POffset,
    PZoneWeight1,
    PZoneWeight2,
    PFarEnd,
    PMotorSteps,
    PSpeedHome,
    PSpeedCoarse,
    PSpeedFine,
    PSpeedReturn,
    PStepHome,
    PStepCoarse,
    PStepFine,
    PStepFinal,
    PTolCoarse,
    PTolFine,
    PFineSecond,
    ParamCount
};

extern const ModuleDesc kModule;

struct PosValue {
    float value;
    int32_t position;
};

constexpr int kTrackerListMax = 10;

enum TrackerState { TrackWarmUp = 0, TrackDeciding = 1, TrackRising = 2, TrackFalling = 3 };

struct Tracker {
    PosValue peaks[kTrackerListMax];
    PosValue valleys[kTrackerListMax];
    int32_t peakCount;
    int32_t valleyCount;
    PosValue largest;
    PosValue smallest;
    PosValue peakCandidate;
    PosValue valleyCandidate;
    PosValue best;
    int32_t peakConfirmed;
    int32_t state;
    int32_t counter;
    float tolerance;
};

// One value v at position x.
void trackerUpdate(Tracker& t, float v, int32_t x);

enum ControlState { CtlInitial, CtlHoming, CtlCoarse, CtlFine, CtlFineSecond, CtlReturn, CtlDone };

struct Controller {
    Tracker a;
    Tracker b;
    int32_t direction;
    int32_t step;
    int32_t speed;
    int32_t position;
    int32_t limit;
    int32_t state;
    int32_t finalDirection;
    int32_t target;
    int32_t fineTravel;
    int32_t reversed;
    int32_t reversedCounter;
    float lastValue;
};

// One controller step with focus value f and second value g.
void controllerStep(Controller& c, const int32_t* params, float f, float g, YVPIX_AF_CONTROL_OUT* out);

struct Instance {
    int32_t width;
    int32_t height;
    int32_t flags;
    int32_t option;
    int32_t params[ParamCount];
    Controller* controller; // null without the controller flag
    uint8_t* work; // half-resolution buffer
};

// The image measure on an 8-bit region (measure 1 or 2).
int32_t imageMeasure(const uint8_t* region, int32_t stride, int32_t width, int32_t height, double* out, int32_t measure,
    int32_t offset, uint8_t* work);

// Zone statistics focus value.
float zoneFocus(const YVPIX_AF_ZONES& zones, const int32_t* params);

} // namespace yvpix::af
