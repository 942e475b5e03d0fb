// set_framegrabber_param and get_framegrabber_param: the plug-in's own
// parameters, and every other name as a camera feature.
#include "YVision_p.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Integer features that callers see as text: featureRead formats them, featureWrite parses them,
// and featureRange reports no limits for them. Adding a name here changes its behaviour in these
// three functions at once.
const char* const kAddressFeatures[] = {"GevCurrentIPAddress", "GevCurrentSubnetMask", "GevCurrentDefaultGateway",
    "GevPersistentIPAddress", "GevPersistentSubnetMask", "GevPersistentDefaultGateway", "GevMACAddress", "GevSCDA"};

// Exact, case-sensitive match, unlike the plug-in's own names, which are compared through
// equalsNoCase.
bool isAddress(const char* name)
{
    for (const char* a : kAddressFeatures)
        if (std::strcmp(a, name) == 0)
            return true;
    return false;
}

// Returns string literals, so the result can go straight into setText without passing through
// keep. A number not listed gives "Unsupport".
const char* VisibilityName(int v)
{
    switch (v) {
    case 0:
        return "Beginner";
    case 1:
        return "Expert";
    case 2:
        return "Guru";
    case 3:
        return "Invisible";
    case 99:
        return "Undefined";
    default:
        return "Unsupport";
    }
}

// Returns literals, as VisibilityName does; a mode outside 2 to 4 gives "Unsupport" rather than an
// error.
const char* AccessModeName(int m)
{
    switch (m) {
    case 2:
        return "wo";
    case 3:
        return "ro";
    case 4:
        return "rw";
    default:
        return "Unsupport";
    }
}

void setInt(Hcpar& p, int64_t v)
{
    p.type = HACQ_INT;
    p.par.l = v;
}

void setReal(Hcpar& p, double v)
{
    p.type = HACQ_REAL;
    p.par.d = v;
}

// Stores the pointer, not a copy, so the text must outlive the call that fills the values: a
// literal, the instance's text buffer or thread_local storage.
void setText(Hcpar& p, const char* v)
{
    p.type = HACQ_TEXT;
    p.par.s = v;
}

// Texts live in the instance until its next call.
const char* keep(InstanceData* d, const char* text)
{
    // Longer texts are cut to the size of the buffer. There is one buffer per instance, so a query
    // that returns several texts cannot keep them here; a second call would overwrite the first.
    std::snprintf(d->text, sizeof d->text, "%s", text);
    return d->text;
}

std::string dotted(uint32_t hostOrder)
{
    in_addr a{};
    a.s_addr = htonl(hostOrder);
    return inet_ntoa(a);
}

// Fetches the full description of one node, such as its enumeration entries, visibility and
// description text. The caller must already know the interface type, because the request carries
// it along with the name.
Herror featureNode(void* handle, const char* name, YV_XML_InterfaceType kind, YV_XML_FEATURE_T* feature)
{
    YV_XML_NODE_T node{};
    node.enType = kind;
    std::snprintf(node.strName, sizeof node.strName, "%s", name);
    std::memset(feature, 0, sizeof *feature);
    return YV_XML_GetNodeFeature(handle, &node, feature) == YV_OK ? H_MSG_TRUE : HACQ_E_PARAM;
}

