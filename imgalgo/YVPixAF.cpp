// Sharpness module: interface, focus value of a frame (both measures) and the
// focus sources of the search process type.
#include "YVPixAF_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace yvpix::af {

namespace {

// Code here reads inst.params by the P... indices, so the rows must keep the same order as those.
// The limits of the measure (1 or 2) and the offset (0 to 32) are checked again in imageMeasure(),
// so a change has to be made in both places.
const ParamSpec kParams[ParamCount] = {
    {YVPIX_AF_KEY_FOCUS_SOURCE, 0, 1, 2, 1},
    {YVPIX_AF_KEY_CONTROL_MODE, 1, 1, 2, 1},
    {YVPIX_AF_KEY_MEASURE, 0, 1, 2, 1},
    {YVPIX_AF_KEY_OFFSET, 0, 0, 32, 5},
    {YVPIX_AF_KEY_ZONE_WEIGHT1, 0, 0, 1000, 1000},
    {YVPIX_AF_KEY_ZONE_WEIGHT2, 0, 0, 1000, 850},
    {YVPIX_AF_KEY_FAR_END, 1, 1, 10000, 1700},
    {YVPIX_AF_KEY_MOTOR_STEPS, 1, 32, 64, 32},
    {YVPIX_AF_KEY_SPEED_HOME, 1, 5000, 50000, 25000},
    {YVPIX_AF_KEY_SPEED_COARSE, 1, 5000, 50000, 25000},
    {YVPIX_AF_KEY_SPEED_FINE, 1, 5000, 50000, 25000},
    {YVPIX_AF_KEY_SPEED_RETURN, 1, 5000, 50000, 25000},
    {YVPIX_AF_KEY_STEP_HOME, 1, 1, 1000, 200},
    {YVPIX_AF_KEY_STEP_COARSE, 1, 1, 1000, 16},
    {YVPIX_AF_KEY_STEP_FINE, 1, 1, 1000, 4},
    {YVPIX_AF_KEY_STEP_FINAL, 1, 1, 1000, 4},
    {YVPIX_AF_KEY_TOL_COARSE, 1, 0, 1000, 350},
    {YVPIX_AF_KEY_TOL_FINE, 1, 0, 1000, 50},
    {YVPIX_AF_KEY_FINE_SECOND, 1, 0, 1, 1},
};

// The smallest region that still leaves a usable window: 8 pixels give 4 at half resolution, a
// window of 2 and a margin of 1.
constexpr int kMinRegion = 8;
constexpr int kLargeWindow = 512; // measurement window of large frames
// The fixed window needs a margin of at least one pixel for the shifted neighbours: (515 - 512) /
// 2 = 1. At 514 the other rule, size minus 2, gives 512 as well, so the switch has no jump.
constexpr int kLargeWindowFrom = 515; // half-resolution size from which it is used
constexpr uint64_t kWorkReserve = 128; // head of block 1 before the buffer
// Below this squared mean a window counts as black, which keeps gradientMeasure() from dividing by
// zero or nearly zero.
constexpr double kFlatMean2 = 1.1920928955078125e-7;

bool validCreate(const YVPIX_AF_CREATE& c)
{
    // The unsigned cast covers both ends of the range at once: a negative option becomes a huge
    // number and fails the test against 64.
    return c.flags >= 1 && c.flags <= 3 && c.width >= YVPIX_AF_MIN_SIZE && c.height >= YVPIX_AF_MIN_SIZE
        && static_cast<uint32_t>(c.option) <= 64;
}

// Room for the half-resolution copy of the largest frame the instance accepts. checkFrame() holds
// frames to the created size and regions to the frame, so imageMeasure() cannot need more. The
// factors are widened first so the product is formed in 64 bits.
uint64_t bufferBytes(const YVPIX_AF_CREATE& c)
{
    return roundUp128(static_cast<uint64_t>(c.width / 2) * static_cast<uint64_t>(c.height / 2));
}

// The controller lies directly behind the Instance in block 0. YVPIX_AF_Create() places it there,
// so both must follow the same layout.
uint64_t stateBytes(int32_t flags)
{
    return sizeof(Instance) + ((flags & YVPIX_AF_FLAG_CONTROL) ? sizeof(Controller) : 0);
}

// Measurement window inside the R x C half-resolution copy.
void window(int R, int C, int* row, int* col, int* n, int* m)
{
    // Both sides must be large for the fixed window: 600 x 600 gives 512 x 512 at row and column
    // 44, but 600 x 400 gives 598 x 398 at row and column 1. Either way at least one pixel stays
    // free above and to the left, which correlationMeasure() depends on.
    if (R >= kLargeWindowFrom && C >= kLargeWindowFrom) {
        *n = kLargeWindow;
        *m = kLargeWindow;
    } else {
        *n = R - 2;
        *m = C - 2;
    }
    *row = (R - *n) / 2;
    *col = (C - *m) / 2;
}

// Neighbour correlation: the least correlation with the one-pixel shifts.
double correlationMeasure(const uint8_t* buf, int C, int row, int col, int n, int m, int offset)
{
    // Sums of 8-bit values and their products are exact in 64-bit integers,
    // which is what a double accumulation of the same terms yields.
    uint64_t s1[4] = {}, s2[4] = {}, cross[4] = {};
    for (int i = 0; i < n; ++i) {
        const uint8_t* w0 = buf + static_cast<size_t>(row + i) * C + col;
        // The window itself, then the same window shifted up, left, and both. The shifted ones
        // read row - 1 and col - 1, hence the margin that window() leaves.
        const uint8_t* w[4] = {w0, w0 - C, w0 - 1, w0 - C - 1};
        // Row sums in 32 bits hold up to 66051 products of 255 * 255, so they are moved to the
        // 64-bit totals after each row.
        uint32_t r1[4] = {}, r2[4] = {}, rc[4] = {};
        for (int j = 0; j < m; ++j) {
            const uint32_t p0 = w0[j];
            for (int k = 0; k < 4; ++k) {
                const uint32_t p = w[k][j];
                r1[k] += p;
                r2[k] += p * p;
                rc[k] += p0 * p;
            }
        }
        for (int k = 0; k < 4; ++k) {
            s1[k] += r1[k];
            s2[k] += r2[k];
            cross[k] += rc[k];
        }
    }
    const double N = static_cast<double>(n) * m;
    const double b = offset;
    double S1[4], S2[4], Ck[4];
    // With offset 0 this leads to the plain correlation. Otherwise variance and covariance both
    // gain about 2 * b * (mean - b), which pulls the correlation towards 1 and damps weak detail.
    // With mean 105, variance 100, covariance 50 and b = 5 both gain 1000: the correlation goes
    // from 0.5 to 1050 / 1100 = 0.95, and the focus value from 50 to about 4.5.
    for (int k = 0; k < 4; ++k) {
        S1[k] = static_cast<double>(s1[k]) - N * b;
        S2[k] = static_cast<double>(s2[k]) - N * b * b;
        Ck[k] = static_cast<double>(cross[k]) - N * b * b;
    }
    double r = 1.0;
    for (int k = 1; k < 4; ++k) {
        const double den
            = std::sqrt(std::fabs(N * S2[0] - S1[0] * S1[0])) * std::sqrt(std::fabs(N * S2[k] - S1[k] * S1[k]));
        // A window without variance has no detail: it counts as fully correlated.
        const double rk = den > 0.0 ? (N * Ck[k] - S1[0] * S1[k]) / den : 1.0;
        r = k == 1 ? rk : std::min(r, rk);
    }
    // A negative correlation counts as none: a one-pixel checkerboard with offset 0 reaches -1 and
    // so gives the full 100, while a uniform window gives 0.
    r = std::clamp(r, 0.0, 1.0);
    return 100.0 - 100.0 * r;
}

// Gradient energy: Sobel energy over the window's interior, relative to the squared mean.
double gradientMeasure(const uint8_t* buf, int C, int row, int col, int n, int m)
{
    const uint8_t* w = buf + static_cast<size_t>(row) * C + col;
    const double mu = YVPIX_MeanD_U8(w, C, m, n);
    const double mu2 = mu * mu;
    // A black window has no detail to rate and would divide by zero further down.
    if (mu2 < kFlatMean2)
        return 0.0;
    // Happens with the smallest regions: 8 pixels leave a window of 2, and 10 pixels are the first
    // to reach 3.
    if (n < 3 || m < 3)
        return 0.0; // no interior pixel
    uint64_t sum = 0; // exact, as a double sum of these integers would be
    for (int y = 1; y < n - 1; ++y) {
        const uint8_t* u = w + static_cast<size_t>(y - 1) * C;
        const uint8_t* c = u + C;
        const uint8_t* d = c + C;
        for (int x = 1; x < m - 1; ++x) {
            // Sobel differences with weights 1, 2, 1. Each is at most 4 * 255 = 1020 in size, so
            // the sum of squares fits an int.
            const int gx = (u[x + 1] + 2 * c[x + 1] + d[x + 1]) - (u[x - 1] + 2 * c[x - 1] + d[x - 1]);
            const int gy = (d[x - 1] + 2 * d[x] + d[x + 1]) - (u[x - 1] + 2 * u[x] + u[x + 1]);
            sum += static_cast<uint64_t>(gx * gx + gy * gy);
        }
    }
    // Mean energy per interior pixel divided by the squared mean, so scaling the brightness
    // cancels out. A ramp rising by 1 per pixel at mean 100 has gx = 8 and gy = 0, thus 64 / 10000
    // = 0.0064 and a result of 0.64. Ratios above 1 are cut to 100.
    double v = static_cast<double>(sum) / mu2 / (static_cast<double>(n - 2) * (m - 2));
    return std::clamp(v, 0.0, 1.0) * 100.0;
}

Instance* instanceOf(void* handle)
{
    return static_cast<Instance*>(handle);
}

// Process type 1 steps 3 to 7, shared with type 3.
int32_t checkFrame(const Instance& inst, const YVPIX_IMAGE& img, const YVPIX_RECT& roi)
{
    // The order of the checks decides which code a frame with several faults gets.
    if (!img.plane[0])
        return YVPIX_E_PLANE;
    if (img.format != YVPIX_FMT_MONO8)
        return YVPIX_E_FORMAT;
    // Frames must be tightly packed; padded rows are refused.
    if (img.stride[0] != img.width)
        return YVPIX_E_STRIDE;
    if (img.width < YVPIX_AF_MIN_SIZE || img.height < YVPIX_AF_MIN_SIZE || img.width > inst.width
        || img.height > inst.height)
        return YVPIX_E_SIZE;
    // Widened to 64 bits so that x + w and y + h cannot overflow when the caller passes values
    // near the 32-bit limit.
    const int64_t x = roi.x, y = roi.y, w = roi.width, h = roi.height;
    if (x < 0 || y < 0 || x > img.width || y > img.height || h < kMinRegion || y + h > img.height || w < kMinRegion
        || x + w > img.width)
        return YVPIX_E_AF_REGION;
    return YVPIX_OK;
}

// The image measure of the instance's parameters on a checked frame region.
int32_t measureRegion(const Instance& inst, const YVPIX_IMAGE& img, const YVPIX_RECT& roi, double* value)
{
    // Call after checkFrame(), which keeps this address inside the plane. The copy goes to
    // inst.work, so two threads must not measure with the same instance at once.
    const uint8_t* start
        = static_cast<const uint8_t*>(img.plane[0]) + static_cast<size_t>(roi.y) * img.stride[0] + roi.x;
    return imageMeasure(
        start, img.stride[0], roi.width, roi.height, value, inst.params[PMeasure], inst.params[POffset], inst.work);
}

int32_t processFocus(Instance& inst, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    if (inSize != sizeof(YVPIX_AF_FOCUS_IN) || outSize != sizeof(YVPIX_AF_FOCUS_OUT))
        return YVPIX_E_PROCESS_SIZE;
    const auto& rec = *static_cast<const YVPIX_AF_FOCUS_IN*>(in);
    auto& res = *static_cast<YVPIX_AF_FOCUS_OUT*>(out);
    // Set before the checks, so a refused frame leaves 0 and not an old value. With wrong record
    // sizes the output is not touched at all.
    res.value = 0.0f;
    if (int32_t rc = checkFrame(inst, rec.image, rec.roi))
        return rc;
    double value = 0.0;
    if (int32_t rc = measureRegion(inst, rec.image, rec.roi, &value))
        return rc;
    res.value = static_cast<float>(value);
    return YVPIX_OK;
}

void writeControlOut(const YVPIX_AF_CONTROL_OUT& src, YVPIX_AF_CONTROL_OUT* dst)
{
    // The tail of the record is the caller's: only the fields are written.
    std::memcpy(dst, &src, offsetof(YVPIX_AF_CONTROL_OUT, reserved2));
}

int32_t processControl(Instance& inst, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    if (inSize != sizeof(YVPIX_AF_CONTROL_IN) || outSize != sizeof(YVPIX_AF_CONTROL_OUT))
        return YVPIX_E_PROCESS_SIZE;
    // The controller runs in mode 1 alone; in the other mode the call is refused before the input
    // is read.
    if (inst.params[PControlMode] != 1)
        return YVPIX_E_NOT_ENABLED;
    const auto& rec = *static_cast<const YVPIX_AF_CONTROL_IN*>(in);
    // Built in a local record first, because writeControlOut() copies just the part in front of
    // reserved2.
    YVPIX_AF_CONTROL_OUT res{};
    controllerStep(*inst.controller, inst.params, rec.value, rec.value2, &res);
    writeControlOut(res, static_cast<YVPIX_AF_CONTROL_OUT*>(out));
    return YVPIX_OK;
}

int32_t evaluatorValue(const YVPIX_AF_SEARCH_IN& rec, float* value2)
{
    const YVPIX_IMAGE& img2 = rec.evaluator.image2;
    if (!img2.plane[0])
        return YVPIX_E_PLANE;
    if (img2.format != YVPIX_FMT_MONO8)
        return YVPIX_E_FORMAT;
    if (img2.stride[0] != img2.width)
        return YVPIX_E_STRIDE;
    // The second image has fixed limits of its own, independent of the size the instance was
    // created for.
    if (img2.width < 128 || img2.width > 4096 || img2.height < 128 || img2.height > 4096)
        return YVPIX_E_SIZE;
    if (!rec.evaluator.evaluate)
        return YVPIX_E_AF_EVALUATOR;
    if (!rec.evaluator.context)
        return YVPIX_E_AF_EVALUATOR_CONTEXT;
    YVPIX_AF_EVAL_REQUEST req{};
    req.image = rec.image;
    req.image2 = img2;
    req.roi = rec.roi;
    req.value = rec.evaluator.value;
    YVPIX_AF_EVAL_RESULT result{};
    // A non-zero code from the caller's evaluator ends the step and is passed on unchanged, before
    // the controller sees anything.
    if (int32_t rc = rec.evaluator.evaluate(&req, &result, rec.evaluator.further, rec.evaluator.context))
        return rc;
    float sum = 0.0f;
    const auto* entry = static_cast<const uint8_t*>(result.entries);
    // A null entry list or a count of 0 gives the sum 0 and is no error.
    for (int32_t i = 0; entry && i < result.count; ++i) {
        float v;
        // The value is the last four bytes of each entry. It is copied bytewise because the list
        // may not be aligned for float.
        std::memcpy(&v, entry + i * YVPIX_AF_EVAL_ENTRY_SIZE + YVPIX_AF_EVAL_ENTRY_SIZE - 4, sizeof v);
        sum += v;
    }
    *value2 = sum;
    return YVPIX_OK;
}

int32_t processSearch(Instance& inst, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    if (inSize != sizeof(YVPIX_AF_SEARCH_IN) || outSize != sizeof(YVPIX_AF_SEARCH_OUT))
        return YVPIX_E_PROCESS_SIZE;
    const auto& rec = *static_cast<const YVPIX_AF_SEARCH_IN*>(in);
    // The frame is checked for each focus source, so it must be valid even when the value comes
    // from the zones.
    if (int32_t rc = checkFrame(inst, rec.image, rec.roi))
        return rc;
    float f = 0.0f, g = 0.0f;
    // The controller's state picks the source ahead of the parameter. In this state the evaluator
    // supplies g and f stays 0; in the others f is measured and g stays 0.
    if (inst.controller->state == CtlFineSecond) {
        if (int32_t rc = evaluatorValue(rec, &g))
            return rc;
    } else if (inst.params[PFocusSource] == 1) {
        double value = 0.0;
        if (int32_t rc = measureRegion(inst, rec.image, rec.roi, &value))
            return rc;
        f = static_cast<float>(value);
    } else {
        const YVPIX_AF_ZONES& z = rec.zones;
        // zoneFocus() uses these counts as loop limits over the record's arrays, so they have to
        // be checked before it is called.
        if (z.planes < 1 || z.planes > YVPIX_AF_ZONE_PLANES)
            return YVPIX_E_AF_ZONE_PLANES;
        if (z.columns < 1 || z.columns > YVPIX_AF_ZONE_COLUMNS)
            return YVPIX_E_AF_ZONE_COLUMNS;
        if (z.rows < 1 || z.rows > YVPIX_AF_ZONE_ROWS)
            return YVPIX_E_AF_ZONE_ROWS;
        f = zoneFocus(z, inst.params);
    }
    // Checked after the measurement, so a bad frame, zone record or evaluator is reported first.
    // processControl() makes this check before anything is measured.
    if (inst.params[PControlMode] != 1)
        return YVPIX_E_NOT_ENABLED;
    YVPIX_AF_CONTROL_OUT res{};
    controllerStep(*inst.controller, inst.params, f, g, &res);
    // The output is written on success alone; an earlier return leaves the caller's record as it
    // was.
    auto* dst = static_cast<YVPIX_AF_SEARCH_OUT*>(out);
    writeControlOut(res, &dst->control);
    dst->value = f;
    dst->value2 = g;
    return YVPIX_OK;
}

} // namespace

