// Enhancement module: interface, record checks and dispatch by pixel format.
#include "YVPixEnhance_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace yvpix::enh {

namespace {

// These values index both kParams and Instance::params, so a new entry needs a kParams row at the
// same position. ParamCount sizes both arrays.
enum Param { PAmount, PRadius, PThreshold, PContrast, ParamCount };

// Each row gives the key, the number of the create-flag bit that enables it, the minimum, the
// maximum and the default, in the order of Param. Contrast has flag bit 1, so configSet and
// configGet accept its key only if flags & 2 is set. Amount, radius and threshold hang on bit 0.
const ParamSpec kParams[ParamCount] = {
    {YVPIX_ENHANCE_KEY_AMOUNT, 0, 0, 500, 50},
    {YVPIX_ENHANCE_KEY_RADIUS, 0, 1, 21, 1},
    {YVPIX_ENHANCE_KEY_THRESHOLD, 0, 0, 255, 0},
    {YVPIX_ENHANCE_KEY_CONTRAST, 1, 1, 10000, 100},
};

const ModuleDesc kModule = {kParams, ParamCount, YVPIX_ENHANCE_VERSION};

constexpr int kPlaneBuffers = 6; // three channels of a packed region and their results
// The 16-bit contrast table takes 65536 words, or 131072 bytes, and this reserve of 524288 bytes
// covers it.
constexpr uint64_t kTableWork = 0x80000; // the 16-bit contrast table and then some
// A floor that keeps block 1 from having size zero. YVPIX_AllocMemTab gives a zero-size entry no
// base, and Create refuses a block without one.
constexpr uint64_t kMinWork = 128;

// The whole state behind a handle, placed at the start of memory block 0. With 8-byte pointers it
// takes 28 bytes of integers, 4 of padding and 56 of pointers, 88 in all, which leaves 40 bytes
// before the assertion below stops the build.
struct Instance {
    // Width and height are the largest region that processImage accepts, not the size of the
    // images, because the plane buffers are sized from them.
    int32_t width;
    int32_t height;
    int32_t flags;
    int32_t params[ParamCount];
    // Entries 0 to 2 take the split channels and 3 to 5 their sharpened results. They stay null
    // unless the sharpen flag was set at creation.
    uint8_t* plane[kPlaneBuffers];
    // Start of block 1, used as blur scratch by sharpening and as table space by 16-bit contrast.
    // Because every image call on an instance shares it, two such calls must not overlap in time.
    uint8_t* blurWork;
};
static_assert(sizeof(Instance) <= 128, "the instance fits the smallest block 0");

// At least one of the three flag bits must be set, hence 1 to 7. The cast turns a negative option
// into a large unsigned number, so one comparison rejects both ends of the range.
bool validCreate(const YVPIX_ENHANCE_CREATE& c)
{
    return c.flags >= 1 && c.flags <= 7 && c.width >= YVPIX_ENHANCE_MIN_SIZE && c.height >= YVPIX_ENHANCE_MIN_SIZE
        && static_cast<uint32_t>(c.option) <= 64;
}

// Work memory of block 1; false on overflow.
bool workBytes(const YVPIX_ENHANCE_CREATE& c, uint64_t* bytes, uint64_t* planeBytes)
{
    uint64_t size = 0;
    *planeBytes = 0;
    if (c.flags & YVPIX_ENHANCE_FLAG_SHARPEN) {
        // Both factors are widened before multiplying, because the product of two 32-bit sizes can
        // exceed 32 bits. The test that follows keeps six rounded planes within 64 bits.
        const uint64_t plane = static_cast<uint64_t>(c.width) * static_cast<uint64_t>(c.height);
        if (plane > (std::numeric_limits<uint64_t>::max() / 8) / kPlaneBuffers)
            return false;
        *planeBytes = roundUp128(plane);
        // Create lays out block 1 from the same terms, so a change here must be made there too.
        // For 641 x 480 a plane of 307680 bytes is rounded up to 307712, and six of them follow
        // the blur area.
        size = roundUp128(blurWorkReserve(c.width)) + kPlaneBuffers * *planeBytes;
    }
    // The larger need is taken, not the sum, because sharpening and contrast run in separate calls
    // and may reuse the same bytes.
    if (c.flags & (YVPIX_ENHANCE_FLAG_CONTRAST | YVPIX_ENHANCE_FLAG_LUT))
        size = std::max(size, kTableWork);
    *bytes = std::max(size, kMinWork);
    return true;
}

// Kernel family of a pixel format.
enum class Kind { None, Plane8, Planar8, Packed8, Plane16 };

struct FormatInfo {
    Kind kind;
    int bits;
    bool bayer;
};

// Sorts a format into the kernel family that can process it, testing the 8-bit cases first so that
// the depth test at the end only has to catch the wider single-plane formats. Whatever matches
// nothing becomes Kind::None, which supported() refuses.
FormatInfo formatInfo(int32_t f)
{
    const int bits = lutBits(f);
    const bool bayer = f >= 300 && f <= 319;
    if (f == YVPIX_FMT_MONO8 || (f >= 308 && f <= 311))
        return {Kind::Plane8, 8, bayer};
    if (f == YVPIX_FMT_RGB_PLANAR || f == YVPIX_FMT_BGR_PLANAR)
        return {Kind::Planar8, 8, false};
    if (f == YVPIX_FMT_RGB_PACKED || f == YVPIX_FMT_BGR_PACKED)
        return {Kind::Packed8, 8, false};
    if (bits > 8)
        return {Kind::Plane16, bits, bayer};
    return {Kind::None, 0, false};
}

// A plane's region origin and stride.
template <typename T> T* origin(void* plane, int32_t stride, const YVPIX_RECT& r, int bytesPerPixel = 1)
{
    // The stride already counts elements of T, so 16-bit planes keep a pixel step of 1 and packed
    // colour passes 3. With stride 1920, y = 2 and x = 10, a packed region starts at 2 * 1920 + 10
    // * 3 = 3870. Widening before the multiplication keeps large offsets from overflowing.
    return static_cast<T*>(plane) + static_cast<ptrdiff_t>(r.y) * stride + static_cast<ptrdiff_t>(r.x) * bytesPerPixel;
}

// Bundles what one image call needs, so that the three operations differ only in the kernels they
// pick. It holds references into the caller's records and must not outlive the call. processImage
// has to validate images and region first, since the accessors do pointer arithmetic without any
// tests.
struct Pass {
    Instance& inst;
    const YVPIX_IMAGE& src;
    YVPIX_IMAGE& dst;
    const YVPIX_RECT& roi;
    FormatInfo info;
    Form form;