// Asks the camera for the feature's type and picks the matching setter. A value of the wrong kind
// gives HACQ_E_KIND, an unparsable address HACQ_E_VALUE, and an unknown feature or a refused write
// HACQ_E_PARAM.
Herror featureWrite(void* handle, const char* name, const Hcpar& v)
{
    YV_XML_InterfaceType kind;
    if (YV_XML_GetNodeInterfaceType(handle, name, &kind) != YV_OK)
        return HACQ_E_PARAM;
    const bool number = v.type == HACQ_INT || v.type == HACQ_REAL;
    // Used just for integer features that are not addresses; a real is truncated toward zero, so
    // 2.9 is written as 2.
    const int64_t asInt = v.type == HACQ_INT ? v.par.l : int64_t(v.par.d);
    int r;
    switch (kind) {
    case YV_IFT_IInteger:
        if (isAddress(name)) {
            if (v.type != HACQ_TEXT)
                return HACQ_E_KIND;
            in_addr a{};
            if (!v.par.s || inet_pton(AF_INET, v.par.s, &a) != 1)
                return HACQ_E_VALUE;
            r = YV_CC_SetIntValueEx(handle, name, int64_t(ntohl(a.s_addr)));
        } else {
            if (!number)
                return HACQ_E_KIND;
            r = YV_CC_SetIntValueEx(handle, name, asInt);
        }
        break;
    case YV_IFT_IBoolean:
        if (!number)
            return HACQ_E_KIND;
        // Tests the real itself instead of asInt, so 0.5 counts as true and is not truncated to
        // false.
        r = YV_CC_SetBoolValue(handle, name, v.type == HACQ_INT ? v.par.l != 0 : v.par.d != 0);
        break;
    case YV_IFT_ICommand:
        // The value is ignored here; writing to a command feature executes it.
        r = YV_CC_SetCommandValue(handle, name);
        break;
    case YV_IFT_IFloat:
        if (!number)
            return HACQ_E_KIND;
        // Integers are accepted too; either kind is narrowed to single precision, so large or very
        // fine values get rounded.
        r = YV_CC_SetFloatValue(handle, name, float(v.type == HACQ_REAL ? v.par.d : double(v.par.l)));
        break;
    case YV_IFT_IString:
        if (v.type != HACQ_TEXT || !v.par.s)
            return HACQ_E_KIND;
        r = YV_CC_SetStringValue(handle, name, v.par.s);
        break;
    case YV_IFT_IEnumeration:
        if (v.type != HACQ_TEXT || !v.par.s)
            return HACQ_E_KIND;
        r = YV_CC_SetEnumValueByString(handle, name, v.par.s);
        break;
    default:
        return HACQ_E_PARAM;
    }
    return r == YV_OK ? H_MSG_TRUE : HACQ_E_PARAM;
}

// Moves the instance between buffers shared through the board and buffers of its own. ownBuffers
// says who owns the memory, volatileMode which mode is on; the two can differ after a disable that
// found no shared set to join.
Herror setVolatile(Hproc_handle proc, FGInstance* fginst, InstanceData* d, bool enable)
{
    const int bits = fginst->bits_per_channel;
    BoardData* board = d->board;
    // Bits are rounded up to whole bytes, so 10 bits take (10 + 7) / 8 = 2 bytes. The casts make
    // the product run in size_t, where int could overflow for large images.
    const size_t size = size_t((bits + 7) / 8) * size_t(fginst->num_channels) * size_t(fginst->image_height)
        * size_t(fginst->image_width);
    if (enable) {
        // Depths of 10 and 12 bits are refused here, and setParam in turn refuses to change
        // bits_per_channel while volatile mode is on, which keeps this condition true.
        if ((bits != 8 && bits != 16 && bits != 32) || fginst->num_channels != 1)
            return HACQ_E_VALUE;
        if (d->volatileMode)
            return H_MSG_TRUE;
        // An instance that still owns buffers from an earlier volatile phase skips this step and
        // just switches the mode back on.
        if (!d->ownBuffers) {
            // With no other user, the instance takes over the shared buffers without allocating.
            // Its frameBuffer already holds the same pointers, so clearing the board's slots moves
            // the ownership and prevents a double free. A bufferSize of 0 marks the board as
            // empty.
            if (board->userCount <= 1) {
                d->ownSize = board->bufferSize;
                for (auto& b : board->frameBuffer)
                    b = nullptr;
                board->bufferSize = 0;
            } else {
                for (int i = 0; i < d->num_buffers; ++i) {
                    // Drops the shared pointer without freeing it, since the other users still
                    // work with that memory.
                    d->frameBuffer[i] = nullptr;
                    const Herror code = YV_ALLOC(proc, size, &d->frameBuffer[i]);
                    if (code != H_MSG_TRUE)
                        return code;
                }
                d->ownSize = size;
            }
            // The instance no longer counts as a user of the shared set; the test keeps the count
            // from falling below zero.
            if (board->userCount > 0)
                --board->userCount;
            d->ownBuffers = true;
        }
        d->volatileMode = true;
        fginst->halcon_malloc = false;
        fginst->num_halcon_malloc = 0;
        return H_MSG_TRUE;
    }
    if (!d->volatileMode)
        return H_MSG_TRUE;
    // The board holds no buffers, so the instance hands its own over and becomes the first user.
    // Both tables then hold the same pointers, and clearing ownBuffers makes the board's table the
    // one that freeFrameBuffers goes by.
    if (board->bufferSize == 0) {
        for (int i = 0; i < YV_MAX_BUFFERS; ++i)
            board->frameBuffer[i] = d->frameBuffer[i];
        board->bufferSize = d->ownSize;
        board->userCount = 1;
        // A shared set exists and its buffers are large enough for this image size: free the
        // private buffers first, then point at the shared ones. If neither branch applies, the
        // instance keeps its own buffers and merely leaves volatile mode.
        d->ownBuffers = false;
    } else if (board->refCount > 1 && board->bufferSize >= size) {
        for (auto& b : d->frameBuffer) {
            if (b)
                YV_FREE(proc, b);
            b = nullptr;
        }
        for (int i = 0; i < d->num_buffers; ++i)
            d->frameBuffer[i] = board->frameBuffer[i];
        ++board->userCount;
        d->ownBuffers = false;
    }
    d->volatileMode = false;
    fginst->halcon_malloc = true;
    return H_MSG_TRUE;
}