const ModuleDesc kModule = {kParams, ParamCount, YVPIX_AF_VERSION};

int32_t imageMeasure(const uint8_t* region, int32_t stride, int32_t width, int32_t height, double* out, int32_t measure,
    int32_t offset, uint8_t* work)
{
    if (int32_t rc = YVPIX_CheckPlane_U8(region, stride, width, height))
        return rc;
    if (!out || !work)
        return YVPIX_E_NULL;
    if (width < kMinRegion || height < kMinRegion)
        return YVPIX_E_ARGUMENT;
    // The offset matters to measure 1 alone, so measure 2 accepts any value there.
    if ((measure == 1 && (offset < 0 || offset > 32)) || (measure != 1 && measure != 2))
        return YVPIX_E_ARGUMENT;

    // Half-resolution copy: every other pixel of every other row.
    const int R = height / 2, C = width / 2;
    // Pixels are picked, not averaged, and the copy is packed with C bytes per row. An odd last
    // column or row is dropped: a 9-pixel row gives C = 4 and takes pixels 0, 2, 4 and 6. The work
    // buffer must hold R * C bytes.
    for (int r = 0; r < R; ++r) {
        const uint8_t* src = region + static_cast<size_t>(2 * r) * stride;
        uint8_t* dst = work + static_cast<size_t>(r) * C;
        for (int c = 0; c < C; ++c)
            dst[c] = src[2 * c];
    }
    int row, col, n, m;
    window(R, C, &row, &col, &n, &m);
    *out
        = measure == 1 ? correlationMeasure(work, C, row, col, n, m, offset) : gradientMeasure(work, C, row, col, n, m);
    return YVPIX_OK;
}

