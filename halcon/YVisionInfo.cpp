// info_framegrabber: the query table and the DEVICE list.
#include "YVision_p.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Upper bound on the texts one DEVICE query can return. The table is static because the returned
// values only point into it, so the next DEVICE query overwrites the texts handed out before.
const int kMaxDeviceTexts = 64;
char g_deviceTexts[kMaxDeviceTexts][128];

// strnlen stops at width, so a camera field filled to its last byte without a closing zero still
// gives a bounded string.
std::string fieldText(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

// Stores the text pointers themselves, not copies, so the texts must outlive the call; the callers
// pass string literals. values and num are written only after the allocation succeeded, which
// leaves the empty result set by FGInfo in place on failure.
Herror textArray(Hproc_handle proc, const char* const* texts, int count, Hcpar** values, int* num)
{
    Hcpar* v = nullptr;
    const Herror code = YV_ALLOC(proc, sizeof(Hcpar) * size_t(count), &v);
    if (code != H_MSG_TRUE)
        return code;
    for (int i = 0; i < count; ++i) {
        v[i].type = HACQ_TEXT;
        v[i].par.s = texts[i];
    }
    *values = v;
    *num = count;
    return H_MSG_TRUE;
}

// The integers are copied into the result, so unlike in textArray the source array need not
// outlive the call.
Herror intArray(Hproc_handle proc, const int* ints, int count, Hcpar** values, int* num)
{
    Hcpar* v = nullptr;
    const Herror code = YV_ALLOC(proc, sizeof(Hcpar) * size_t(count), &v);
    if (code != H_MSG_TRUE)
        return code;
    for (int i = 0; i < count; ++i) {
        v[i].type = HACQ_INT;
        v[i].par.l = ints[i];
    }
    *values = v;
    *num = count;
    return H_MSG_TRUE;
}

// Enumerates the cameras afresh and builds one "GEV:<serial> <name>" or "U3V:<serial> <name>" text
// per camera, the form FindCamera takes apart again. It writes g_stDeviceList and g_deviceTexts,
// so the caller must hold g_tableMutex.
Herror deviceList(Hproc_handle proc, Hcpar** values, int* num)
{
    std::memset(&g_stDeviceList, 0, sizeof g_stDeviceList);
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &g_stDeviceList) != YV_OK)
        return HACQ_E_FAILED;
    const int listed = int(g_stDeviceList.nDeviceNum);
    Hcpar* v = nullptr;
    // Room for at least one element is requested, so that an empty enumeration does not ask for a
    // block of zero bytes. num still comes out as 0 then.
    const Herror code = YV_ALLOC(proc, sizeof(Hcpar) * size_t(listed > 0 ? listed : 1), &v);
    if (code != H_MSG_TRUE)
        return code;
    int count = 0;
    // count and i run separately because skipped entries leave no gap in the result. With 70
    // usable cameras listed the loop ends after 64 texts, the size of the static table.
    for (int i = 0; i < listed && count < kMaxDeviceTexts; ++i) {
        const YV_CC_DEVICE_INFO* info = g_stDeviceList.pDeviceInfo[i];
        if (!info)
            continue;
        const bool gige = info->nTLayerType == int32_t(YV_GIGE_DEVICE);
        const bool usb = info->nTLayerType == int32_t(YV_USB_DEVICE);
        if (!gige && !usb)
            continue;
        // Both references are formed up front, but only the one that matches the transport is read
        // below.
        const auto& g = info->SpecialInfo.stGigEInfo;
        const auto& u = info->SpecialInfo.stUsb3VInfo;
        const std::string serial = gige ? fieldText(g.chSerialNumber, sizeof g.chSerialNumber)
                                        : fieldText(u.chSerialNumber, sizeof u.chSerialNumber);
        std::string name = gige ? fieldText(g.chUserDefinedName, sizeof g.chUserDefinedName)
                                : fieldText(u.chUserDefinedName, sizeof u.chUserDefinedName);
        // A user-defined name is shown only on the first camera of a transport that carries it. If
        // cameras 0 and 2 are both GigE and named "Left", camera 0 shows "Left" and camera 2 shows
        // its model name.
        bool repeated = false;
        for (int j = 0; j < i && !name.empty(); ++j) {
            const YV_CC_DEVICE_INFO* o = g_stDeviceList.pDeviceInfo[j];
            // A GigE and a USB camera may share a name without counting as repeated, since their
            // prefixes differ. This check also keeps the field access below on the structure that
            // fits the other camera.
            if (!o || o->nTLayerType != info->nTLayerType)
                continue;
            const std::string other = gige
                ? fieldText(o->SpecialInfo.stGigEInfo.chUserDefinedName, sizeof g.chUserDefinedName)
                : fieldText(o->SpecialInfo.stUsb3VInfo.chUserDefinedName, sizeof u.chUserDefinedName);
            repeated = repeated || other == name;
        }
        if (name.empty() || repeated)
            name = gige ? fieldText(g.chModelName, sizeof g.chModelName)
                        : fieldText(u.chModelName, sizeof u.chModelName);
        // snprintf cuts the text at 127 characters plus the closing zero, so a long name can be
        // shortened but cannot run into the next table row.
        std::snprintf(g_deviceTexts[count], sizeof g_deviceTexts[count], "%s%s %s",
            gige ? "GEV:" : "U3V:", serial.c_str(), name.c_str());
        v[count].type = HACQ_TEXT;
        v[count].par.s = g_deviceTexts[count];
        ++count;
    }
    *values = v;
    *num = count;
    return H_MSG_TRUE;
}