bool textIs(const Hcpar& v, const char* text)
{
    // The type is checked before the pointer is read, so a number or a null text is simply no
    // match.
    return v.type == HACQ_TEXT && v.par.s && equalsNoCase(v.par.s, text);
}

// Handles the plug-in's own names first, ignoring case, and passes the remaining ones to
// featureWrite. A name added to this chain therefore hides a camera feature of the same name.
Herror setParam(Hproc_handle proc, FGInstance* fginst, const char* name, const Hcpar* values, int num)
{
    InstanceData* d = instanceOf(fginst);
    if (!d || !d->board || !name)
        return HACQ_E_NO_CAMERA;
    const int entry = FindCamera(fginst->device);
    if (entry < 0)
        return HACQ_E_NO_CAMERA;
    StCamHalc& cam = g_pStCamHalc[entry];
    // Names starting with "do_" are commands and may come without a value. The own commands below
    // return before v is dereferenced.
    const bool command = std::strlen(name) >= 3 && equalsNoCase(std::string(name, 3).c_str(), "do_");
    if (!command && (num < 1 || !values)) {
        // The precision limits how much of a caller's long name goes into the message.
        std::snprintf(d->message, sizeof d->message, "Trying to set parameter %.1000s, but no value specified.", name);
        yvMessage(d->message);
        return HACQ_E_VALUE;
    }
    const Hcpar* v = values;
    auto is = [name](const char* n) { return equalsNoCase(name, n); };
    if (is("volatile")) {
        if (textIs(*v, "enable"))
            return setVolatile(proc, fginst, d, true);
        if (textIs(*v, "disable"))
            return setVolatile(proc, fginst, d, false);
        return HACQ_E_VALUE;
    }
    if (is("rotate")) {
        // Angles are accepted as text, so the integer 90 is refused like an unknown word. -1 marks
        // no match, because 0 already stands for "disable".
        const int angle = textIs(*v, "disable") ? 0
            : textIs(*v, "90")                  ? 90
            : textIs(*v, "180")                 ? 180
            : textIs(*v, "270")                 ? 270
                                                : -1;
        if (angle < 0)
            return HACQ_E_VALUE;
        cam.rotation = angle;
        return H_MSG_TRUE;
    }
    if (is("grab_timeout")) {
        if (v->type != HACQ_INT)
            return HACQ_E_KIND;
        d->grab_timeout = int(v->par.l);
        return H_MSG_TRUE;
    }
    if (is("num_buffers")) {
        if (v->type != HACQ_INT || v->par.l < 1 || v->par.l > YV_MAX_BUFFERS)
            return HACQ_E_KIND;
        // The new count is stored before the old buffers are released. That works because
        // freeFrameBuffers walks through YV_MAX_BUFFERS slots instead of num_buffers, so lowering
        // the count from 5 to 2 still frees five.
        d->num_buffers = int(v->par.l);
        return ReallocFrameBuffers(proc, fginst, d);
    }
    if (is("do_abort_grab"))
        return abortGrab(d, cam);
    if (is("do_flush_buffers")) {
        YV_CC_ClearImageBuffer(cam.handle);
        return H_MSG_TRUE;
    }
    if (is("bits_per_channel")) {
        if (v->type != HACQ_INT)
            return HACQ_E_KIND;
        if (d->volatileMode || (v->par.l != 8 && v->par.l != 10 && v->par.l != 12))
            return HACQ_E_VALUE;
        // The depth enters the buffer size, so the buffers are rebuilt: going from 8 to 10 bits
        // doubles the bytes per sample.
        fginst->bits_per_channel = int(v->par.l);
        return ReallocFrameBuffers(proc, fginst, d);
    }
    if (is("start_async_after_grab_async")) {
        if (textIs(*v, "enable") || textIs(*v, "disable")) {
            d->startAsyncAfterGrabAsync = textIs(*v, "enable");
            return H_MSG_TRUE;
        }
        return HACQ_E_VALUE;
    }
    if (is("horizontal_resolution") || is("vertical_resolution")) {
        if (v->type != HACQ_INT)
            return HACQ_E_KIND;
        if (is("horizontal_resolution")) {
            // The resolution is rounded up to a multiple of 4 while the image width keeps the
            // requested value: 1022 gives a resolution of 1024 and a width of 1022.
            fginst->horizontal_resolution = int((v->par.l + 3) / 4 * 4);
            fginst->image_width = int(v->par.l);
        } else {
            fginst->vertical_resolution = int(v->par.l);
            fginst->image_height = int(v->par.l);
        }
        return ReallocFrameBuffers(proc, fginst, d);
    }
    sendPendingStop(cam); // a locked parameter could not be written
    return featureWrite(cam.handle, name, *v);
}

