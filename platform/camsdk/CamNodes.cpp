// GenICam XML and typed node access, through Aravis's GenICam engine.
#include "CamHandle_p.h"
#include "VirtualCamera.h"

#include <cmath>
#include <cstring>

namespace {

// Resolves handle, open device and node, taking the device lock for the call.
struct NodeCall {
    // Declared before the lock because members are destroyed in reverse order: the mutex inside
    // the handle is released while h still refers to it.
    CamRef h;
    std::unique_lock<std::recursive_mutex> lock;
    // Set only when code stays YV_OK, so callers test code and then use node without a null check.
    ArvGcNode* node = nullptr;
    int code = YV_OK;

    // The checks run from cheapest to deepest, and the first failure decides the code. The object
    // must stay alive while the caller uses the node, since its destructor gives up the device
    // lock.
    NodeCall(void* handle, const char* name)
    {
        h = camLookup(handle);
        // An unknown handle, a null name and an empty name all give YV_E_HANDLE; the caller cannot
        // tell them apart.
        if (!h || !name || !*name) {
            code = YV_E_HANDLE;
            return;
        }
        // Taken before device and lost are looked at, so neither test runs outside the lock. It
        // stays held on the early returns below until the NodeCall goes out of scope.
        lock = std::unique_lock<std::recursive_mutex>(h->mutex);
        if (!h->device) {
            code = YV_E_CALLORDER;
            return;
        }
        // A lost device answers nothing: each call would wait out the control timeouts.
        if (h->lost) {
            code = YV_E_NETER;
            return;
        }
        node = camNode(h, name, &code);
    }
};

// The code of a write; one the device took counts for the stream's geometry check.
int writeCode(CamHandle* h, GError** error)
{
    const int code = camErrorCode(error);
    // Example: a stream started at count 5 sees 6 after one accepted write, and GetImageBuffer
    // then accepts a changed geometry at once instead of waiting out its foreign-frame window. A
    // refused write changed nothing and must not open that path.
    if (code == YV_OK)
        ++h->deviceWrites;
    return code;
}

// Write-only nodes fall to the default and are denied. NI and NA keep their own codes, so a caller
// can tell a feature the camera lacks from one that is blocked at the moment.
int readableCode(ArvGcNode* node)
{
    switch (camAccessMode(node)) {
    case YV_AM_RO:
    case YV_AM_RW:
        return YV_OK;
    case YV_AM_NI:
        return YV_E_GC_NOT_IMPLEMENTED;
    case YV_AM_NA:
        return YV_E_GC_NOT_AVAILABLE;
    default:
        return YV_E_GC_ACCESS_DENIED;
    }
}

// Works on the mode after locking: a locked read-write node arrives here as RO and is denied,
// while a locked write-only node arrives as NA and is reported as not available.
int writableCode(ArvGcNode* node)
{
    switch (camAccessMode(node)) {
    case YV_AM_WO:
    case YV_AM_RW:
        return YV_OK;
    case YV_AM_NI:
        return YV_E_GC_NOT_IMPLEMENTED;
    case YV_AM_NA:
        return YV_E_GC_NOT_AVAILABLE;
    default:
        return YV_E_GC_ACCESS_DENIED;
    }
}

// The first matching test wins, so the order is part of the result. One Aravis node can satisfy
// several of these checks.
YV_XML_InterfaceType kindOf(ArvGcNode* node)
{
    // Register last: IntReg and StringReg are registers too, but GenApi
    // reports them as integer and string.
    if (ARV_IS_GC_CATEGORY(node))
        return YV_IFT_ICategory;
    // Has to precede the integer and string tests, because Aravis enumerations implement both of
    // those interfaces as well.
    if (ARV_IS_GC_ENUMERATION(node))
        return YV_IFT_IEnumeration;
    if (ARV_IS_GC_ENUM_ENTRY(node))
        return YV_IFT_IEnumEntry;
    if (ARV_IS_GC_COMMAND(node))
        return YV_IFT_ICommand;
    if (ARV_IS_GC_BOOLEAN(node))
        return YV_IFT_IBoolean;
    if (ARV_IS_GC_INTEGER(node))
        return YV_IFT_IInteger;
    if (ARV_IS_GC_FLOAT(node))
        return YV_IFT_IFloat;
    if (ARV_IS_GC_STRING(node))
        return YV_IFT_IString;
    if (ARV_IS_GC_REGISTER(node))
        return YV_IFT_IRegister;
    if (ARV_IS_GC_PORT(node))
        return YV_IFT_IPort;
    // Nodes that match no specific kind get the base interface type rather than an error.
    return YV_IFT_IValue;
}

YV_XML_Visibility visibilityOf(ArvGcNode* node)
{
    // Visibility is a property of feature nodes; asking another kind of node would be an invalid
    // cast.
    if (!ARV_IS_GC_FEATURE_NODE(node))
        return YV_V_Undefined;
    switch (arv_gc_feature_node_get_visibility(ARV_GC_FEATURE_NODE(node))) {
    case ARV_GC_VISIBILITY_INVISIBLE:
        return YV_V_Invisible;
    case ARV_GC_VISIBILITY_GURU:
        return YV_V_Guru;
    case ARV_GC_VISIBILITY_EXPERT:
        return YV_V_Expert;
    case ARV_GC_VISIBILITY_BEGINNER:
        return YV_V_Beginner;
    default:
        return YV_V_Undefined;
    }
}

// Size must be at least 1, as size - 1 would wrap at zero. With size 64, at most 63 characters are
// copied and the cleared last byte ends the text. A null source gives an empty string.
void copyText(char* dst, size_t size, const char* src)
{
    // NUL-terminated, unlike the device block fields.
    std::memset(dst, 0, size);
    if (src)
        std::memcpy(dst, src, strnlen(src, size - 1));
}

// Searches the entries available right now, so one that the XML lists but the camera currently
// withholds is refused. The code is written only on failure: the query's own error, or out of
// range when the value is absent.
bool entryOffered(ArvGcEnumeration* e, gint64 value, int* code)
{
    GError* error = nullptr;
    guint n = 0;
    // The array belongs to this function and is freed on both paths; g_free accepts null if the
    // query failed.
    gint64* values = arv_gc_enumeration_dup_available_int_values(e, &n, &error);
    if (error) {
        *code = camErrorCode(&error);
        g_free(values);
        return false;
    }
    bool found = false;
    for (guint i = 0; i < n && !found; ++i)
        found = values[i] == value;
    g_free(values);
    if (!found)
        *code = YV_E_GC_OUT_OF_RANGE;
    return found;
}

} // namespace

