// One video recording through FFmpeg: AVI (MPEG-4 Part 2) or MP4 (H.264). input() copies
// the frame into a bounded queue and returns; the recorder's own thread converts and
// encodes, so a frame the encoder is slow on (a key frame, the look-ahead) does not hold
// the caller while the camera's next frames come.
#ifndef MPVIDEORECORDER_H
#define MPVIDEORECORDER_H

#include "ClipWorks.h"
#include "MpPixelConverter.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class MpVideoRecorder
{
public:
    MpVideoRecorder() = default;
    ~MpVideoRecorder();
    MpVideoRecorder(const MpVideoRecorder&) = delete;
    MpVideoRecorder& operator=(const MpVideoRecorder&) = delete;

    // Finishes a running recording first.
    int start(const YV_MP_RECORD_PARAM& p);
    // One frame of the pixel type given to start(); matrix: colour correction or null.
    // index: the frame's place in frames from the first (see YV_MP_InputDataAt); -1 next.
    // Waits while the queue is full. An encoder or file error of an earlier frame is
    // returned here, and from every later call, until stop().
    int input(const uint8_t* data, uint32_t len, const int32_t* matrix, int64_t index = -1);
    // Encodes the queued frames, flushes the encoder and closes the file; nothing to do
    // when idle. Returns the first error of the recording.
    int stop();
    bool isRunning() const { return m_format != nullptr; }

private:
    // A frame waiting for the encoder thread.
    struct Queued {
        std::vector<uint8_t> data;
        std::array<int32_t, 9> matrix{};
        bool hasMatrix = false;
        long long pts = 0;
    };

    void run();
    int encodeQueued(const Queued& f);
    std::unique_ptr<Queued> takeSlot(int* error);
    int encode(AVFrame* frame);
    SwsContext* makeScaler(int width, int height);
    void copyMono(const uint8_t* plane, int stride);
    void greyChroma();
    void release();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr; // RGB8 to the encoder's YUV; none for Mono8 and Bayer
    AVFrame* m_rgbFrame = nullptr; // the scaler's source, pointing at the RGB8 plane
    bool m_headerWritten = false;
    long long m_nextPts = 0;
    uint32_t m_pixelType = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameSize = 0;
    bool m_direct = false; // frames go to the scaler as they come (Mono8, RGB8)
    bool m_bayer = false; // frames go from the demosaic into the encoder's planes
    MpPixelConverter m_converter; // encoder thread
    std::vector<uint8_t> m_rgb; // encoder thread

    std::thread m_thread;
    std::mutex m_queueLock;
    std::condition_variable m_queuedOrEnding;
    std::condition_variable m_slotFreed;
    // Under the queue lock.
    std::deque<std::unique_ptr<Queued>> m_queue;
    std::vector<std::unique_ptr<Queued>> m_free;
    size_t m_slots = 0; // allocated, queued or free or in the encoder's hands
    size_t m_maxSlots = 0;
    bool m_ending = false;
    int m_error = YV_MP_OK; // the first error of the encoder thread
};

#endif