float zoneFocus(const YVPIX_AF_ZONES& z, const int32_t* params)
{
    // The parameters are in thousandths, so 850 mixes two cell values as 0.85 and 0.15.
    const float a = static_cast<float>(params[PZoneWeight1]) * 0.001f;
    const float b = static_cast<float>(params[PZoneWeight2]) * 0.001f;
    int32_t W = 0;
    float F1 = 0.0f, F2 = 0.0f;
    for (int p = 0; p < z.planes; ++p) {
        for (int j = 0; j < z.rows; ++j) {
            for (int k = 0; k < z.columns; ++k) {
                const YVPIX_AF_ZONE_CELL& cell = z.cell[p][j][k];
                const float w = static_cast<float>(z.weight[j][k]);
                // The weights belong to row and column and are reused for each plane, so W counts
                // them once per plane and the result stays a weighted mean. One cell of weight 2
                // with c[2] = 10, c[3] = 20 and b = 0.85 adds 2 * 18.5 = 37, and 37 / 2 gives
                // 18.5.
                W += z.weight[j][k];
                F1 += w * (cell.c[1] * a + cell.c[0] * (1.0f - a));
                F2 += w * (cell.c[3] * b + cell.c[2] * (1.0f - b));
            }
        }
    }
    (void)F1; // formed alongside, not passed on
    // Without weight there is no measurement.
    return W != 0 ? F2 / static_cast<float>(W) : 0.0f;
}

} // namespace yvpix::af