// The node is borrowed from the device's GenICam object: do not unref it, and use it only under
// the device lock. A device without GenICam data gives the same code as an unknown name, and the
// code is left alone on success.
ArvGcNode* camNode(CamHandle* h, const char* name, int* code)
{
    ArvGc* gc = arv_device_get_genicam(h->device);
    ArvGcNode* node = gc ? arv_gc_get_node(gc, name) : nullptr;
    if (!node)
        *code = YV_E_GC_NODE_NOT_FOUND;
    return node;
}

// Asks in order: implemented, available, locked, then declared mode. An earlier answer makes the
// later ones meaningless, so the order matters.
YV_XML_AccessMode camAccessMode(ArvGcNode* node)
{
    if (!ARV_IS_GC_FEATURE_NODE(node))
        return YV_AM_RO;
    ArvGcFeatureNode* f = ARV_GC_FEATURE_NODE(node);
    GError* error = nullptr;
    gboolean implemented = arv_gc_feature_node_is_implemented(f, &error);
    // A failed query proves nothing about the feature, so it counts as not available rather than
    // not implemented.
    if (error) {
        g_clear_error(&error);
        return YV_AM_NA;
    }
    if (!implemented)
        return YV_AM_NI;
    gboolean available = arv_gc_feature_node_is_available(f, &error);
    if (error || !available) {
        g_clear_error(&error);
        return YV_AM_NA;
    }
    // An error here is dropped and does not change the outcome to NA, unlike in the two queries
    // above.
    gboolean locked = arv_gc_feature_node_is_locked(f, &error);
    g_clear_error(&error);
    switch (arv_gc_feature_node_get_actual_access_mode(f)) {
    case ARV_GC_ACCESS_MODE_WO:
        // Locking takes away writing. A write-only node then has nothing left to offer and becomes
        // NA, while a read-write node below can still be read and becomes RO.
        return locked ? YV_AM_NA : YV_AM_WO;
    case ARV_GC_ACCESS_MODE_RW:
        return locked ? YV_AM_RO : YV_AM_RW;
    default:
        return YV_AM_RO; // RO, and nodes without an access mode (formulas, categories)
    }
}

