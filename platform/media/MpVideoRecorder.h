// One video recording through FFmpeg: AVI (MPEG-4 Part 2) or MP4 (H.264).
#ifndef MPVIDEORECORDER_H
#define MPVIDEORECORDER_H

#include "ClipWorks.h"
#include "MpPixelConverter.h"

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
    int input(const uint8_t* data, uint32_t len, const int32_t* matrix, int64_t index = -1);
    // Flushes the encoder and closes the file; nothing to do when idle.
    int stop();
    bool isRunning() const { return m_format != nullptr; }

private:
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
    SwsContext* m_scaler = nullptr; // RGB8 to the encoder's YUV; none for Mono8
    AVFrame* m_rgbFrame = nullptr; // the scaler's source, pointing at the RGB8 plane
    bool m_headerWritten = false;
    long long m_nextPts = 0;
    uint32_t m_pixelType = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameSize = 0;
    bool m_direct = false; // frames go to the scaler as they come (Mono8, RGB8)
    MpPixelConverter m_converter;
    std::vector<uint8_t> m_rgb;
};

#endif
