// The virtual camera's firmware: its version, and an upgrade that checks an
// image and "flashes" it in steps while its progress can be polled.
#include "VirtualCamera.h"

#include <chrono>
#include <cstring>

namespace {

const char kDefaultDeviceVersion[] = "1.2.0";
const char kDefaultFirmware[] = "V1.2.0 build 240101";

const uint32_t R_VERSION = 0x0088;
const uint32_t R_FIRMWARE = 0x1000;
const size_t kVersionField = 32;

// An image for this camera starts with this tag and its version on one line.
const char kImageTag[] = "TQVC-FW ";
const size_t kMaxHeaderLine = 128;

// The flash is written in this many steps, one every step time.
const int kSteps = 20;
const std::chrono::milliseconds kStepTime(50);

std::mutex g_versionMutex;
std::string g_firmware = kDefaultFirmware;
std::string g_deviceVersion = kDefaultDeviceVersion;

// The version named by an image's first line; empty when the image is not ours.
std::string imageVersion(const std::vector<uint8_t>& image)
{
    const size_t tagLength = sizeof kImageTag - 1;
    if (image.size() < tagLength || std::memcmp(image.data(), kImageTag, tagLength) != 0)
        return std::string();
    std::string version;
    for (size_t i = tagLength; i < image.size() && i < kMaxHeaderLine; ++i) {
        const char c = char(image[i]);
        if (c == '\n') {
            while (!version.empty() && (version.back() == '\r' || version.back() == ' '))
                version.pop_back();
            return version.size() <= kVersionField ? version : std::string();
        }
        if (c == '\0')
            return std::string();
        version += c;
    }
    return std::string(); // no line end: not a header
}

} // namespace

std::string VirtualCamera::firmwareVersion()
{
    std::lock_guard<std::mutex> lock(g_versionMutex);
    return g_firmware;
}

std::string VirtualCamera::deviceVersion()
{
    std::lock_guard<std::mutex> lock(g_versionMutex);
    return g_deviceVersion;
}

void VirtualCamera::writeVersions()
{
    auto putText = [this](uint32_t address, const std::string& text) {
        char field[kVersionField] = {};
        std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
        arv_fake_camera_write_memory(m_fake, address, sizeof field, field);
    };
    putText(R_VERSION, deviceVersion());
    putText(R_FIRMWARE, firmwareVersion());
}

int VirtualCamera::startUpgrade(std::vector<uint8_t> image)
{
    const std::string version = imageVersion(image);
    if (version.empty())
        return YV_E_FIRMWARE_REFUSED;
    std::lock_guard<std::mutex> lock(m_upgradeMutex);
    if (m_upgradeStarted && m_upgradeProgress < 100)
        return YV_E_BUSY;
    if (m_upgrade.joinable())
        m_upgrade.join(); // the previous run has ended
    m_upgradeStarted = true;
    m_upgradeProgress = 0;
    m_upgrade = std::thread(&VirtualCamera::runUpgrade, this, version);
    return YV_OK;
}

void VirtualCamera::runUpgrade(std::string version)
{
    std::unique_lock<std::mutex> lock(m_upgradeMutex);
    for (int step = 1; step <= kSteps; ++step) {
        if (m_upgradeWake.wait_for(lock, kStepTime, [this] { return m_upgradeAbort; }))
            return; // cut off: the old firmware stays
        // 100 only once the new version is in place.
        m_upgradeProgress = step < kSteps ? unsigned(step * 100 / kSteps) : 99u;
    }
    {
        std::lock_guard<std::mutex> versionLock(g_versionMutex);
        g_firmware = version;
        g_deviceVersion = version;
    }
    writeVersions();
    m_upgradeProgress = 100;
}

void VirtualCamera::stopUpgrade()
{
    {
        std::lock_guard<std::mutex> lock(m_upgradeMutex);
        m_upgradeAbort = true;
    }
    m_upgradeWake.notify_all();
    if (m_upgrade.joinable())
        m_upgrade.join();
}

int VirtualCamera::upgradeProgress(unsigned int* progress) const
{
    std::lock_guard<std::mutex> lock(m_upgradeMutex);
    if (!m_upgradeStarted)
        return YV_E_CALLORDER;
    *progress = m_upgradeProgress;
    return YV_OK;
}