    const uint8_t* src8(int plane, int bpp = 1) const
    {
        return origin<const uint8_t>(src.plane[plane], src.stride[plane], roi, bpp);
    }
    uint8_t* dst8(int plane, int bpp = 1) const
    {
        return origin<uint8_t>(dst.plane[plane], dst.stride[plane], roi, bpp);
    }
    const uint16_t* src16() const { return origin<const uint16_t>(src.plane[0], src.stride[0], roi); }
    uint16_t* dst16() const { return origin<uint16_t>(dst.plane[0], dst.stride[0], roi); }
    UnsharpParams unsharp() const { return {inst.params[PAmount], inst.params[PRadius], inst.params[PThreshold]}; }

    int32_t sharpen() const
    {
        const UnsharpParams p = unsharp();
        const int32_t w = roi.width, h = roi.height;
        switch (info.kind) {
        case Kind::Plane8:
            // Bayer data goes to the box kernel with window step 2, so that samples are averaged
            // with neighbours of the same colour. Neighbouring samples belong to other colours.
            if (info.bayer)
                return ENHANCE_UnsharpBox(src8(0), src.stride[0], dst8(0), dst.stride[0], w, h, p, 2, form);
            return ENHANCE_UnsharpMask8(src8(0), src.stride[0], dst8(0), dst.stride[0], w, h, p, inst.blurWork, form);
        case Kind::Planar8:
            // The channels run one after another because they share blurWork. A failure ends the
            // loop, and channels finished before it stay written.
            for (int i = 0; i < 3; ++i) {
                if (int32_t rc = ENHANCE_UnsharpMask8(
                        src8(i), src.stride[i], dst8(i), dst.stride[i], w, h, p, inst.blurWork, form))
                    return rc;
            }
            return YVPIX_OK;
        case Kind::Packed8: {
            // Packed pixels are split into planes, sharpened one by one and merged again. The
            // buffers are used with stride w, the region's width, so a region no larger than the
            // instance fits whatever its shape.
            uint8_t* const in[3] = {inst.plane[0], inst.plane[1], inst.plane[2]};
            const uint8_t* const out[3] = {inst.plane[3], inst.plane[4], inst.plane[5]};
            ENHANCE_SplitPacked3(src8(0, 3), src.stride[0], in, w, w, h);
            for (int i = 0; i < 3; ++i)
                unsharpMask8Unchecked(in[i], w, inst.plane[3 + i], w, w, h, p, inst.blurWork, form);
            ENHANCE_MergePacked3(out, w, dst8(0, 3), dst.stride[0], w, h);
            return YVPIX_OK;
        }
        case Kind::Plane16:
            return ENHANCE_UnsharpBox(
                src16(), src.stride[0], dst16(), dst.stride[0], w, h, p, info.bits, info.bayer ? 2 : 1, form);
        default:
            return YVPIX_E_FORMAT;
        }
    }

