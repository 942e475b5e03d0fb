// The built-in virtual camera: Aravis's fake device with our GenICam XML and
// a moving test pattern on which the image features act.
#ifndef VIRTUALCAMERA_H
#define VIRTUALCAMERA_H

#include "YVCameraControl.h"

#include <arv.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VirtualCamera
{
public:
    ~VirtualCamera();
    VirtualCamera(const VirtualCamera&) = delete;
    VirtualCamera& operator=(const VirtualCamera&) = delete;

    // One instance per process, shared by every handle that opens it, so that
    // all of them see the same registers.
    static std::shared_ptr<VirtualCamera> acquire(int* code);

    // The enumeration block of the virtual camera, and the test for it.
    static void fillDeviceInfo(YV_CC_DEVICE_INFO* info);
    static bool isVirtual(const YV_CC_DEVICE_INFO* info);
    static bool enabled();
    // TQLV_VIRTUAL_CAMERA=usb3: listed as a USB3 Vision device instead.
    static bool listedAsUsb();
    static void setEnabled(bool enable);

    ArvDevice* device() const { return m_device; }

    // Control privilege: one controller at a time, monitors always.
    int claim(unsigned int accessMode);
    void release(unsigned int accessMode);

    // Behaviour of commands run through the layer.
    void onCommand(const char* name);
    // Whether a produced frame is delivered; stopped acquisition and waiting
    // triggers drop it, as the sensor would not have exposed it.
    bool acceptFrame();
    void fillFrameInfo(ArvBuffer* buffer, YV_FRAME_OUT_INFO* info);
    size_t frameLength(ArvBuffer* buffer) const;

    // Device events (EventSelector values), raised while their notification is on.
    static const uint16_t kEventAcquisitionStart = 0x9000;
    static const uint16_t kEventAcquisitionEnd = 0x9001;
    static const uint16_t kEventFrameStart = 0x9002;
    static const uint16_t kEventExposureEnd = 0x9003;
    void raiseEvent(uint16_t id, uint64_t timestampNs, uint64_t blockId = 0);

    // The firmware the device runs. It outlives the instance, as a flash would.
    static std::string firmwareVersion();
    static std::string deviceVersion();
    // Checks a firmware image and writes it in steps on a thread of its own;
    // the new version is in place when the progress reaches 100.
    int startUpgrade(std::vector<uint8_t> image);
    int upgradeProgress(unsigned int* progress) const;

private:
    VirtualCamera() = default;
    bool create(int* code);
    void initRegisters();
    static void fillUsbInfo(YV_CC_DEVICE_INFO* info);
    static void fillUserName(char* field);
    void readUserName(char* field) const;
    // The stream's frame period: the requested one, longer when the packet
    // delay or the throughput limit cannot carry a frame in it.
    uint32_t pacedPeriodUs(uint32_t requestUs) const;
    void pace();
    uint32_t reg(uint32_t address) const;
    void setReg(uint32_t address, uint32_t value);
    void snapshot(std::vector<uint8_t>& set) const;
    // The memory, user sets and user data outlive the instance while the
    // process runs; a device reset returns the memory to its power-on values.
    void keepPoweredState();
    void resumePoweredState();
    void powerOnReset();
    void restore(const std::vector<uint8_t>& set);
    static void fillPattern(ArvBuffer* buffer, void* data, guint32 exposureUs, guint32 gain, ArvPixelFormat format);
    void render(ArvBuffer* buffer, guint32 format);
    void writeVersions();
    void runUpgrade(std::string version);
    void stopUpgrade();

    // What the compression mode made of a rendered frame (none: raw).
    struct Encoded {
        uint32_t pixelType;
        uint32_t length;
        uint32_t brightness; // of the raw pixels, which the stream no longer holds
    };
    static const Encoded* encoded(ArvBuffer* buffer);
    void compressFrame(ArvBuffer* buffer, guint32 format);

    // Device files behind FileOperationExecute; m_mutex guards them.
    void runFileOperation();
    void publishFileSizes();
    const std::vector<uint8_t>& fileContent(uint32_t file) const;
    size_t fileCapacity(uint32_t file) const;

    // Mean of every 97th byte of a frame, fed in order as the bytes appear.
    struct BrightnessSample {
        uint64_t sum = 0, count = 0;
        size_t next = 0;
        void feed(const uint8_t* frame, size_t end)
        {
            for (; next < end; next += 97, ++count)
                sum += frame[next];
        }
        uint32_t value() const { return count ? uint32_t(sum / count) : 0; }
    };
    // The render measures brightness while the rows are still in cache, as a
    // camera fills its chunk; the frame information picks it up by frame.
    struct Brightness {
        ArvBuffer* buffer = nullptr;
        guint64 frameId = 0;
        uint32_t value = 0;
    };
    void noteBrightness(ArvBuffer* buffer, uint32_t value);
    bool takeBrightness(ArvBuffer* buffer, uint32_t* value);

    ArvDevice* m_device = nullptr;
    ArvFakeCamera* m_fake = nullptr;
    std::mutex m_mutex;
    bool m_hasController = false;
    std::atomic<int> m_pendingTriggers{0};
    std::atomic<uint32_t> m_triggerCount{0};
    std::atomic<bool> m_endAfterFrame{false}; // a single frame ends the acquisition
    std::vector<uint8_t> m_userSets[4];
    std::vector<uint8_t> m_powerOn; // the register memory as the camera starts
    std::vector<uint8_t> m_userData;
    std::vector<uint8_t> m_fileStage; // what a write brings, until the close
    int m_openFile = -1;
    uint32_t m_openMode = 0;
    mutable std::mutex m_upgradeMutex;
    std::condition_variable m_upgradeWake;
    std::thread m_upgrade;
    bool m_upgradeStarted = false;
    bool m_upgradeAbort = false;
    unsigned int m_upgradeProgress = 0;
    std::mutex m_paceMutex;
    uint32_t m_requestedPeriod = 40000; // µs, what the frame rate asked for
    uint32_t m_pacedPeriod = 40000; // µs, what pace() wrote last
    std::mutex m_brightnessMutex;
    Brightness m_brightness[16]; // by frame id; a frame held longer is sampled again
};

#endif // VIRTUALCAMERA_H
