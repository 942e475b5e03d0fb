// FGInit, opening and closing a camera, and the choice of the camera.
#include "YVision_p.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// The class record passed to FGInit. While it is null, FGOpenRequest hands out no instance.
FGClass* g_fgClass = nullptr;
// Slot i here belongs to instance[i] of the class record. A slot is taken while its board is set
// or its requested flag is true.
InstanceData g_instances[FG_MAX_INST];
// Camera table, allocated zeroed by the first open. InstanceData::entry is an index into it.
StCamHalc* g_pStCamHalc = nullptr;
// Scratch result of the latest enumeration, rewritten by DEVICE queries too, which is why the
// camera table keeps its own copies of the entries.
YV_DEVICE_LIST g_stDeviceList;
// Points to true once the camera table has been filled; later opens then use the table without
// enumerating again.
bool* g_pbIsEnum = nullptr;
// Number of open instances: raised as the last step of a successful open and lowered on close.
int numInstance = 0;
// Guards the globals above during init, open request, open, close and the DEVICE query. It is not
// recursive, so the functions with Locked in their name expect it to be held and must not take it
// again.
std::mutex g_tableMutex;

namespace {

// Number of filled entries at the start of the camera table. It can be lower than nDeviceNum,
// because null list entries are skipped and the table stops at YV_MAX_CAMERAS.
int g_cameraCount = 0;

std::string field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

// Any transport other than USB is read as GigE, so the result counts only together with
// servedTransport.
std::string serialOf(const YV_CC_DEVICE_INFO& info)
{
    if (info.nTLayerType == int32_t(YV_USB_DEVICE))
        return field(info.SpecialInfo.stUsb3VInfo.chSerialNumber, sizeof info.SpecialInfo.stUsb3VInfo.chSerialNumber);
    return field(info.SpecialInfo.stGigEInfo.chSerialNumber, sizeof info.SpecialInfo.stGigEInfo.chSerialNumber);
}

std::string userNameOf(const YV_CC_DEVICE_INFO& info)
{
    if (info.nTLayerType == int32_t(YV_USB_DEVICE))
        return field(
            info.SpecialInfo.stUsb3VInfo.chUserDefinedName, sizeof info.SpecialInfo.stUsb3VInfo.chUserDefinedName);
    return field(info.SpecialInfo.stGigEInfo.chUserDefinedName, sizeof info.SpecialInfo.stGigEInfo.chUserDefinedName);
}

bool servedTransport(const YV_CC_DEVICE_INFO& info)
{
    return info.nTLayerType == int32_t(YV_GIGE_DEVICE) || info.nTLayerType == int32_t(YV_USB_DEVICE);
}

// Brings a table entry back to its closed state and can be called on an entry that is closed
// already: free accepts null and the handle block is skipped. cam.info is kept, so the camera can
// be opened again from the same entry.
void closeCamera(StCamHalc& cam)
{
    std::free(cam.convertBuffer);
    cam.convertBuffer = nullptr;
    cam.convertSize = 0;
    std::free(cam.secondBuffer);
    cam.secondBuffer = nullptr;
    cam.secondSize = 0;
    if (cam.handle) {
        // The results of these calls are ignored on purpose of order: acquisition is stopped
        // first, then the parameter lock is lifted, and the handle is destroyed last because every
        // earlier call needs it. A step that fails, as with an unplugged camera, does not stop the
        // ones after it.
        YV_CC_SetCommandValue(cam.handle, "AcquisitionStop");
        YV_CC_SetIntValue(cam.handle, "TLParamsLocked", 0);
        YV_CC_StopGrabbingEx(cam.handle, 0);
        YV_CC_SetEnumValueByString(cam.handle, "AcquisitionMode", "Continuous");
        YV_CC_CloseDevice(cam.handle);
        YV_CC_DestroyHandle(cam.handle);
        cam.handle = nullptr;
    }
    cam.grabbingStarted = false;
    cam.stopPending = false;
    cam.opened = false;
    cam.acquisitionStarted = false;
}

// Sets the values an open starts from. board, entry, slot and requested are left alone, since they
// tell who holds the slot. The frame pointers are only cleared, not freed, so the instance must
// own no buffers at this point.
void resetInstance(InstanceData* d)
{
    d->cancel_mutex = nullptr;
    d->busy = false;
    d->ownBuffers = false;
    d->readBuffer = 0;
    d->volatileMode = false;
    d->num_buffers = 2;
    d->grab_timeout = 1000;
    d->startAsyncAfterGrabAsync = true;
    d->abortCount.store(0);
    for (auto& b : d->frameBuffer)
        b = nullptr;
}

// Generic: "num_buffers=N" texts; -1 alone means none.
Herror parseGeneric(FGInstance* fginst, InstanceData* d)
{
    // A single -1, integer or real, is the usual way to say that no value is given; the default of
    // resetInstance then stays.
    if (fginst->num_generic == 1) {
        const Hcpar& g = fginst->generic[0];
        if ((g.type == HACQ_INT && g.par.l == -1) || (g.type == HACQ_REAL && g.par.d == -1.0))
            return H_MSG_TRUE;
    }
    // The count is capped so that the loop stays inside the generic array.
    const int count = fginst->num_generic < FG_MAX_GENERIC ? fginst->num_generic : FG_MAX_GENERIC;
    for (int i = 0; i < count; ++i) {
        const Hcpar& g = fginst->generic[i];
        // The type is tested before par.s is used, because par holds a number for the other types.
        // A -1 next to further values ends here as well.
        if (g.type != HACQ_TEXT || !g.par.s) {
            yvMessage("Generic parameter accepts only string values!");
            return HACQ_E_KIND;
        }
        const char* text = g.par.s;
        if (!*text)
            continue;
        // An unknown text is quoted in the message only up to 1024 characters; a longer one gets
        // the fixed wording. Both return HACQ_E_PARAM, while a missing or bad number returns
        // HACQ_E_VALUE.
        if (!std::strstr(text, "num_buffers")) {
            if (std::strlen(text) > 1024) {
                yvMessage("Wrong parameter input for Generic!");
            } else {
                std::snprintf(d->message, sizeof d->message, "Wrong parameter input: %s!", text);
                yvMessage(d->message);
            }
            return HACQ_E_PARAM;
        }
        const char* eq = std::strchr(text, '=');
        if (!eq) {
            yvMessage("No argument for Generic parameter 'num_buffers' found!");
            return HACQ_E_VALUE;
        }
        char* end = nullptr;
        const long n = std::strtol(eq + 1, &end, 10);
        // end equal to the start means that no digit was read. "num_buffers=4" gives 4,
        // "num_buffers=" and "num_buffers=0" are refused, and the upper bound keeps the buffer
        // loops inside their arrays.
        if (end == eq + 1 || n < 1 || n > YV_MAX_BUFFERS) {
            yvMessage("Invalid value for Generic parameter 'num_buffers'!");
            return HACQ_E_VALUE;
        }
        // With several num_buffers texts the last one wins.
        d->num_buffers = int(n);
    }
    return H_MSG_TRUE;
}

// Releases what a failed open took, the camera included.
Herror cleanupOpen(Hproc_handle proc, InstanceData* d, bool boardCreated, Herror code)
{
    Herror result = code;
    for (auto& b : d->frameBuffer) {
        // Without ownBuffers these pointers are aliases of the board's buffers, which are freed
        // below; freeing them here too would release the same block twice.
        if (d->ownBuffers && b)
            YV_FREE(proc, b);
        b = nullptr;
    }
    // A userCount of 0 means that no instance uses the shared buffers. This also catches a set
    // that was only partly allocated, as bufferSize is still 0 then but some pointers are set.
    if (d->board && d->board->userCount == 0) {
        for (auto& b : d->board->frameBuffer) {
            if (b)
                YV_FREE(proc, b);
            b = nullptr;
        }
        d->board->bufferSize = 0;
    }
    // The board goes after its buffers, because their pointers are stored in it.
    if (boardCreated && d->board)
        YV_FREE(proc, d->board);
    d->board = nullptr;
    if (d->cancel_mutex) {
        Herror r = HCALL(HpThreadMutexDestroy(&d->cancel_mutex));
        if (r != H_MSG_TRUE && result == H_MSG_TRUE)
            result = r;
        d->cancel_mutex = nullptr;
    }
    // entry is set only once the camera is open, so failures before that point leave the camera
    // table untouched here.
    if (d->entry >= 0)
        closeCamera(g_pStCamHalc[d->entry]);
    d->entry = -1;
    return result;
}

// Returns the camera library's code, so callers compare it with YV_OK and not with H_MSG_TRUE.
// current and max are written only on success.
Herror intCurrentMax(void* handle, const char* name, int64_t* current, int64_t* max)
{
    _YVCC_INTVALUE_EX_T v{};
    int r = YV_CC_GetIntValueEx(handle, name, &v);
    if (r != YV_OK)
        return r;
    *current = v.nCurValue;
    *max = v.nMax;
    return YV_OK;
}

// Reserves a slot and ties it to fginst through gen_pointer, which instanceOf later turns back
// into the InstanceData. The reservation lasts until FGOpen clears requested.
FGInstance** FGOpenRequest(Hproc_handle, FGInstance* fginst)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (numInstance >= FG_MAX_INST || !fginst || !g_fgClass)
        return nullptr;
    // A slot requested for one open is not handed to a second one meanwhile.
    for (int i = 0; i < FG_MAX_INST; ++i) {
        if (!g_instances[i].board && !g_instances[i].requested) {
            g_instances[i].requested = true;
            fginst->gen_pointer = &g_instances[i];
            return &g_fgClass->instance[i];
        }
    }
    return nullptr;
}