using namespace yvpix;
using namespace yvpix::af;

extern "C" int32_t YVPIX_AF_GetMemSize(const YVPIX_AF_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT])
{
    if (!create || !tab)
        return YVPIX_E_NULL;
    // Cleared before the create record is checked, so a refused record does not leave old sizes in
    // the table.
    clearMemTab(tab);
    if (!validCreate(*create))
        return YVPIX_E_CREATE_RECORD;
    // Block 1 holds the reserved head and, for focus instances, the image buffer. A control-only
    // instance asks for the head alone.
    const uint64_t work = kWorkReserve + ((create->flags & YVPIX_AF_FLAG_FOCUS) ? bufferBytes(*create) : 0);
    return fillMemTab(tab, stateBytes(create->flags), work);
}

extern "C" int32_t YVPIX_AF_Create(const YVPIX_AF_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT], void** handle)
{
    if (!create || !tab || !handle)
        return YVPIX_E_NULL;
    // Nothing is allocated here: the instance is laid out in the caller's two blocks, which must
    // stay valid as long as the handle is used.
    if (int32_t rc = YVPIX_CheckMemTab(tab, YVPIX_MEM_TAB_COUNT, YVPIX_MEM_ALIGNMENT))
        return rc;
    if (!validCreate(*create))
        return YVPIX_E_CREATE_RECORD;
    if (!tab[0].base || tab[0].size < sizeof(Instance))
        return YVPIX_E_MEM_TOO_SMALL;
    if (!tab[1].base || tab[1].size < kWorkReserve)
        return YVPIX_E_MEM_TOO_SMALL;
    // Relies on the check above: with a block smaller than the reserve, the unsigned subtraction
    // would wrap to a huge size and pass.
    if ((create->flags & YVPIX_AF_FLAG_FOCUS) && tab[1].size - kWorkReserve < bufferBytes(*create))
        return YVPIX_E_MEM_TOO_SMALL;
    if ((create->flags & YVPIX_AF_FLAG_CONTROL) && tab[0].size < stateBytes(create->flags))
        return YVPIX_E_MEM_TOO_SMALL;

    auto* inst = static_cast<Instance*>(tab[0].base);
    // Zeroing also leaves controller null when control is not requested, which
    // YVPIX_AF_SetConfig() tests before a reset.
    std::memset(inst, 0, sizeof(Instance));
    inst->width = create->width;
    inst->height = create->height;
    inst->flags = create->flags;
    inst->option = create->option;
    inst->work = static_cast<uint8_t*>(tab[1].base) + kWorkReserve;
    if (create->flags & YVPIX_AF_FLAG_CONTROL) {
        // Placed directly after the Instance, in the space stateBytes() adds for it.
        inst->controller = reinterpret_cast<Controller*>(inst + 1);
        std::memset(inst->controller, 0, sizeof(Controller));
    }
    setDefaults(kModule, inst->params);
    *handle = inst;
    return YVPIX_OK;
}