extern "C" {

// Can be called twice: first with a null buffer to learn the length, then with one large enough.
// For 1000 bytes of XML the length is 1001; a 1000-byte buffer gets YV_E_BUFOVER and is left
// untouched, with the needed length still reported.
int YV_XML_GetGenICamXML(void* handle, unsigned char* pData, unsigned int nDataSize, unsigned int* pnDataLen)
{
    // Cleared ahead of the checks, so a failure before the XML is found leaves 0 and not a stale
    // length.
    if (pnDataLen)
        *pnDataLen = 0;
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    if (!pnDataLen)
        return YV_E_HANDLE;
    // Held through the copy below, because the XML text belongs to the device. No node is
    // involved, so NodeCall is not used and a lost device is not turned away here.
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    size_t size = 0;
    const char* xml = arv_device_get_genicam_xml(h->device, &size);
    if (!xml)
        return YV_E_UNKNOW;
    // Stops at the first NUL, so padding after the text is neither counted nor copied.
    size = strnlen(xml, size);
    *pnDataLen = unsigned(size + 1); // the terminating NUL counts
    if (!pData || nDataSize < size + 1)
        return YV_E_BUFOVER;
    std::memcpy(pData, xml, size);
    pData[size] = 0;
    return YV_OK;
}

int YV_XML_GetNodeAccessMode(void* handle, const char* strName, YV_XML_AccessMode* penAccessMode)
{
    NodeCall c(handle, strName);
    if (c.code != YV_OK)
        return c.code;
    // Tested after the node lookup, so a bad handle, closed device or unknown name is reported
    // before a null output pointer.
    if (!penAccessMode)
        return YV_E_HANDLE;
    *penAccessMode = camAccessMode(c.node);
    return YV_OK;
}

int YV_XML_GetNodeInterfaceType(void* handle, const char* strName, YV_XML_InterfaceType* penInterfaceType)
{
    NodeCall c(handle, strName);
    if (c.code != YV_OK)
        return c.code;
    if (!penInterfaceType)
        return YV_E_HANDLE;
    *penInterfaceType = kindOf(c.node);
    return YV_OK;
}

// Starting point for walking the feature tree: the record filled here can be passed to
// YV_XML_GetChildren, whose entries can be passed on in the same way.
int YV_XML_GetRootNode(void* handle, YV_XML_NODE_T* pstNode)
{
    NodeCall c(handle, "Root");
    if (c.code != YV_OK)
        return c.code;
    if (!pstNode)
        return YV_E_HANDLE;
    std::memset(pstNode, 0, sizeof(*pstNode));
    pstNode->enType = kindOf(c.node);
    copyText(pstNode->strName, sizeof pstNode->strName, "Root");
    return YV_OK;
}

int YV_XML_GetChildren(void* handle, const YV_XML_NODE_T* pstNode, YV_XML_NODES_LIST* pstNodesList)
{
    if (!pstNode || !pstNodesList)
        return YV_E_HANDLE;
    // Only the name of the passed record is used; its type field is ignored and the kind is taken
    // from the node itself.
    NodeCall c(handle, pstNode->strName);
    if (c.code != YV_OK)
        return c.code;
    std::memset(pstNodesList, 0, sizeof(*pstNodesList));
    if (!ARV_IS_GC_CATEGORY(c.node))
        return YV_OK; // a leaf has no children
    ArvGc* gc = arv_device_get_genicam(c.h->device);
    // Children beyond the array's capacity are left out, and the call still returns YV_OK.
    for (const GSList* l = arv_gc_category_get_features(ARV_GC_CATEGORY(c.node));
         l && pstNodesList->nNodeNum < YV_MAX_XML_NODE_CHILDREN; l = l->next) {
        const char* name = static_cast<const char*>(l->data);
        ArvGcNode* child = arv_gc_get_node(gc, name);
        // A category may name a feature that has no node. It is skipped without using a slot, so
        // the filled entries stay contiguous.
        if (!child)
            continue;
        YV_XML_NODE_T& out = pstNodesList->stNodes[pstNodesList->nNodeNum++];
        out.enType = kindOf(child);
        copyText(out.strName, sizeof out.strName, name);
    }
    return YV_OK;
}

// Best effort once the node is found: a value or entry list that cannot be read leaves its fields
// empty, and the call still returns YV_OK.
int YV_XML_GetNodeFeature(void* handle, const YV_XML_NODE_T* pstNode, YV_XML_FEATURE_T* pstFeature)
{
    if (!pstNode || !pstFeature)
        return YV_E_HANDLE;
    NodeCall c(handle, pstNode->strName);
    if (c.code != YV_OK)
        return c.code;
    std::memset(pstFeature, 0, sizeof(*pstFeature));
    pstFeature->enType = kindOf(c.node);
    pstFeature->enVisibility = visibilityOf(c.node);
    pstFeature->enAccessMode = camAccessMode(c.node);
    copyText(pstFeature->strName, sizeof pstFeature->strName, pstNode->strName);
    // Other nodes carry no display name, description or value, so the record ends with type,
    // visibility, access mode and name.
    if (!ARV_IS_GC_FEATURE_NODE(c.node))
        return YV_OK;
    ArvGcFeatureNode* f = ARV_GC_FEATURE_NODE(c.node);
    copyText(pstFeature->strDisplayName, sizeof pstFeature->strDisplayName, arv_gc_feature_node_get_display_name(f));
    copyText(pstFeature->strDescription, sizeof pstFeature->strDescription, arv_gc_feature_node_get_description(f));
    GError* error = nullptr;
    const bool readable = readableCode(c.node) == YV_OK;
    // Categories hold no value and commands are executed rather than read, so neither is asked for
    // one.
    if (readable && pstFeature->enType != YV_IFT_ICategory && pstFeature->enType != YV_IFT_ICommand) {
        const char* value = arv_gc_feature_node_get_value_as_string(f, &error);
        if (!error)
            copyText(pstFeature->strValue, sizeof pstFeature->strValue, value);
        g_clear_error(&error);
    }
    if (ARV_IS_GC_ENUMERATION(c.node)) {
        ArvGcEnumeration* e = ARV_GC_ENUMERATION(c.node);
        guint n = 0;
        // The entries are listed even when the current value is unreadable. Only the array is
        // owned here; the strings belong to the nodes, so g_free on the array is enough.
        const char** names = arv_gc_enumeration_dup_available_string_values(e, &n, &error);
        g_clear_error(&error);
        for (guint i = 0; i < n && i < YV_MAX_ENUM_ENTRIES; ++i)
            copyText(pstFeature->strSymbolic[pstFeature->nSymbolicNum++], YV_MAX_SYMBOLIC_LEN, names[i]);
        g_free(names);
        if (readable) {
            const char* current = arv_gc_enumeration_get_string_value(e, &error);
            if (!error)
                copyText(pstFeature->strCurrentSymbolic, YV_MAX_SYMBOLIC_LEN, current);
            g_clear_error(&error);
        }
    }
    return YV_OK;
}

// Access is checked before type here, so an unreadable float gives its access code and a readable
// one gives YV_E_GC_WRONG_TYPE.
int YV_CC_GetIntValueEx(void* handle, const char* strKey, _YVCC_INTVALUE_EX_T* pIntValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!pIntValue)
        return YV_E_HANDLE;
    if ((c.code = readableCode(c.node)) != YV_OK)
        return c.code;
    GError* error = nullptr;
    // Filled locally and copied out at the end, so the caller's structure is untouched on failure.
    _YVCC_INTVALUE_EX_T v{};
    // pIs* references are read as integers whatever their kind.
    if (ARV_IS_GC_BOOLEAN(c.node)) {
        v.nCurValue = arv_gc_boolean_get_value(ARV_GC_BOOLEAN(c.node), &error) ? 1 : 0;
        v.nMin = 0;
        v.nMax = 1;
        v.nInc = 1;
    } else if (ARV_IS_GC_ENUMERATION(c.node)) {
        v.nCurValue = arv_gc_enumeration_get_int_value(ARV_GC_ENUMERATION(c.node), &error);
        // An enumeration has no continuous range, so both bounds equal the current value: 3 is
        // reported as 3 to 3. The valid choices come from YV_CC_GetEnumValue.
        v.nMin = v.nMax = v.nCurValue;
        v.nInc = 1;
    } else if (ARV_IS_GC_INTEGER(c.node)) {
        ArvGcInteger* i = ARV_GC_INTEGER(c.node);
        v.nCurValue = arv_gc_integer_get_value(i, &error);
        // Bounds use an error of their own, so a missing one falls back to a default instead of
        // failing a value already read.
        if (!error) {
            // Nodes without bounds (formulas) report the full range.
            GError* bound = nullptr;
            v.nMin = arv_gc_integer_get_min(i, &bound);
            if (bound) {
                v.nMin = INT64_MIN;
                g_clear_error(&bound);
            }
            v.nMax = arv_gc_integer_get_max(i, &bound);
            if (bound) {
                v.nMax = INT64_MAX;
                g_clear_error(&bound);
            }
            v.nInc = arv_gc_integer_get_inc(i, &bound);
            // A step of zero or less is unusable to a caller that counts or divides by it, so it
            // becomes 1.
            if (bound || v.nInc <= 0) {
                v.nInc = 1;
                g_clear_error(&bound);
            }
        }
    } else {
        return YV_E_GC_WRONG_TYPE;
    }
    if (error)
        return camErrorCode(&error);
    *pIntValue = v;
    return YV_OK;
}