// Runs in three stages: find the camera, check the open values, then open it and set up the
// buffers. Up to the open a plain return is enough; after it each failure must go through
// cleanupOpen, or camera, board and buffers would stay taken.
Herror openLocked(Hproc_handle proc, FGInstance* fginst)
{
    if (!g_pStCamHalc) {
        g_pStCamHalc = static_cast<StCamHalc*>(std::calloc(YV_MAX_CAMERAS, sizeof(StCamHalc)));
        if (!g_pStCamHalc)
            return HACQ_E_FAILED;
        g_pbIsEnum = new (std::nothrow) bool(false);
        if (!g_pbIsEnum)
            return HACQ_E_FAILED;
    }
    // The flag turns true only after a successful enumeration, so a failed one is tried again by
    // the next open.
    if (!*g_pbIsEnum) {
        std::memset(g_pStCamHalc, 0, YV_MAX_CAMERAS * sizeof(StCamHalc));
        std::memset(&g_stDeviceList, 0, sizeof g_stDeviceList);
        if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &g_stDeviceList) != YV_OK)
            return HACQ_E_FAILED;
        g_cameraCount = 0;
        // Entries are copied by value and packed without gaps: with a null at position 1 of 3, the
        // cameras land at 0 and 1. Table positions therefore need not equal positions in the
        // device list.
        for (unsigned i = 0; i < g_stDeviceList.nDeviceNum && g_cameraCount < YV_MAX_CAMERAS; ++i)
            if (g_stDeviceList.pDeviceInfo[i])
                g_pStCamHalc[g_cameraCount++].info = *g_stDeviceList.pDeviceInfo[i];
        *g_pbIsEnum = true;
    }
    if (!fginst)
        return HACQ_E_FAILED;
    InstanceData* d = instanceOf(fginst);
    if (!d)
        return HACQ_E_FAILED;
    // The slot may still hold the entry of an earlier use, so it is marked as holding no camera
    // before anything can fail.
    d->entry = -1;
    // May rewrite fginst->device: "0" becomes the serial of the camera chosen. The comparison with
    // other boards below and the later close rely on that concrete text.
    const int entry = FindCamera(fginst->device);
    if (entry < 0)
        return HACQ_E_NO_CAMERA;
    StCamHalc& cam = g_pStCamHalc[entry];
    if (cam.opened)
        return HACQ_E_IN_USE;

    // The open values are checked before the camera is touched.
    fginst->async_grab = false;
    // Must come before parseGeneric, which overwrites the default of 2 buffers.
    resetInstance(d);
    if (fginst->port < 0 || fginst->port > 3)
        return HACQ_E_PORT;
    if (fginst->line_in != 0)
        return HACQ_E_LINE_IN;
    // -1 stands for the default depth here.
    if (fginst->bits_per_channel == -1)
        fginst->bits_per_channel = 8;
    const int bits = fginst->bits_per_channel;
    if (bits != 8 && bits != 10 && bits != 12)
        return HACQ_E_BITS;
    // The color space fixes the channel count: 3 for "rgb", 1 for the others. "rgb" and "raw"
    // demand 8 bits, while "gray" and "default" also accept 10 and 12.
    const std::string space = field(fginst->color_space, sizeof fginst->color_space);
    if (equalsNoCase(space.c_str(), "default") || equalsNoCase(space.c_str(), "gray")) {
        fginst->num_channels = 1;
    } else if (equalsNoCase(space.c_str(), "rgb")) {
        if (bits != 8)
            return HACQ_E_BITS;
        fginst->num_channels = 3;
    } else if (equalsNoCase(space.c_str(), "raw")) {
        if (bits != 8)
            return HACQ_E_BITS;
        fginst->num_channels = 1;
    } else {
        return HACQ_E_COLOR_SPACE;
    }
    if (fginst->external_trigger)
        return HACQ_E_TRIGGER;
    if (fginst->field != 2 && fginst->field != 4 && fginst->field != 5)
        return HACQ_E_FIELD;
    const std::string device = field(fginst->device, sizeof fginst->device);
    // Refuses a device whose text is already held by the board of another instance, ignoring case.
    // This instance is left out of the comparison.
    for (int i = 0; i < FG_MAX_INST; ++i) {
        const InstanceData& o = g_instances[i];
        if (&o != d && o.board && equalsNoCase(field(o.board->device, sizeof o.board->device).c_str(), device.c_str()))
            return HACQ_E_IN_USE;
    }
    Herror code = parseGeneric(fginst, d);
    if (code != H_MSG_TRUE)
        return code;

    // The handle is reset to null on both failure paths, because closeCamera takes a non-null
    // handle as a camera to shut down.
    if (YV_CC_CreateHandle(&cam.handle, &cam.info) != YV_OK) {
        cam.handle = nullptr;
        return HACQ_E_HANDLE;
    }
    if (YV_CC_OpenDevice(cam.handle, YV_ACCESS_Exclusive, 0) != YV_OK) {
        YV_CC_DestroyHandle(cam.handle);
        cam.handle = nullptr;
        return HACQ_E_FAILED;
    }
    // The packet size exists only for GigE cameras. A result of zero or below is no usable size,
    // so the camera then keeps its setting.
    if (cam.info.nTLayerType == int32_t(YV_GIGE_DEVICE)) {
        const int packet = YV_CC_GetOptimalPacketSize(cam.handle);
        if (packet > 0)
            YV_CC_SetIntValue(cam.handle, "GevSCPSPacketSize", unsigned(packet));
    }
    // From here on the instance holds the camera, and entry is what makes cleanupOpen and
    // closeLocked release it.
    cam.opened = true;
    d->entry = entry;

    bool boardCreated = false;
    if (!d->board) {
        BoardData* board = nullptr;
        code = YV_ALLOC(proc, sizeof(BoardData), &board);
        if (code != H_MSG_TRUE)
            return cleanupOpen(proc, d, false, code);
        // Zeroing gives null buffer pointers, counts of 0 and a bufferSize of 0, which is the mark
        // for shared buffers not allocated yet. It also supplies the closing zero that the copy of
        // the device text leaves out.
        std::memset(board, 0, sizeof *board);
        std::memcpy(board->device, device.c_str(), device.size());
        d->board = board;
        boardCreated = true;
    }

    // If a size cannot be read, a fixed maximum takes its place and the current size counts as
    // unknown, so the image part below is derived from the maximum.
    int64_t width = 0, widthMax = 0, height = 0, heightMax = 0;
    if (intCurrentMax(cam.handle, "Width", &width, &widthMax) != YV_OK) {
        width = 0;
        widthMax = 4096;
    }
    if (intCurrentMax(cam.handle, "Height", &height, &heightMax) != YV_OK) {
        height = 0;
        heightMax = 2048;
    }
    fginst->width_max = int(widthMax);
    fginst->height_max = int(heightMax);
    // On input these are either a divisor 1, 2 or 4, or 0 or the full size, both of which mean 1.
    // On return they hold pixels: a maximum of 4096 with divisor 2 becomes 2048.
    int& hr = fginst->horizontal_resolution;
    int& vr = fginst->vertical_resolution;
    if (hr == 0 || hr == widthMax)
        hr = 1;
    if (vr == 0 || vr == heightMax)
        vr = 1;
    if ((hr != 1 && hr != 2 && hr != 4) || (vr != 1 && vr != 2 && vr != 4))
        return cleanupOpen(proc, d, boardCreated, HACQ_E_RESOLUTION);
    // The divisors are saved because hr and vr are references into fginst and get overwritten
    // next.
    const int hres = hr, vres = vr;
    hr = int(widthMax / hres);
    vr = int(heightMax / vres);
    fginst->subsampling = hres == 1 && vres == 1 ? 0 : 3;
    // A width of 0 asks for a default: the camera's current width if known, else the reduced width
    // less the start column on both sides. With a maximum of 4096, divisor 2 and start_col 8 that
    // is 2048 - 16 = 2032.
    if (fginst->image_width == 0)
        fginst->image_width = width ? int(width) : int(widthMax / hres) - 2 * fginst->start_col;
    if (fginst->image_height == 0)
        fginst->image_height = height ? int(height) : int(heightMax / vres) - 2 * fginst->start_row;
    // The part has to end inside the reduced image: at a reduced width of 2048, start_col 8 with
    // width 2040 just fits, and 2041 is refused.
    if (fginst->start_col + fginst->image_width > widthMax / hres
        || fginst->start_row + fginst->image_height > heightMax / vres)
        return cleanupOpen(proc, d, boardCreated, HACQ_E_PART);

    _YVCC_INTVALUE_T payload{};
    if (YV_CC_GetIntValue(cam.handle, "PayloadSize", &payload) != YV_OK)
        return cleanupOpen(proc, d, boardCreated, HACQ_E_PARAM);
    // Buffers are sized by the payload the camera reports, not by the image width and height.
    const size_t size = payload.nCurValue;

    d->ownBuffers = false;
    BoardData* board = d->board;
    // The board's buffers are used if they are new or of exactly this size; on any other size the
    // instance gets buffers of its own. bufferSize is set only after every allocation succeeded,
    // so a partial set is not taken for a complete one.
    if (board->bufferSize == 0) {
        for (int i = 0; i < d->num_buffers; ++i) {
            code = YV_ALLOC(proc, size, &board->frameBuffer[i]);
            if (code != H_MSG_TRUE)
                return cleanupOpen(proc, d, boardCreated, code);
        }
        board->bufferSize = size;
    } else if (board->bufferSize != size) {
        d->ownBuffers = true;
    }
    if (!d->ownBuffers) {
        for (int i = 0; i < d->num_buffers; ++i)
            d->frameBuffer[i] = board->frameBuffer[i];
        ++board->userCount;
    } else {
        for (int i = 0; i < d->num_buffers; ++i) {
            code = YV_ALLOC(proc, size, &d->frameBuffer[i]);
            if (code != H_MSG_TRUE)
                return cleanupOpen(proc, d, boardCreated, code);
        }
        d->ownSize = size;
    }
    d->readBuffer = 0;
    code = HCALL(HpThreadMutexInit(&d->cancel_mutex));
    if (code != H_MSG_TRUE) {
        d->cancel_mutex = nullptr;
        // The user count is taken back first, since cleanupOpen frees the board's buffers only at
        // a count of 0.
        if (!d->ownBuffers)
            --board->userCount;
        return cleanupOpen(proc, d, boardCreated, code);
    }
    // The counts are raised only when nothing can fail any more, so cleanupOpen has no need to
    // lower them.
    ++board->refCount;
    ++numInstance;
    return H_MSG_TRUE;
}