    int32_t contrast() const
    {
        // The parameter is a percentage: 100 gives a gain of 1.0, and the allowed range of 1 to
        // 10000 gives 0.01 to 100.
        const float gain = static_cast<float>(inst.params[PContrast]) * 0.01f;
        const int32_t w = roi.width, h = roi.height;
        switch (info.kind) {
        case Kind::Plane8:
            return ENHANCE_Contrast8(src8(0), src.stride[0], dst8(0), dst.stride[0], w, h, gain, form);
        case Kind::Planar8:
            // Each call sees one plane only, so a channel is stretched around its own mean and not
            // around a mean of all three.
            for (int i = 0; i < 3; ++i) {
                if (int32_t rc = ENHANCE_Contrast8(src8(i), src.stride[i], dst8(i), dst.stride[i], w, h, gain, form))
                    return rc;
            }
            return YVPIX_OK;
        case Kind::Packed8:
            return ENHANCE_ContrastPacked3(src8(0, 3), src.stride[0], dst8(0, 3), dst.stride[0], w, h, gain, form);
        // The highest sample value follows from the depth, for example (1 << 12) - 1 = 4095 for 12
        // bits.
        case Kind::Plane16:
            // The table lives at the start of the work memory.
            return ENHANCE_Contrast16(src16(), src.stride[0], dst16(), dst.stride[0], w, h, gain, (1 << info.bits) - 1,
                reinterpret_cast<uint16_t*>(inst.blurWork), form);
        default:
            return YVPIX_E_FORMAT;
        }
    }

