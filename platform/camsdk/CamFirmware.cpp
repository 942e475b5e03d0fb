// Firmware upgrade, board type and debug information.
// The board type comes from the device's BoardDeviceType feature; only the
// virtual camera takes firmware (GigE Vision and USB3 Vision have no standard
// upgrade protocol that a device here would speak).
#include "CamHandle_p.h"
#include "CamLogSender.h"
#include "VirtualCamera.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The one feature behind both the board type query and the debug block.
const char kBoardTypeFeature[] = "BoardDeviceType";
const char kDebugMagic[] = YV_DEBUG_INFO_MAGIC;
const size_t kBoardTypeOffset = 32;
// Bigger than any camera's flash: a guard against reading a wrong file whole.
const std::streamoff kMaxImage = 256 * 1024 * 1024;

// Sets *type only on success. The lock covers the device check and the read, so the device cannot
// be released between them by a thread that takes the same lock.
int boardType(CamHandle* h, uint32_t* type)
{
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    ArvDevice* device = camDevice(h);
    if (!device)
        return YV_E_CALLORDER;
    GError* error = nullptr;
    gint64 value = arv_device_get_integer_feature_value(device, kBoardTypeFeature, &error);
    if (error) {
        const int code = camErrorCode(&error);
        // A camera without the feature is reported as unsupported, apart from errors of a camera
        // that has it.
        return code == YV_E_GC_NODE_NOT_FOUND ? YV_E_SUPPORT : code;
    }
    *type = uint32_t(value);
    return YV_OK;
}

// Opened at its end, so the position gives the size, which is checked before memory is taken for
// it. An empty or oversized file counts as refused, one that cannot be opened or read as a file
// error.
int readImage(const char* path, std::vector<uint8_t>* image)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return YV_E_FIRMWARE_FILE;
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxImage)
        return YV_E_FIRMWARE_REFUSED;
    image->resize(size_t(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(image->data()), size))
        return YV_E_FIRMWARE_FILE;
    return YV_OK;
}

// The virtual camera of an open handle, or null with the code set.
std::shared_ptr<VirtualCamera> upgradeTarget(CamHandle* h, int* code)
{
    // The returned pointer shares ownership, so the virtual camera outlives this lock even if the
    // handle is closed meanwhile. *code is not touched on success; callers set it to YV_OK first.
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (!h->device) {
        *code = YV_E_CALLORDER;
        return nullptr;
    }
    if (!h->virtualCamera)
        *code = YV_E_SUPPORT;
    return h->virtualCamera;
}

} // namespace

extern "C" {

int YV_CC_GetBoardDeviceType(void* handle, YV_CC_BOARD_DEVICE_TYPE* pstBoardType)
{
    const CamRef h = camLookup(handle);
    if (!h || !pstBoardType)
        return YV_E_HANDLE;
    uint32_t type = 0;
    const int code = boardType(h, &type);
    if (code == YV_OK)
        pstBoardType->nBoardDeviceType = type;
    return code;
}

// Success returns the number of bytes written, not YV_OK. The size and the board type are settled
// before the first write, so an error leaves the buffer unchanged.
int YV_CC_ReadDebugInfo(void* handle, unsigned int nType, void* pBuffer, unsigned int nBufferSize)
{
    const CamRef h = camLookup(handle);
    if (!h || !pBuffer)
        return YV_E_HANDLE;
    if (nType != YV_DEBUG_INFO_BOARD)
        return YV_E_SUPPORT;
    if (nBufferSize < unsigned(YV_DEBUG_INFO_BOARD_LEN))
        return YV_E_BUFOVER;
    uint32_t type = 0;
    const int code = boardType(h, &type);
    if (code != YV_OK)
        return code;
    // The board block: magic, a zero word, the board type little-endian at 32.
    uint8_t* block = static_cast<uint8_t*>(pBuffer);
    // Clears just the block's own length; a larger buffer keeps the rest of its content.
    std::memset(block, 0, YV_DEBUG_INFO_BOARD_LEN);
    std::memcpy(block, kDebugMagic, 4);
    // Written byte by byte, so the layout does not depend on the host: 0x12345678 is stored as 78
    // 56 34 12 at offsets 32 to 35.
    for (int i = 0; i < 4; ++i)
        block[kBoardTypeOffset + i] = uint8_t(type >> (8 * i));
    return YV_DEBUG_INFO_BOARD_LEN;
}

// Decides from the device block alone, so it can be asked before any open; null gives false.
bool YV_CC_IsUpgradeSupported(const YV_CC_DEVICE_INFO* pstDevInfo)
{
    return pstDevInfo && VirtualCamera::isVirtual(pstDevInfo);
}

// The target is settled before the file is read, so an unsupported camera is reported whatever the
// path holds. The image is read without the handle's lock.
int YV_CC_LocalUpgrade(void* handle, const char* strFilePath)
{
    const CamRef h = camLookup(handle);
    if (!h || !strFilePath || !*strFilePath)
        return YV_E_HANDLE;
    int code = YV_OK;
    std::shared_ptr<VirtualCamera> vc = upgradeTarget(h, &code);
    if (!vc) {
        // A closed device gets its code without this warning, which would blame the camera's type.
        if (code == YV_E_SUPPORT)
            CAM_LOG_WARNING(
                h, "Upgrade this camera with its maker's tool.", "Firmware upgrade is not supported for this device.");
        return code;
    }
    std::vector<uint8_t> image;
    code = readImage(strFilePath, &image);
    if (code == YV_OK)
        code = vc->startUpgrade(std::move(image));
    if (code == YV_OK)
        CAM_LOG_INFO(h, "Firmware upgrade started with %s.", strFilePath);
    else
        CAM_LOG_ERROR(h, "Choose a firmware file made for this camera.", "Firmware upgrade with %s refused [0x%08X].",
            strFilePath, unsigned(code));
    return code;
}

// Uses the same target check as the start, so a real camera gives YV_E_SUPPORT and *pnProcess
// stays untouched.
int YV_CC_GetUpgradeProcess(void* handle, unsigned int* pnProcess)
{
    const CamRef h = camLookup(handle);
    if (!h || !pnProcess)
        return YV_E_HANDLE;
    int code = YV_OK;
    std::shared_ptr<VirtualCamera> vc = upgradeTarget(h, &code);
    return vc ? vc->upgradeProgress(pnProcess) : code;
}

} // extern "C"