Herror FGOpen(Hproc_handle proc, FGInstance* fginst)
{
    try {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        const Herror code = openLocked(proc, fginst);
        // The reservation ends on success and on failure. After a success the board marks the slot
        // as taken; after a failure the slot is free for the next request.
        if (InstanceData* d = instanceOf(fginst))
            d->requested = false;
        return code;
    } catch (...) {
        return HACQ_E_FAILED;
    }
}

// Releases camera, buffers, board and mutex even if a step fails, and returns the first error met.
// An instance without a board counts as not open, so a second close returns HACQ_E_NO_CAMERA and
// changes nothing.
Herror closeLocked(Hproc_handle proc, FGInstance* fginst)
{
    InstanceData* d = instanceOf(fginst);
    if (!d || !d->board)
        return HACQ_E_NO_CAMERA;
    const int found = FindCamera(fginst->device);
    // The remembered entry lets a lost Device text still release everything.
    const int entry = found >= 0 ? found : d->entry;
    if (entry >= 0)
        closeCamera(g_pStCamHalc[entry]);
    d->busy = false;
    Herror result = found >= 0 ? H_MSG_TRUE : HACQ_E_NO_CAMERA;
    auto keep = [&result](Herror r) {
        if (r != H_MSG_TRUE && result == H_MSG_TRUE)
            result = r;
    };
    BoardData* board = d->board;
    if (d->ownBuffers) {
        for (auto& b : d->frameBuffer)
            if (b)
                keep(YV_FREE(proc, b));
    } else {
        // The last user frees the shared buffers. Setting bufferSize to 0 makes a later open on a
        // surviving board allocate anew.
        if (board->userCount <= 1) {
            for (auto& b : board->frameBuffer) {
                if (b)
                    keep(YV_FREE(proc, b));
                b = nullptr;
            }
            board->bufferSize = 0;
        }
        if (board->userCount > 0)
            --board->userCount;
    }
    // Own buffers have been freed and shared ones belong to the board, so in both cases these
    // pointers must not be used again.
    for (auto& b : d->frameBuffer)
        b = nullptr;
    // Comes after the buffer release, which still reads the board.
    if (board->refCount > 1)
        --board->refCount;
    else
        keep(YV_FREE(proc, board));
    if (d->cancel_mutex)
        keep(HCALL(HpThreadMutexDestroy(&d->cancel_mutex)));
    --numInstance;
    d->cancel_mutex = nullptr;
    // A null board is what makes the slot available to FGOpenRequest again.
    d->board = nullptr;
    d->entry = -1;
    return result;
}