    int32_t applyLut(const YVPIX_ENHANCE_LUT& lut) const
    {
        const int32_t w = roi.width, h = roi.height;
        switch (info.kind) {
        case Kind::Plane8:
            return ENHANCE_ApplyLut8(src8(0), src.stride[0], dst8(0), dst.stride[0], w, h, lut.table, lut.size);
        case Kind::Planar8:
            for (int i = 0; i < 3; ++i) {
                if (int32_t rc
                    = ENHANCE_ApplyLut8(src8(i), src.stride[i], dst8(i), dst.stride[i], w, h, lut.table, lut.size))
                    return rc;
            }
            return YVPIX_OK;
        case Kind::Packed8:
            return ENHANCE_ApplyLutPacked3(
                src8(0, 3), src.stride[0], dst8(0, 3), dst.stride[0], w, h, lut.table, lut.size);
        case Kind::Plane16:
            // The size the table must have comes from the image's depth and is passed next to the
            // size recorded in the table. For 12 bits it is 4096 entries of 2 bytes, 8192 in all.
            return ENHANCE_ApplyLut16(
                src16(), src.stride[0], dst16(), dst.stride[0], w, h, lut.table, lut.size, lutBytes(info.bits));
        default:
            return YVPIX_E_FORMAT;
        }
    }
};

// Type 4 serves Bayer 16-bit data but not the mono 10- to 16-bit formats.
bool supported(int32_t type, const FormatInfo& info)
{
    if (info.kind == Kind::None)
        return false;
    return !(type == YVPIX_ENHANCE_PROC_APPLY_LUT && info.kind == Kind::Plane16 && !info.bayer);
}

// Copies the full image in the units ENHANCE_CopyPlane expects: three single planes, one plane of
// 3-byte pixels, or one plane of bytes or words. It must run before the kernels, because it would
// overwrite their region.
void copyWholeImage(const YVPIX_IMAGE& src, YVPIX_IMAGE& dst, const FormatInfo& info)
{
    switch (info.kind) {
    case Kind::Planar8:
        for (int i = 0; i < 3; ++i)
            ENHANCE_CopyPlane(src.plane[i], src.stride[i], dst.plane[i], dst.stride[i], src.width, src.height, 1);
        break;
    case Kind::Packed8:
        ENHANCE_CopyPlane(src.plane[0], src.stride[0], dst.plane[0], dst.stride[0], src.width, src.height, 3);
        break;
    default:
        ENHANCE_CopyPlane(src.plane[0], src.stride[0], dst.plane[0], dst.stride[0], src.width, src.height,
            info.kind == Kind::Plane16 ? 2 : 1);
        break;
    }
}

// Checks everything in order from cheap to specific and only then touches pixels: record sizes,
// images, table type, dimensions, region, and the support for the format. The first failing test
// decides the code returned.
int32_t processImage(Instance& inst, int32_t type, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    const int32_t expectedIn
        = type == YVPIX_ENHANCE_PROC_APPLY_LUT ? sizeof(YVPIX_ENHANCE_APPLY_IN) : sizeof(YVPIX_ENHANCE_IMAGE_IN);
    // The sizes are compared before either record is read, because the table operation uses a
    // longer input record than the other two. Only the pointer that matches the type is
    // dereferenced below.
    if (inSize != expectedIn || outSize != static_cast<int32_t>(sizeof(YVPIX_ENHANCE_IMAGE_OUT)))
        return YVPIX_E_PROCESS_SIZE;
    const bool apply = type == YVPIX_ENHANCE_PROC_APPLY_LUT;
    const auto* imageRec = static_cast<const YVPIX_ENHANCE_IMAGE_IN*>(in);
    const auto* applyRec = static_cast<const YVPIX_ENHANCE_APPLY_IN*>(in);
    const YVPIX_IMAGE& src = apply ? applyRec->image : imageRec->image;
    const YVPIX_RECT& roi = apply ? applyRec->roi : imageRec->roi;
    YVPIX_IMAGE& dst = static_cast<YVPIX_ENHANCE_IMAGE_OUT*>(out)->image;

    if (int32_t rc = YVPIX_CheckImage(&src))
        return rc;
    if (int32_t rc = YVPIX_CheckImage(&dst))
        return rc;
    if (apply && src.format != applyRec->lut.pixelType)
        return YVPIX_E_FORMAT;
    if (src.width < YVPIX_ENHANCE_MIN_SIZE || src.height < YVPIX_ENHANCE_MIN_SIZE || dst.width != src.width
        || dst.height != src.height)
        return YVPIX_E_SIZE;
    // The region is widened to 64 bits so that x + w and y + h cannot wrap. With x = 2147483647
    // and w = 1 the sum is 2147483648, which is correctly found to be beyond the image width.
    const int64_t x = roi.x, y = roi.y, w = roi.width, h = roi.height;
    if (y < 0 || y > src.height || x < 0 || x > src.width || h <= 0 || y + h > src.height || w <= 0 || x + w > src.width
        || w > inst.width || h > inst.height)
        return YVPIX_E_ARGUMENT;
    // Refused formats leave the destination untouched (no element size to copy by).
    const FormatInfo info = formatInfo(src.format);
    if (!supported(type, info))
        return YVPIX_E_FORMAT;

    dst.format = src.format;
    // A region that covers the whole image skips the copy, since the kernels write every pixel of
    // it anyway.
    if (roi.width != src.width || roi.height != src.height)
        copyWholeImage(src, dst, info); // pixels outside the region come out unchanged

    // The form is looked up once, so all channels of an image take the same code path.
    const Pass pass{inst, src, dst, roi, info, currentForm()};
    switch (type) {
    case YVPIX_ENHANCE_PROC_SHARPEN:
        return pass.sharpen();
    case YVPIX_ENHANCE_PROC_CONTRAST:
        return pass.contrast();
    default:
        return pass.applyLut(applyRec->lut);
    }
}

// Needs no instance, as the table goes straight into the caller's output record. The pixel type is
// stored before the depth test, so a type without a table returns an error with that field already
// set but size and table unchanged.
int32_t processBuildLut(const void* in, int32_t inSize, void* out, int32_t outSize)
{
    if (inSize != sizeof(YVPIX_ENHANCE_LUT_IN) || outSize != sizeof(YVPIX_ENHANCE_LUT_OUT))
        return YVPIX_E_PROCESS_SIZE;
    const auto& rec = *static_cast<const YVPIX_ENHANCE_LUT_IN*>(in);
    YVPIX_ENHANCE_LUT& lut = static_cast<YVPIX_ENHANCE_LUT_OUT*>(out)->lut;
    const int bits = lutBits(rec.pixelType);
    lut.pixelType = rec.pixelType;
    if (!bits)
        return YVPIX_E_ARGUMENT;
    const int32_t rc = ENHANCE_BuildLut(bits, rec.gamma, rec.contrast, rec.luminance, lut.table);
    // The size follows from the depth alone, such as 2048 bytes for 10 bits, and is set whatever
    // ENHANCE_BuildLut returned. Callers must go by the return code.
    lut.size = lutBytes(bits);
    return rc;
}

} // namespace

} // namespace yvpix::enh