// Cuts the suffix off by its length and hands back the feature name: "Gain_range" has 10
// characters, the suffix 6, so base becomes "Gain". The base is limited to 127 characters and
// stays untouched when the result is false.
bool endsWith(const std::string& s, const char* suffix, std::string* base)
{
    const size_t n = std::strlen(suffix);
    if (s.find(suffix) == std::string::npos || s.size() < n)
        return false;
    *base = s.substr(0, std::min<size_t>(s.size() - n, 127));
    return true;
}

// Fills four values in the order minimum, maximum, step, current, so values needs room for four.
// Types without a range give HACQ_E_PARAM.
Herror featureRange(void* handle, const std::string& base, Hcpar* values, int* num)
{
    YV_XML_InterfaceType kind;
    if (YV_XML_GetNodeInterfaceType(handle, base.c_str(), &kind) != YV_OK)
        return HACQ_E_PARAM;
    if (kind == YV_IFT_IInteger) {
        // An address has no useful limits; the query succeeds with zero values.
        if (isAddress(base.c_str())) {
            *num = 0;
            return H_MSG_TRUE;
        }
        _YVCC_INTVALUE_EX_T v{};
        if (YV_CC_GetIntValueEx(handle, base.c_str(), &v) != YV_OK)
            return HACQ_E_PARAM;
        setInt(values[0], v.nMin);
        setInt(values[1], v.nMax);
        setInt(values[2], v.nInc);
        setInt(values[3], v.nCurValue);
    } else if (kind == YV_IFT_IBoolean) {
        bool b = false;
        if (YV_CC_GetBoolValue(handle, base.c_str(), &b) != YV_OK)
            return HACQ_E_PARAM;
        // A boolean is presented as an integer from 0 to 1 with step 1.
        setInt(values[0], 0);
        setInt(values[1], 1);
        setInt(values[2], 1);
        setInt(values[3], b ? 1 : 0);
    } else if (kind == YV_IFT_IFloat) {
        _YVCC_FLOATVALUE_T f{};
        if (YV_CC_GetFloatValue(handle, base.c_str(), &f) != YV_OK)
            return HACQ_E_PARAM;
        setReal(values[0], f.fMin);
        setReal(values[1], f.fMax);
        // The step for floats is a fixed 0.01 and does not come from the camera.
        setReal(values[2], 0.01);
        setReal(values[3], f.fCurValue);
    } else {
        return HACQ_E_PARAM;
    }
    *num = 4;
    return H_MSG_TRUE;
}