extern "C" int32_t YVPIX_AF_SetConfig(void* handle, int32_t command, const void* record, int32_t size)
{
    Instance* inst = instanceOf(handle);
    if (!inst)
        return YVPIX_E_NULL;
    // Clears the controller's progress and keeps the parameters. Without a controller it succeeds
    // and does nothing.
    if (command == YVPIX_SET_RESET_STATE) {
        if (inst->controller)
            std::memset(inst->controller, 0, sizeof(Controller));
        return YVPIX_OK;
    }
    return configSet(kModule, inst->flags, inst->params, command, record, size);
}

extern "C" int32_t YVPIX_AF_GetConfig(void* handle, int32_t command, void* record, int32_t size)
{
    // Answered before the handle is looked at, so the version can be read without an instance.
    if (command == YVPIX_GET_VERSION)
        return configGet(kModule, 0, nullptr, command, record, size);
    Instance* inst = instanceOf(handle);
    if (!inst)
        return YVPIX_E_NULL;
    if (command == YVPIX_GET_CREATE) {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_AF_CREATE)))
            return rc;
        auto* c = static_cast<YVPIX_AF_CREATE*>(record);
        c->width = inst->width;
        c->height = inst->height;
        c->flags = inst->flags;
        c->option = inst->option;
        return YVPIX_OK;
    }
    return configGet(kModule, inst->flags, inst->params, command, record, size);
}