using namespace yvpix;
using namespace yvpix::enh;

// First step of the call order: the caller passes the filled table to YVPIX_AllocMemTab and then
// to Create with the same record. On a null, an invalid record or an overflow in workBytes the
// table is left as it was.
extern "C" int32_t YVPIX_ENHANCE_GetMemSize(const YVPIX_ENHANCE_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT])
{
    if (!create || !tab)
        return YVPIX_E_NULL;
    if (!validCreate(*create))
        return YVPIX_E_CREATE_RECORD;
    uint64_t work = 0, planeBytes = 0;
    if (!workBytes(*create, &work, &planeBytes))
        return YVPIX_E_OVERFLOW;
    clearMemTab(tab);
    return fillMemTab(tab, sizeof(Instance), work);
}

// Builds the instance inside the caller's blocks and allocates nothing itself. The handle is the
// address of block 0, so both blocks must stay in place until the handle is no longer used. It is
// written only on success.
extern "C" int32_t YVPIX_ENHANCE_Create(
    const YVPIX_ENHANCE_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT], void** handle)
{
    if (!create || !tab || !handle)
        return YVPIX_E_NULL;
    if (int32_t rc = YVPIX_CheckMemTab(tab, YVPIX_MEM_TAB_COUNT, YVPIX_MEM_ALIGNMENT))
        return rc;
    // YVPIX_CheckMemTab runs without its size tests, so the multiples are tested here.
    if (tab[0].size % kBlockAlign || tab[1].size % kBlockAlign)
        return YVPIX_E_MEM_SIZE_ALIGN;
    if (!validCreate(*create))
        return YVPIX_E_CREATE_RECORD;
    // YVPIX_CheckMemTab skips entries of size zero, which is why a missing base still has to be
    // caught here and for block 1 below.
    if (!tab[0].base || tab[0].size < kBlockAlign)
        return YVPIX_E_MEM_TOO_SMALL;
    uint64_t work = 0, planeBytes = 0;
    if (!workBytes(*create, &work, &planeBytes))
        return YVPIX_E_OVERFLOW;
    if (!tab[1].base || tab[1].size < work)
        return YVPIX_E_MEM_TOO_SMALL;

    auto* inst = static_cast<Instance*>(tab[0].base);
    std::memset(inst, 0, sizeof *inst);
    inst->width = create->width;
    inst->height = create->height;
    inst->flags = create->flags;
    auto* block1 = static_cast<uint8_t*>(tab[1].base);
    inst->blurWork = block1;
    if (create->flags & YVPIX_ENHANCE_FLAG_SHARPEN) {
        // The planes start behind the blur area, rounded as in workBytes, so that blurring one
        // plane cannot overwrite another.
        uint8_t* p = block1 + roundUp128(blurWorkReserve(create->width));
        for (auto& plane : inst->plane) {
            plane = p;
            p += planeBytes;
        }
    }
    setDefaults(kModule, inst->params);
    *handle = inst;
    return YVPIX_OK;
}