// Reads a feature's value, for a plain read or its "_values".
Herror featureRead(InstanceData* d, void* handle, const std::string& name, bool valuesQuery, Hcpar* values, int* num)
{
    // num is written just where the number of results differs from the 1 that getParam has already
    // set.
    YV_XML_InterfaceType kind;
    if (YV_XML_GetNodeInterfaceType(handle, name.c_str(), &kind) != YV_OK)
        return HACQ_E_PARAM;
    const char* n = name.c_str();
    switch (kind) {
    case YV_IFT_IInteger:
    case YV_IFT_IRegister: {
        _YVCC_INTVALUE_EX_T v{};
        if (YV_CC_GetIntValueEx(handle, n, &v) != YV_OK)
            return HACQ_E_PARAM;
        // Must come before the isAddress branch, whose list also contains this name: that branch
        // keeps 32 bits, while this value needs 48. The bytes are taken from the highest down,
        // starting at bit 40.
        if (kind == YV_IFT_IInteger && name == "GevMACAddress") {
            const uint64_t m = uint64_t(v.nCurValue);
            std::snprintf(d->text, sizeof d->text, "%2x:%2x:%2x:%2x:%2x:%2x", unsigned(m >> 40) & 0xFF,
                unsigned(m >> 32) & 0xFF, unsigned(m >> 24) & 0xFF, unsigned(m >> 16) & 0xFF, unsigned(m >> 8) & 0xFF,
                unsigned(m) & 0xFF);
            setText(values[0], d->text);
        } else if (kind == YV_IFT_IInteger && isAddress(n)) {
            // The temporary string lives until the end of this statement, so keep has to copy it
            // into the instance.
            setText(values[0], keep(d, dotted(uint32_t(v.nCurValue)).c_str()));
        } else {
            // A plain read keeps the low 32 bits as a signed number, so 4294967295 is returned as
            // -1; the "_values" query returns the full 64 bits.
            setInt(values[0], valuesQuery ? v.nCurValue : int64_t(int32_t(uint32_t(v.nCurValue))));
        }
        return H_MSG_TRUE;
    }
    case YV_IFT_IBoolean: {
        bool b = false;
        if (YV_CC_GetBoolValue(handle, n, &b) != YV_OK)
            return HACQ_E_PARAM;
        if (valuesQuery) {
            setInt(values[0], 0);
            setInt(values[1], 1);
            *num = 2;
        } else {
            setInt(values[0], b ? 1 : 0);
        }
        return H_MSG_TRUE;
    }
    case YV_IFT_ICommand:
        // A command has no state to read, so fixed texts are returned without asking for a value.
        setText(values[0], valuesQuery ? "1" : "0");
        return H_MSG_TRUE;
    case YV_IFT_IFloat: {
        _YVCC_FLOATVALUE_T f{};
        if (YV_CC_GetFloatValue(handle, n, &f) != YV_OK)
            return HACQ_E_PARAM;
        setReal(values[0], f.fCurValue);
        return H_MSG_TRUE;
    }
    case YV_IFT_IString: {
        if (valuesQuery)
            return HACQ_E_PARAM;
        _YVCC_STRINGVALUE_T s{};
        if (YV_CC_GetStringValue(handle, n, &s) != YV_OK)
            return HACQ_E_PARAM;
        // Guarantees a terminator before keep reads the buffer as a C string.
        s.chCurValue[255] = 0;
        setText(values[0], keep(d, s.chCurValue));
        return H_MSG_TRUE;
    }
    case YV_IFT_IEnumeration: {
        // The "_values" result points straight into this structure, so it must outlive the call.
        // The next enumeration read on the same thread overwrites those texts.
        static thread_local YV_XML_FEATURE_T feature;
        if (featureNode(handle, n, kind, &feature) != H_MSG_TRUE)
            return HACQ_E_PARAM;
        if (valuesQuery) {
            // The count reported by the camera is capped, which bounds the loop over both
            // strSymbolic and values.
            const unsigned count
                = feature.nSymbolicNum < YV_MAX_ENUM_ENTRIES ? feature.nSymbolicNum : YV_MAX_ENUM_ENTRIES;
            for (unsigned i = 0; i < count; ++i)
                setText(values[i], feature.strSymbolic[i]);
            *num = int(count);
        } else {
            setText(values[0], keep(d, feature.strCurrentSymbolic));
        }
        return H_MSG_TRUE;
    }
    default:
        return HACQ_E_PARAM;
    }
}