int YV_CC_GetIntValue(void* handle, const char* strKey, _YVCC_INTVALUE_T* pIntValue)
{
    if (!pIntValue)
        return YV_E_HANDLE;
    _YVCC_INTVALUE_EX_T v{};
    int code = YV_CC_GetIntValueEx(handle, strKey, &v);
    if (code != YV_OK)
        return code;
    // Clamps the 64-bit limits instead of cutting off high bits. The full range of a node without
    // bounds, INT64_MIN to INT64_MAX, therefore becomes 0 to 4294967295.
    auto narrow = [](int64_t x) { return uint32_t(x < 0 ? 0 : (x > int64_t(UINT32_MAX) ? UINT32_MAX : x)); };
    std::memset(pIntValue, 0, sizeof(*pIntValue));
    pIntValue->nCurValue = uint32_t(v.nCurValue);
    pIntValue->nMax = narrow(v.nMax);
    pIntValue->nMin = narrow(v.nMin);
    pIntValue->nInc = narrow(v.nInc);
    return YV_OK;
}

// Shared write path for integers, booleans and enumerations; the narrower setters for those types
// end here. They may already hold the device lock, which works because the mutex is recursive.
int YV_CC_SetIntValueEx(void* handle, const char* strKey, int64_t nValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if ((c.code = writableCode(c.node)) != YV_OK)
        return c.code;
    GError* error = nullptr;
    if (ARV_IS_GC_BOOLEAN(c.node)) {
        arv_gc_boolean_set_value(ARV_GC_BOOLEAN(c.node), nValue != 0, &error);
    } else if (ARV_IS_GC_ENUMERATION(c.node)) {
        // Fills c.code itself when it refuses, which is why that code is returned directly.
        if (!entryOffered(ARV_GC_ENUMERATION(c.node), nValue, &c.code))
            return c.code;
        arv_gc_enumeration_set_int_value(ARV_GC_ENUMERATION(c.node), nValue, &error);
    } else if (ARV_IS_GC_INTEGER(c.node)) {
        ArvGcInteger* i = ARV_GC_INTEGER(c.node);
        GError* bound = nullptr;
        gint64 mn = arv_gc_integer_get_min(i, &bound);
        // A missing bound opens that side of the range, matching what YV_CC_GetIntValueEx reports
        // for the same node.
        if (bound) {
            mn = INT64_MIN;
            g_clear_error(&bound);
        }
        gint64 mx = arv_gc_integer_get_max(i, &bound);
        if (bound) {
            mx = INT64_MAX;
            g_clear_error(&bound);
        }
        // Steps count from the minimum, not from zero. With minimum 16 and step 8, 40 passes (24 %
        // 8 is 0) and 42 is refused (26 % 8 is 2).
        gint64 inc = arv_gc_integer_get_inc(i, &bound);
        if (bound || inc <= 0) {
            inc = 1;
            g_clear_error(&bound);
        }
        // Aravis writes whatever it is given; a device would refuse.
        if (nValue < mn || nValue > mx || (inc > 1 && (nValue - mn) % inc != 0))
            return YV_E_GC_OUT_OF_RANGE;
        arv_gc_integer_set_value(i, nValue, &error);
    } else {
        return YV_E_GC_WRONG_TYPE;
    }
    return writeCode(c.h, &error);
}