Herror FGClose(Hproc_handle proc, FGInstance* fginst)
{
    try {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        return closeLocked(proc, fginst);
    } catch (...) {
        return HACQ_E_FAILED;
    }
}

// Grabbing data is not offered, yet async_grab is still updated to show which kind of grab was
// asked for last.
Herror FGGrabData(Hproc_handle, FGInstance* fginst, void*)
{
    if (fginst)
        fginst->async_grab = false;
    return HACQ_E_UNSUPPORTED;
}

Herror FGGrabDataAsync(Hproc_handle, FGInstance* fginst, double, void*)
{
    if (fginst)
        fginst->async_grab = true;
    return HACQ_E_UNSUPPORTED;
}

// Accepts a lookup table without storing it; FGGetLut accordingly reports 0 entries.
Herror FGSetLut(Hproc_handle, FGInstance*, int*, int*, int*, int)
{
    return H_MSG_TRUE;
}

Herror FGGetLut(Hproc_handle, FGInstance*, int*, int*, int*, int* num)
{
    if (num)
        *num = 0;
    return H_MSG_TRUE;
}

Herror FGSetCallback(Hproc_handle, FGInstance*, int, void*, void*)
{
    return HACQ_E_UNSUPPORTED;
}

Herror FGGetCallback(Hproc_handle, FGInstance*, int, void**, void**)
{
    return HACQ_E_UNSUPPORTED;
}

