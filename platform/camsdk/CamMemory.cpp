// Device memory access and the feature bag (a text file of feature values).
#include "CamHandle_p.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Device registers are 4-byte words; callers may ask for any byte range.
const int64_t kWord = 4;

int readAligned(ArvDevice* device, int64_t address, int64_t length, uint8_t* out)
{
    const int64_t begin = address & ~(kWord - 1);
    const int64_t end = (address + length + kWord - 1) & ~(kWord - 1);
    std::vector<uint8_t> tmp(size_t(end - begin));
    GError* error = nullptr;
    if (!arv_device_read_memory(device, guint64(begin), guint32(tmp.size()), tmp.data(), &error))
        return camErrorCode(&error, YV_E_NETER);
    std::memcpy(out, tmp.data() + (address - begin), size_t(length));
    return YV_OK;
}

// Features a bag carries: user values, not commands, selectors of files or
// the lock that grabbing holds.
bool bagged(ArvGcNode* node, const char* name)
{
    static const char* const skipped[] = {"TLParamsLocked", "UserSetSelector", "UserSetDefault", "FileSelector",
        "FileOperationSelector", "FileOpenMode", "FileAccessOffset", "FileAccessLength", "LUTIndex", "LUTValue"};
    for (const char* s : skipped)
        if (std::strcmp(s, name) == 0)
            return false;
    if (ARV_IS_GC_COMMAND(node) || ARV_IS_GC_CATEGORY(node) || !ARV_IS_GC_FEATURE_NODE(node))
        return false;
    if (!(ARV_IS_GC_INTEGER(node) || ARV_IS_GC_FLOAT(node) || ARV_IS_GC_BOOLEAN(node) || ARV_IS_GC_ENUMERATION(node)
            || ARV_IS_GC_STRING(node)))
        return false;
    return camAccessMode(node) == YV_AM_RW;
}

void collect(ArvGc* gc, const char* category, std::vector<std::string>& names, int depth)
{
    ArvGcNode* node = arv_gc_get_node(gc, category);
    if (!node || !ARV_IS_GC_CATEGORY(node) || depth > 8)
        return;
    for (const GSList* l = arv_gc_category_get_features(ARV_GC_CATEGORY(node)); l; l = l->next) {
        const char* name = static_cast<const char*>(l->data);
        ArvGcNode* child = arv_gc_get_node(gc, name);
        if (!child)
            continue;
        if (ARV_IS_GC_CATEGORY(child))
            collect(gc, name, names, depth + 1);
        else if (bagged(child, name))
            names.emplace_back(name);
    }
}

} // namespace

extern "C" {

int YV_CC_ReadMemory(void* handle, void* pBuffer, int64_t nAddress, int64_t nLength)
{
    const CamRef h = camLookup(handle);
    if (!h || !pBuffer || nAddress < 0 || nLength <= 0 || nLength > 0x7FFFFFF0)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    return readAligned(h->device, nAddress, nLength, static_cast<uint8_t*>(pBuffer));
}

int YV_CC_WriteMemory(void* handle, const void* pBuffer, int64_t nAddress, int64_t nLength)
{
    const CamRef h = camLookup(handle);
    if (!h || !pBuffer || nAddress < 0 || nLength <= 0 || nLength > 0x7FFFFFF0)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    const int64_t begin = nAddress & ~(kWord - 1);
    const int64_t end = (nAddress + nLength + kWord - 1) & ~(kWord - 1);
    std::vector<uint8_t> tmp(size_t(end - begin));
    if (begin != nAddress || end != nAddress + nLength) {
        // Keep the bytes around a partial word as they are.
        int code = readAligned(h->device, begin, end - begin, tmp.data());
        if (code != YV_OK)
            return code;
    }
    std::memcpy(tmp.data() + (nAddress - begin), pBuffer, size_t(nLength));
    GError* error = nullptr;
    if (!arv_device_write_memory(h->device, guint64(begin), guint32(tmp.size()), tmp.data(), &error))
        return camErrorCode(&error, YV_E_NETER);
    ++h->deviceWrites;
    return YV_OK;
}

int YV_CC_FeatureSave(void* handle, const char* strFileName)
{
    const CamRef h = camLookup(handle);
    if (!h || !strFileName || !*strFileName)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    ArvGc* gc = arv_device_get_genicam(h->device);
    std::vector<std::string> names;
    collect(gc, "Root", names, 0);
    std::string text = "# Feature bag\n";
    for (const std::string& name : names) {
        GError* error = nullptr;
        const char* value
            = arv_gc_feature_node_get_value_as_string(ARV_GC_FEATURE_NODE(arv_gc_get_node(gc, name.c_str())), &error);
        if (error) {
            g_clear_error(&error);
            continue;
        }
        std::string v = value ? value : "";
        if (v.find('\n') != std::string::npos)
            continue;
        text += name + "=" + v + "\n";
    }
    GError* error = nullptr;
    if (!g_file_set_contents(strFileName, text.data(), gssize(text.size()), &error)) {
        g_clear_error(&error);
        return YV_E_RESOURCE;
    }
    return YV_OK;
}

int YV_CC_FeatureLoad(void* handle, const char* strFileName)
{
    const CamRef h = camLookup(handle);
    if (!h || !strFileName || !*strFileName)
        return YV_E_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device)
        return YV_E_CALLORDER;
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(strFileName, &contents, &length, &error)) {
        g_clear_error(&error);
        return YV_E_RESOURCE;
    }
    ArvGc* gc = arv_device_get_genicam(h->device);
    int code = YV_OK;
    gchar** lines = g_strsplit(contents, "\n", -1);
    g_free(contents);
    for (gchar** line = lines; *line; ++line) {
        if (!**line || **line == '#')
            continue;
        gchar* eq = std::strchr(*line, '=');
        if (!eq) {
            code = YV_E_GC_EVALUATION;
            continue;
        }
        *eq = 0;
        ArvGcNode* node = arv_gc_get_node(gc, *line);
        // A feature that is locked or absent now is left as it is.
        if (!node || !bagged(node, *line))
            continue;
        arv_gc_feature_node_set_value_from_string(ARV_GC_FEATURE_NODE(node), eq + 1, &error);
        if (error && code == YV_OK)
            code = camErrorCode(&error);
        g_clear_error(&error);
    }
    g_strfreev(lines);
    return code;
}

} // extern "C"