int YV_CC_SetIntValue(void* handle, const char* strKey, unsigned int nValue)
{
    // Widening from unsigned keeps large values positive: 4294967295 stays that number and does
    // not become -1.
    return YV_CC_SetIntValueEx(handle, strKey, int64_t(nValue));
}

int YV_CC_GetEnumValue(void* handle, const char* strKey, _YVCC_ENUMVALUE_T* pEnumValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!pEnumValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_ENUMERATION(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = readableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcEnumeration* e = ARV_GC_ENUMERATION(c.node);
    GError* error = nullptr;
    gint64 current = arv_gc_enumeration_get_int_value(e, &error);
    if (error)
        return camErrorCode(&error);
    guint n = 0;
    gint64* values = arv_gc_enumeration_dup_available_int_values(e, &n, &error);
    // Both device reads come before the output is cleared, so an error leaves the caller's
    // structure as it was.
    if (error) {
        g_free(values);
        return camErrorCode(&error);
    }
    std::memset(pEnumValue, 0, sizeof(*pEnumValue));
    pEnumValue->nCurValue = uint32_t(current);
    // nSupportedNum counts the stored values, which can be fewer than the camera offers when the
    // array is full.
    for (guint i = 0; i < n && i < YV_MAX_ENUM_ENTRIES; ++i)
        pEnumValue->nSupportValue[pEnumValue->nSupportedNum++] = uint32_t(values[i]);
    g_free(values);
    return YV_OK;
}

int YV_CC_SetEnumValue(void* handle, const char* strKey, unsigned int nValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    // Keeps integers and booleans out, as the shared setter would accept them. That setter then
    // checks access and whether the entry is offered.
    if (!ARV_IS_GC_ENUMERATION(c.node))
        return YV_E_GC_WRONG_TYPE;
    return YV_CC_SetIntValueEx(handle, strKey, int64_t(nValue));
}

int YV_CC_SetEnumValueByString(void* handle, const char* strKey, const char* strValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!strValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_ENUMERATION(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = writableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcEnumeration* e = ARV_GC_ENUMERATION(c.node);
    GError* error = nullptr;
    guint n = 0;
    const char** names = arv_gc_enumeration_dup_available_string_values(e, &n, &error);
    bool found = false;
    // The match is exact and case-sensitive, and runs over the entries available now.
    for (guint i = 0; i < n && !found; ++i)
        found = std::strcmp(names[i], strValue) == 0;
    g_free(names);
    // Tested before found, so a failed query returns its own code and is not mistaken for an
    // unknown entry.
    if (error)
        return camErrorCode(&error);
    if (!found)
        return YV_E_GC_OUT_OF_RANGE;
    arv_gc_enumeration_set_string_value(e, strValue, &error);
    return writeCode(c.h, &error);
}

int YV_CC_GetFloatValue(void* handle, const char* strKey, _YVCC_FLOATVALUE_T* pFloatValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!pFloatValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_FLOAT(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = readableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcFloat* f = ARV_GC_FLOAT(c.node);
    GError* error = nullptr;
    double cur = arv_gc_float_get_value(f, &error);
    if (error)
        return camErrorCode(&error);
    GError* bound = nullptr;
    double mn = arv_gc_float_get_min(f, &bound);
    if (bound) {
        // Limits default to the float range, since the result is reported in floats.
        mn = -G_MAXFLOAT;
        g_clear_error(&bound);
    }
    double mx = arv_gc_float_get_max(f, &bound);
    if (bound) {
        mx = G_MAXFLOAT;
        g_clear_error(&bound);
    }
    // Converting a double beyond float's range is undefined in C++, so it is clamped first: 1e300
    // becomes G_MAXFLOAT. NaN fails both comparisons and passes through.
    auto narrow = [](double d) { return float(d > G_MAXFLOAT ? G_MAXFLOAT : (d < -G_MAXFLOAT ? -G_MAXFLOAT : d)); };
    std::memset(pFloatValue, 0, sizeof(*pFloatValue));
    pFloatValue->fCurValue = narrow(cur);
    pFloatValue->fMax = narrow(mx);
    pFloatValue->fMin = narrow(mn);
    return YV_OK;
}

int YV_CC_SetFloatValue(void* handle, const char* strKey, float fValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!ARV_IS_GC_FLOAT(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = writableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcFloat* f = ARV_GC_FLOAT(c.node);
    GError* error = nullptr;
    // Widening is exact, so it exposes float rounding: 0.1f becomes about 0.1000000015, just above
    // a maximum of 0.1. With a minimum of 0 the slack is 1e-7, so the value is accepted and then
    // written as 0.1.
    const double v = fValue;
    double mn = arv_gc_float_get_min(f, &error);
    g_clear_error(&error);
    double mx = arv_gc_float_get_max(f, &error);
    g_clear_error(&error);
    // The caller's float32 may round just outside a double bound.
    const double slack = std::max(std::fabs(mn), std::fabs(mx)) * 1e-6;
    // NaN needs its own test, because its comparisons with the bounds are false and would let it
    // through.
    if (std::isnan(v) || v < mn - slack || v > mx + slack)
        return YV_E_GC_OUT_OF_RANGE;
    // Pulls a value accepted through the slack back inside the limits, so the tolerance does not
    // reach the device.
    arv_gc_float_set_value(f, std::min(mx, std::max(mn, v)), &error);
    return writeCode(c.h, &error);
}

int YV_CC_GetBoolValue(void* handle, const char* strKey, bool* pbValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!pbValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_BOOLEAN(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = readableCode(c.node)) != YV_OK)
        return c.code;
    GError* error = nullptr;
    gboolean v = arv_gc_boolean_get_value(ARV_GC_BOOLEAN(c.node), &error);
    if (error)
        return camErrorCode(&error);
    *pbValue = v != FALSE;
    return YV_OK;
}

int YV_CC_SetBoolValue(void* handle, const char* strKey, bool bValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    // Without this test the shared setter would write 0 or 1 to an integer or enumeration of that
    // name.
    if (!ARV_IS_GC_BOOLEAN(c.node))
        return YV_E_GC_WRONG_TYPE;
    return YV_CC_SetIntValueEx(handle, strKey, bValue ? 1 : 0);
}

int YV_CC_GetStringValue(void* handle, const char* strKey, _YVCC_STRINGVALUE_T* pStringValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!pStringValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_STRING(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = readableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcString* s = ARV_GC_STRING(c.node);
    GError* error = nullptr;
    const char* value = arv_gc_string_get_value(s, &error);
    if (error)
        return camErrorCode(&error);
    // The length limit is extra information; failing to get it does not spoil the value already
    // read.
    gint64 maxLength = arv_gc_string_get_max_length(s, &error);
    g_clear_error(&error);
    std::memset(pStringValue, 0, sizeof(*pStringValue));
    // The value is borrowed from the node, so it is copied while the lock is held, and cut if it
    // is longer than the field.
    copyText(pStringValue->chCurValue, sizeof pStringValue->chCurValue, value);
    pStringValue->nMaxLength = maxLength;
    return YV_OK;
}

int YV_CC_SetStringValue(void* handle, const char* strKey, const char* strValue)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!strValue)
        return YV_E_HANDLE;
    if (!ARV_IS_GC_STRING(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = writableCode(c.node)) != YV_OK)
        return c.code;
    ArvGcString* s = ARV_GC_STRING(c.node);
    GError* error = nullptr;
    gint64 maxLength = arv_gc_string_get_max_length(s, &error);
    g_clear_error(&error);
    // Counts bytes without the terminator: with a limit of 16, 16 bytes pass and 17 are refused. A
    // limit of zero or less is treated as no limit.
    if (maxLength > 0 && gint64(std::strlen(strValue)) > maxLength)
        return YV_E_GC_OUT_OF_RANGE;
    arv_gc_string_set_value(s, strValue, &error);
    return writeCode(c.h, &error);
}

// Executes the command on the device only. Sending AcquisitionStart this way creates no stream;
// that is done by the grabbing calls.
int YV_CC_SetCommandValue(void* handle, const char* strKey)
{
    NodeCall c(handle, strKey);
    if (c.code != YV_OK)
        return c.code;
    if (!ARV_IS_GC_COMMAND(c.node))
        return YV_E_GC_WRONG_TYPE;
    if ((c.code = writableCode(c.node)) != YV_OK)
        return c.code;
    GError* error = nullptr;
    arv_gc_command_execute(ARV_GC_COMMAND(c.node), &error);
    // A command counts as a device write too, so it also lets a running stream follow a new
    // geometry.
    if (const int code = writeCode(c.h, &error))
        return code;
    // Told only after the device took the command, so the simulated camera does not act on one
    // that failed.
    if (c.h->virtualCamera)
        c.h->virtualCamera->onCommand(strKey);
    return YV_OK;
}

// Checks the handle and that the device is open, then succeeds without contacting the device.
int YV_CC_InvalidateNodes(void* handle)
{
    const CamRef h = camLookup(handle);
    if (!h)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    // The register cache is off (Aravis's default), so every read already
    // reaches the device; nothing is held to drop.
    return YV_OK;
}

} // extern "C"