// At most size - 1 characters are copied over a zeroed field, so the result is always terminated.
// size must be at least 1.
void copyText(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    std::strncpy(dst, src, size - 1);
}

} // namespace

// Returns the position in the camera table or -1. device must be a writable buffer of
// FG_DEVICE_LEN characters, since "0" is replaced in place. The caller holds g_tableMutex.
int FindCamera(char* device)
{
    if (!g_pStCamHalc || !device)
        return -1;
    const std::string text = field(device, FG_DEVICE_LEN);
    if (text.empty())
        return -1;
    // "0" picks the first served camera that can be opened exclusively and writes its serial back,
    // so that later calls with the same text find this camera and not the next free one.
    if (text == "0") {
        for (int i = 0; i < g_cameraCount; ++i) {
            const StCamHalc& cam = g_pStCamHalc[i];
            if (servedTransport(cam.info) && YV_CC_IsDeviceAccessible(&cam.info, YV_ACCESS_Exclusive)) {
                copyText(device, FG_DEVICE_LEN, serialOf(cam.info).c_str());
                return i;
            }
        }
        return -1;
    }
    // A DEVICE entry "GEV:<serial> <name>" names its serial and its name.
    std::string serial = text, name = text;
    if (text.compare(0, 4, "GEV:") == 0 || text.compare(0, 4, "U3V:") == 0) {
        // Only the first blank after the prefix splits, so names may contain blanks: "GEV:00D123
        // Left cam" has it at position 10, which gives the serial "00D123" and the name "Left
        // cam".
        const size_t blank = text.find(' ', 4);
        serial = text.substr(4, blank == std::string::npos ? std::string::npos : blank - 4);
        name = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    }
    // Serials are tried on the whole table before any name, so a serial match wins over a camera
    // whose user name happens to be the same text. Empty serials are skipped, as they would match
    // an empty serial part.
    for (int i = 0; i < g_cameraCount; ++i) {
        const StCamHalc& cam = g_pStCamHalc[i];
        const std::string s = serialOf(cam.info);
        if (servedTransport(cam.info) && !s.empty() && (s == text || s == serial))
            return i;
    }
    // If several cameras share a name, the first in the table is taken. The comparison is
    // case-sensitive.
    for (int i = 0; i < g_cameraCount; ++i) {
        const StCamHalc& cam = g_pStCamHalc[i];
        const std::string n = userNameOf(cam.info);
        if (servedTransport(cam.info) && !n.empty() && (n == text || n == name))
            return i;
    }
    return -1;
}