// Lists the plug-in's own names first, then the accessible features found one level below the
// root's categories. Nodes nested deeper are not visited.
Herror availableNames(void* handle, Hcpar* values, int* num)
{
    static const char* const kOwn[] = {"do_abort_grab", "do_flush_buffers", "grab_timeout", "num_buffers", "rotate"};
    int count = 0;
    for (const char* n : kOwn)
        setText(values[count++], n);
    YV_XML_NODE_T root{};
    static thread_local YV_XML_NODES_LIST categories;
    // values receives pointers into these strings, so they must survive the return; the next
    // listing on the same thread invalidates them.
    static thread_local std::vector<std::string> names;
    names.clear();
    if (YV_XML_GetRootNode(handle, &root) != YV_OK || YV_XML_GetChildren(handle, &root, &categories) != YV_OK)
        return HACQ_E_PARAM;
    YV_XML_NODES_LIST children;
    for (unsigned c = 0; c < categories.nNodeNum; ++c) {
        // A category that cannot be read is skipped, so the rest of the list is still delivered; a
        // failure at the root ends the query.
        if (YV_XML_GetChildren(handle, &categories.stNodes[c], &children) != YV_OK)
            continue;
        for (unsigned i = 0; i < children.nNodeNum; ++i) {
            YV_XML_AccessMode mode;
            if (YV_XML_GetNodeAccessMode(handle, children.stNodes[i].strName, &mode) == YV_OK
                && (mode == YV_AM_WO || mode == YV_AM_RO || mode == YV_AM_RW))
                names.emplace_back(children.stNodes[i].strName);
        }
    }
    // Pointers are handed out after the vector is complete. Doing it in the loop above would leave
    // them dangling whenever emplace_back reallocates.
    for (const std::string& n : names) {
        // Names beyond FG_MAX_PARAM entries, the plug-in's own included, are dropped without an
        // error.
        if (count >= FG_MAX_PARAM)
            break;
        setText(values[count++], n.c_str());
    }
    *num = count;
    return H_MSG_TRUE;
}

// Searches the categories in order and returns the first one that has the feature as a direct
// child. The name goes through keep because the node lists are local to this call.
Herror categoryOf(InstanceData* d, void* handle, const std::string& base, Hcpar* values)
{
    YV_XML_NODE_T root{};
    YV_XML_NODES_LIST categories, children;
    if (YV_XML_GetRootNode(handle, &root) != YV_OK || YV_XML_GetChildren(handle, &root, &categories) != YV_OK)
        return HACQ_E_PARAM;
    for (unsigned c = 0; c < categories.nNodeNum; ++c) {
        if (YV_XML_GetChildren(handle, &categories.stNodes[c], &children) != YV_OK)
            continue;
        for (unsigned i = 0; i < children.nNodeNum; ++i)
            if (base == children.stNodes[i].strName) {
                setText(values[0], keep(d, categories.stNodes[c].strName));
                return H_MSG_TRUE;
            }
    }
    return HACQ_E_PARAM;
}