extern "C" int32_t YVPIX_ENHANCE_SetConfig(void* handle, int32_t command, const void* record, int32_t size)
{
    auto* inst = static_cast<Instance*>(handle);
    if (!inst)
        return YVPIX_E_NULL;
    // Accepted without looking at the record. The parameters keep their values; YVPIX_SET_DEFAULTS
    // is the command that resets them.
    if (command == YVPIX_SET_RESET_STATE)
        return YVPIX_OK;
    return configSet(kModule, inst->flags, inst->params, command, record, size);
}

extern "C" int32_t YVPIX_ENHANCE_GetConfig(void* handle, int32_t command, void* record, int32_t size)
{
    // The version can be read without an instance. configGet does not touch flags or values for
    // this command, so 0 and a null pointer are enough.
    if (command == YVPIX_GET_VERSION)
        return configGet(kModule, 0, nullptr, command, record, size);
    auto* inst = static_cast<Instance*>(handle);
    if (!inst)
        return YVPIX_E_NULL;
    if (command == YVPIX_GET_CREATE) {
        if (int32_t rc = checkRecord(record, size, sizeof(YVPIX_ENHANCE_CREATE)))
            return rc;
        auto* c = static_cast<YVPIX_ENHANCE_CREATE*>(record);
        c->width = inst->width;
        c->height = inst->height;
        c->flags = inst->flags;
        return YVPIX_OK;
    }
    return configGet(kModule, inst->flags, inst->params, command, record, size);
}

// Maps the operation to the create flag it needs, then hands over to the table builder or the
// image path. An unknown type and one not enabled at creation give the same error code. Building
// and applying a table share one flag.
extern "C" int32_t YVPIX_ENHANCE_Process(
    void* handle, int32_t type, const void* in, int32_t inSize, void* out, int32_t outSize)
{
    auto* inst = static_cast<Instance*>(handle);
    if (!inst || !in || !out)
        return YVPIX_E_NULL;
    int32_t needed = 0;
    switch (type) {
    case YVPIX_ENHANCE_PROC_SHARPEN:
        needed = YVPIX_ENHANCE_FLAG_SHARPEN;
        break;
    case YVPIX_ENHANCE_PROC_CONTRAST:
        needed = YVPIX_ENHANCE_FLAG_CONTRAST;
        break;
    case YVPIX_ENHANCE_PROC_BUILD_LUT:
    case YVPIX_ENHANCE_PROC_APPLY_LUT:
        needed = YVPIX_ENHANCE_FLAG_LUT;
        break;
    default:
        return YVPIX_E_PROCESS_TYPE;
    }
    if (!(inst->flags & needed))
        return YVPIX_E_PROCESS_TYPE;
    if (type == YVPIX_ENHANCE_PROC_BUILD_LUT)
        return processBuildLut(in, inSize, out, outSize);
    return processImage(*inst, type, in, inSize, out, outSize);
}

// Releases nothing, since the memory belongs to the caller, who frees the blocks afterwards.
extern "C" int32_t YVPIX_ENHANCE_Destroy(void* handle)
{
    return handle ? YVPIX_OK : YVPIX_E_NULL;
}