// Accepts only pointers into g_instances, so a gen_pointer that was never set by FGOpenRequest
// gives null and no access to foreign memory.
InstanceData* instanceOf(FGInstance* fginst)
{
    if (!fginst || !fginst->gen_pointer)
        return nullptr;
    auto* d = static_cast<InstanceData*>(fginst->gen_pointer);
    if (d < g_instances || d >= g_instances + FG_MAX_INST)
        return nullptr;
    return d;
}

bool equalsNoCase(const char* a, const char* b)
{
    // The cast is needed because tolower is undefined for negative char values other than EOF.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one text has ended here, so equality holds only if both have: "rgb" against "rgba"
    // compares 0 with 'a' and gives false.
    return *a == *b;
}

void yvSpy(const char* call, int line)
{
    if (IOGetSpyProcCallSwitch())
        IOSpyProcCall(call, line, __FILE__);
}

// Reports a failure to HProcessErr and returns its answer, unless that answer is H_MSG_TRUE; then
// the original error is kept, so a failed call cannot come back as a success.
Herror halconResult(const char* call, Herror result, int line)
{
    if (result == H_MSG_TRUE)
        return result;
    const Herror answer = HProcessErr(call, result, line, __FILE__);
    return answer == H_MSG_TRUE ? result : answer;
}