// Answers the plug-in's own names first, then suffix queries about a feature, and finally reads
// the name as a feature. Whole names are compared ignoring case, whereas suffixes and the searches
// with has are case-sensitive.
Herror getParam(FGInstance* fginst, const char* cname, Hcpar* values, int* num)
{
    InstanceData* d = instanceOf(fginst);
    if (!d || !d->board || !cname || !values || !num)
        return HACQ_E_NO_CAMERA;
    *num = 1;
    const int entry = FindCamera(fginst->device);
    if (entry < 0)
        return HACQ_E_NO_CAMERA;
    StCamHalc& cam = g_pStCamHalc[entry];
    void* h = cam.handle;
    const std::string name = cname;
    auto is = [cname](const char* n) { return equalsNoCase(cname, n); };
    auto has = [&name](const char* n) { return name.find(n) != std::string::npos; };
    std::string base;
    if (is("available_param_names"))
        return availableNames(h, values, num);
    if (has("rotate")) {
        static const char* const kAngles[] = {"disable", "90", "180", "270"};
        if (is("rotate")) {
            // The division binds before the mask: 270 / 90 = 3 selects "270". The mask keeps the
            // index within the four entries.
            setText(values[0], kAngles[cam.rotation / 90 & 3]);
        } else if (has("_values")) {
            for (int i = 0; i < 4; ++i)
                setText(values[i], kAngles[i]);
            *num = 4;
        } else if (has("_visibility")) {
            setText(values[0], "Beginner");
        } else if (has("_access")) {
            setText(values[0], "rw");
        } else {
            *num = 0;
        }
        return H_MSG_TRUE;
    }
    if (is("grab_timeout")) {
        setInt(values[0], d->grab_timeout);
        return H_MSG_TRUE;
    }
    if (is("num_buffers")) {
        setInt(values[0], d->num_buffers);
        return H_MSG_TRUE;
    }
    if (is("revision")) {
        setText(values[0], "13.0.1");
        return H_MSG_TRUE;
    }
    // Must stand before the general "_values" handling, which would look for a camera feature
    // called "do_abort_grab".
    if (is("do_abort_grab_values") || is("do_flush_buffers_values")) {
        setInt(values[0], 1);
        return H_MSG_TRUE;
    }
    if (is("start_async_after_grab_async")) {
        setText(values[0], d->startAsyncAfterGrabAsync ? "enable" : "disable");
        return H_MSG_TRUE;
    }
    if (is("volatile")) {
        setText(values[0], d->volatileMode ? "enable" : "disable");
        return H_MSG_TRUE;
    }
    if (endsWith(name, "_range", &base))
        return featureRange(h, base, values, num);
    if (endsWith(name, "_values", &base))
        return featureRead(d, h, base, true, values, num);
    // Both queries need the same node data, so they share one path and differ in the field
    // returned.
    const bool visibility = endsWith(name, "_visibility", &base);
    if (visibility || endsWith(name, "_description", &base)) {
        YV_XML_InterfaceType kind;
        if (YV_XML_GetNodeInterfaceType(h, base.c_str(), &kind) != YV_OK || kind == YV_IFT_ICategory
            || kind < YV_IFT_IInteger || kind > YV_IFT_IEnumeration)
            return HACQ_E_PARAM;
        YV_XML_FEATURE_T feature;
        if (featureNode(h, base.c_str(), kind, &feature) != H_MSG_TRUE)
            return HACQ_E_PARAM;
        feature.strDescription[sizeof feature.strDescription - 1] = 0;
        // feature is a local variable, so the description is copied through keep; the visibility
        // names are literals and need no copy.
        setText(values[0], visibility ? VisibilityName(feature.enVisibility) : keep(d, feature.strDescription));
        return H_MSG_TRUE;
    }
    if (endsWith(name, "_access", &base)) {
        // These two are reported as write-only without asking the camera for their current access
        // mode.
        if (base == "AcquisitionStart" || base == "AcquisitionStop") {
            setText(values[0], "wo");
            return H_MSG_TRUE;
        }
        YV_XML_AccessMode mode;
        if (YV_XML_GetNodeAccessMode(h, base.c_str(), &mode) != YV_OK)
            return HACQ_E_PARAM;
        setText(values[0], AccessModeName(mode));
        return H_MSG_TRUE;
    }
    // Succeeds with zero values, so the caller must check num before reading a result.
    if (has("_type")) {
        *num = 0;
        return H_MSG_TRUE;
    }
    if (endsWith(name, "_category", &base))
        return categoryOf(d, h, base, values);
    return featureRead(d, h, name, false, values, num);
}

} // namespace