// Each case sets the description and, where there is a value list, allocates it. Cases that return
// H_MSG_TRUE straight after the description rely on FGInfo having emptied values and num.
Herror info(Hproc_handle proc, int query, char** text, Hcpar** values, int* num)
{
    // The interface wants a plain char*, but the description is a literal, so the receiver must
    // not write through it.
    auto say = [text](const char* t) { *text = const_cast<char*>(t); };
    static const int kPorts[] = {0, 1, 2, 3};
    static const int kOne[] = {1};
    static const int kEight[] = {8};
    switch (query) {
    case FG_QUERY_PORT:
        say("Value list for Port parameter.");
        return intArray(proc, kPorts, 4, values, num);
    case FG_QUERY_CAMERA_TYPE:
        say("Name of the camera description file or 'default'.");
        return H_MSG_TRUE;
    case FG_QUERY_GENERAL:
        say("HALCON image acquisition interface template.");
        return H_MSG_TRUE;
    // The block is sized for FG_NUM_DEFAULTS values before HFgGetDefaults fills it from g_fgClass
    // and reports how many it wrote. On failure the block is freed here, since the caller has not
    // been given the pointer yet.
    case FG_QUERY_DEFAULTS: {
        say("Default values (as used for open_framegrabber).");
        Hcpar* v = nullptr;
        Herror code = YV_ALLOC(proc, sizeof(Hcpar) * FG_NUM_DEFAULTS, &v);
        if (code != H_MSG_TRUE)
            return code;
        int count = 0;
        code = HCALL(HFgGetDefaults(proc, g_fgClass, v, &count));
        if (code != H_MSG_TRUE) {
            YV_FREE(proc, v);
            return code;
        }
        *values = v;
        *num = count;
        return H_MSG_TRUE;
    }
    case FG_QUERY_PARAMETERS: {
        say("Additional parameters for this image acquisition interface.");
        static const char* const kNames[] = {"bits_per_channel", "do_abort_grab", "do_flush_buffers", "grab_timeout",
            "num_buffers", "revision", "Width", "Height", "OffsetX", "OffsetY", "ReverseX", "ReverseY",
            "AcquisitionFrameRate", "AcquisitionFrameRateEnable", "ResultingFrameRate", "ExposureTime", "Gain",
            "GevHeartbeatTimeout", "TriggerDelay"};
        return textArray(proc, kNames, 19, values, num);
    }
    case FG_QUERY_INFO_BOARDS:
        say("Info about installed boards.");
        return intArray(proc, kOne, 1, values, num);
    case FG_QUERY_REVISION: {
        say("Current interface revision.");
        static const char* const kRevision[] = {"13.0.1"};
        return textArray(proc, kRevision, 1, values, num);
    }
    case FG_QUERY_FIELD: {
        say("Value list for Field parameter.");
        static const char* const kField[] = {"progressive"};
        return textArray(proc, kField, 1, values, num);
    }
    case FG_QUERY_BITS_PER_CHANNEL:
        say("Value list for BitsPerChannel parameter.");
        return intArray(proc, kEight, 1, values, num);
    case FG_QUERY_COLOR_SPACE: {
        say("Value list for ColorSpace parameter.");
        static const char* const kSpaces[] = {"default", "gray", "rgb"};
        return textArray(proc, kSpaces, 3, values, num);
    }
    case FG_QUERY_EXT_TRIGGER:
        say("Value list for ExternalTrigger parameter.");
        return H_MSG_TRUE;
    case FG_QUERY_DEVICE: {
        say("Value list for Device parameter.");
        // deviceList overwrites the shared device list and text table, so this query takes the
        // same lock as opening and closing.
        std::lock_guard<std::mutex> lock(g_tableMutex);
        return deviceList(proc, values, num);
    }
    case FG_QUERY_PARAMETERS_RO: {
        say("Additional read-only parameters for this interface.");
        static const char* const kRo[] = {"revision", "ResultingFrameRate"};
        return textArray(proc, kRo, 2, values, num);
    }
    case FG_QUERY_PARAMETERS_WO: {
        say("Additional write-only parameters for this interface.");
        static const char* const kWo[] = {"do_abort_grab", "do_flush_buffers"};
        return textArray(proc, kWo, 2, values, num);
    }
    case FG_QUERY_HORIZONTAL_RESOLUTION:
        say("Value list for HorizontalResolution parameter.");
        return intArray(proc, kOne, 1, values, num);
    case FG_QUERY_VERTICAL_RESOLUTION:
        say("Value list for VerticalResolution parameter.");
        return intArray(proc, kOne, 1, values, num);
    case FG_QUERY_GENERIC: {
        say("Value list for Generic parameter.");
        static const char* const kEmpty[] = {""};
        return textArray(proc, kEmpty, 1, values, num);
    }
    // An unknown query is answered with a text and an empty list, not with an error code.
    default:
        say("Unsupported query!");
        return H_MSG_TRUE;
    }
}

} // namespace

Herror FGInfo(Hproc_handle proc, int query, char** text, Hcpar** values, int* num)
{
    // The outputs are cleared before any query runs, so each early return inside info leaves a
    // null list with count 0.
    if (!text || !values || !num)
        return HACQ_E_FAILED;
    *values = nullptr;
    *num = 0;
    // Building strings and locking the mutex can throw, and no exception may travel on into the
    // calling library.
    try {
        return info(proc, query, text, values, num);
    } catch (...) {
        return HACQ_E_FAILED;
    }
}