// HTraceMemory selects the checked allocator. yvFree tests the same switch, so a block is released
// by the matching routine as long as the switch is not changed in between.
Herror yvAlloc(Hproc_handle proc, size_t size, void** pointer, int line)
{
    if (HTraceMemory) {
        yvSpy("HXAllocMemCheck", line);
        return halconResult("HXAllocMemCheck", HXAllocMemCheck(proc, size, __FILE__, line, pointer), line);
    }
    yvSpy("HXAlloc", line);
    return halconResult("HXAlloc", HXAlloc(proc, size, pointer), line);
}

Herror yvFree(Hproc_handle proc, void* pointer, int line)
{
    if (HTraceMemory) {
        yvSpy("HXFreeMemCheck", line);
        return halconResult("HXFreeMemCheck", HXFreeMemCheck(proc, pointer, __FILE__, line), line);
    }
    yvSpy("HXFree", line);
    return halconResult("HXFree", HXFree(proc, pointer), line);
}

// Prints only while HDoLowError is set; the error itself reaches the caller through the return
// code.
void yvMessage(const char* text)
{
    if (HDoLowError)
        IOPrintErrorMessage(text);
}

// Entry point exported by its plain C name. It puts all slots in the free state, fills in the
// function table and the open defaults, and publishes the class record last.
extern "C" __attribute__((visibility("default"))) Herror FGInit(Hproc_handle, FGClass* fgClass)
{
    if (!fgClass)
        return HACQ_E_FAILED;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    for (int i = 0; i < FG_MAX_INST; ++i) {
        InstanceData& d = g_instances[i];
        d.cancel_mutex = nullptr;
        d.board = nullptr;
        d.busy = false;
        // The slot number is fixed here and is not touched by open or close.
        d.slot = i;
        d.readBuffer = 0;
        for (auto& b : d.frameBuffer)
            b = nullptr;
        d.ownBuffers = false;
        d.volatileMode = false;
        // These zeros hold only until an open, where resetInstance puts in the working defaults.
        d.grab_timeout = 0;
        d.num_buffers = 0;
        d.startAsyncAfterGrabAsync = false;
        d.abortCount.store(0);
        d.requested = false;
        d.entry = -1;
        d.text[0] = 0;
        d.message[0] = 0;
    }
    fgClass->interface_version = 1300;
    fgClass->available = true;
    fgClass->num_instances = 0;
    fgClass->max_instances = FG_MAX_INST;
    fgClass->OpenRequest = FGOpenRequest;
    fgClass->Open = FGOpen;
    fgClass->Close = FGClose;
    fgClass->Grab = FGGrab;
    fgClass->GrabStartAsync = FGGrabStartAsync;
    fgClass->GrabAsync = FGGrabAsync;
    fgClass->GrabData = FGGrabData;
    fgClass->GrabDataAsync = FGGrabDataAsync;
    fgClass->Info = FGInfo;
    fgClass->SetParam = FGSetParam;
    fgClass->GetParam = FGGetParam;
    fgClass->SetLut = FGSetLut;
    fgClass->GetLut = FGGetLut;
    fgClass->SetCallback = FGSetCallback;
    fgClass->GetCallback = FGGetCallback;
    // These defaults pass the checks in openLocked: divisor 1 gives the full size, and an image
    // size of 0 is filled in from the camera.
    fgClass->horizontal_resolution = 1;
    fgClass->vertical_resolution = 1;
    fgClass->image_width = 0;
    fgClass->image_height = 0;
    fgClass->start_row = 0;
    fgClass->start_col = 0;
    fgClass->field = 4;
    fgClass->bits_per_channel = 8;
    copyText(fgClass->color_space, sizeof fgClass->color_space, "default");
    fgClass->gain = 1.0;
    fgClass->external_trigger = false;
    copyText(fgClass->camera_type, sizeof fgClass->camera_type, "auto");
    // "0" makes FindCamera choose the first camera that is accessible.
    copyText(fgClass->device, sizeof fgClass->device, "0");
    fgClass->port = 0;
    fgClass->line_in = 0;
    numInstance = 0;
    g_fgClass = fgClass;
    return H_MSG_TRUE;
}