// Building strings can throw, for example when memory runs out. The catch turns that into an error
// code, so no exception reaches the caller.
Herror FGSetParam(Hproc_handle proc, FGInstance* fginst, const char* name, const Hcpar* values, int num)
{
    try {
        return setParam(proc, fginst, name, values, num);
    } catch (...) {
        return HACQ_E_PARAM;
    }
}

// Same exception barrier as in FGSetParam; availableNames also grows a vector that can throw.
Herror FGGetParam(Hproc_handle, FGInstance* fginst, const char* name, Hcpar* values, int* num)
{
    try {
        return getParam(fginst, name, values, num);
    } catch (...) {
        return HACQ_E_PARAM;
    }
}

// Releases the set this instance currently works with: its own when ownBuffers is set, otherwise
// the board's. A failed free does not stop the loop, and the first error is the one returned.
Herror freeFrameBuffers(Hproc_handle proc, InstanceData* d)
{
    Herror result = H_MSG_TRUE;
    unsigned char** buffers = d->ownBuffers ? d->frameBuffer : d->board->frameBuffer;
    for (int i = 0; i < YV_MAX_BUFFERS; ++i) {
        if (buffers[i]) {
            const Herror r = YV_FREE(proc, buffers[i]);
            if (r != H_MSG_TRUE && result == H_MSG_TRUE)
                result = r;
        }
        buffers[i] = nullptr;
        // In the shared case the instance holds copies of the board's pointers; clearing both
        // tables leaves none pointing at freed memory.
        d->frameBuffer[i] = nullptr;
    }
    if (!d->ownBuffers)
        d->board->bufferSize = 0;
    else
        d->ownSize = 0;
    return result;
}

// Replaces the active buffer set after a change of depth, image size or count. The new settings
// must already be in fginst and d, because the size and the number of buffers are taken from
// there.
Herror ReallocFrameBuffers(Hproc_handle proc, FGInstance* fginst, InstanceData* d)
{
    Herror code = freeFrameBuffers(proc, d);
    if (code != H_MSG_TRUE)
        return code;
    const size_t size = size_t((fginst->bits_per_channel + 7) / 8) * size_t(fginst->num_channels)
        * size_t(fginst->image_height) * size_t(fginst->image_width);
    unsigned char** buffers = d->ownBuffers ? d->frameBuffer : d->board->frameBuffer;
    for (int i = 0; i < d->num_buffers; ++i) {
        code = YV_ALLOC(proc, size, &buffers[i]);
        if (code != H_MSG_TRUE) {
            // A partial set is not kept: the buffers obtained so far are released and the recorded
            // size returns to 0.
            freeFrameBuffers(proc, d);
            return code;
        }
    }
    if (d->ownBuffers) {
        d->ownSize = size;
    } else {
        d->board->bufferSize = size;
        // The instance keeps its own copy of the shared pointers, which setVolatile relies on when
        // it takes the buffers over.
        for (int i = 0; i < d->num_buffers; ++i)
            d->frameBuffer[i] = buffers[i];
    }
    // The old read position referred to buffers that no longer exist, so reading starts again at
    // the first one.
    d->readBuffer = 0;
    return H_MSG_TRUE;
}