extern "C" int32_t YVPIX_AF_Process(
    void* handle, int32_t type, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    Instance* inst = instanceOf(handle);
    if (!inst || !in || !out)
        return YVPIX_E_NULL;
    // With the range checked here, the default branch below can stand for the search type.
    if (type < YVPIX_AF_PROC_FOCUS || type > YVPIX_AF_PROC_SEARCH)
        return YVPIX_E_PROCESS_TYPE;
    const bool focus = inst->flags & YVPIX_AF_FLAG_FOCUS;
    const bool control = inst->flags & YVPIX_AF_FLAG_CONTROL;
    switch (type) {
    case YVPIX_AF_PROC_FOCUS:
        return focus ? processFocus(*inst, in, inSize, out, outSize) : YVPIX_E_NOT_ENABLED;
    case YVPIX_AF_PROC_CONTROL:
        return control ? processControl(*inst, in, inSize, out, outSize) : YVPIX_E_NOT_ENABLED;
    default:
        // A search step measures and moves the controller, so the instance needs both flags.
        return focus && control ? processSearch(*inst, in, inSize, out, outSize) : YVPIX_E_NOT_ENABLED;
    }
}

extern "C" int32_t YVPIX_AF_Destroy(void* handle)
{
    // There is nothing to free, as the memory belongs to the caller, who may release the blocks
    // afterwards.
    return handle ? YVPIX_OK : YVPIX_E_NULL;
}
