#include "MpVideoRecorder.h"

#include "MpPixelFormat.h"
#include "YVSBandPool.h"
#include "YVSInterface.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// MPEG-4 Part 2 allows no time base denominator above this.
constexpr int kMaxTimeBase = 65535;
constexpr int kGopSize = 25;

// Frames are converted with the interpolation the client uses by default.
constexpr uint32_t kRecordInterpolation = YV_MP_INTERPOLATION_OPTIMAL;

const AVCodec* findEncoder(uint32_t container)
{
    if (container == YV_MP_CONTAINER_MP4) {
        if (const AVCodec* c = avcodec_find_encoder_by_name("libx264"))
            return c;
        if (const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_H264))
            return c;
    }
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

// Full-range grey into the encoder's video range (16..235), rounded as swscale does:
// (v * 219 + 127) / 255 + 16, the division as (x + (x >> 8) + 1) >> 8, exact below 65535.
inline uint8_t videoRange(unsigned v)
{
    const unsigned x = v * 219 + 127;
    return uint8_t(((x + (x >> 8) + 1) >> 8) + 16);
}

// One row into video range: a table lookup per pixel costs as much as the encoder's
// own work on a 5-megapixel frame, sixteen pixels a step do not.
void videoRangeRow(const uint8_t* in, uint8_t* out, int width)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(219);
    const __m128i half = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i black = _mm_set1_epi16(16);
    auto map = [&](__m128i v) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, scale), half);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), one), 8), black);
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i lo = map(_mm_unpacklo_epi8(p, zero));
        const __m128i hi = map(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x)
        out[x] = videoRange(in[x]);
}

// About a second of frames absorbs the encoder's bursts; the queue takes at most this
// share of the memory available at the start.
constexpr double kQueueSeconds = 1.0;
constexpr uint64_t kQueueMemoryShare = 4;

// The available physical memory, from the "<n> MB" text of the utility library.
uint64_t availableBytes()
{
    bool ok = false;
    const qint64 mb = YVSInterface::availbleMmeory().section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    return ok && mb > 0 ? uint64_t(mb) << 20 : 0;
}

size_t queueSlots(float frameRate, uint32_t frameSize)
{
    const size_t wanted = size_t(std::max(1.0, std::ceil(double(frameRate) * kQueueSeconds)));
    const uint64_t fit = availableBytes() / kQueueMemoryShare / std::max<uint32_t>(1, frameSize);
    return std::max<size_t>(1, std::min<uint64_t>(wanted, fit));
}

void quietLogs()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

MpVideoRecorder::~MpVideoRecorder()
{
    stop();
}

int MpVideoRecorder::start(const YV_MP_RECORD_PARAM& p)
{
    stop();
    quietLogs();
    if (!p.pPath || p.pPath[0] == '\0' || p.nWidth < 2 || p.nHeight < 2 || !(p.fFrameRate > 0.0f))
        return YV_MP_E_PARAM;
    if (p.nContainer != YV_MP_CONTAINER_MP4 && p.nContainer != YV_MP_CONTAINER_AVI)
        return YV_MP_E_PARAM;
    const MpPixelFormat src = MpPixelFormat::of(p.nPixelType);
    if (!MpPixelConverter::canConvert(p.nPixelType, YV_MP_PIXEL_RGB8))
        return YV_MP_E_SUPPORT;

    m_pixelType = p.nPixelType;
    m_width = p.nWidth;
    m_height = p.nHeight;
    m_frameSize = uint32_t(src.imageSize(p.nWidth, p.nHeight));
    m_direct = p.nPixelType == YV_MP_PIXEL_MONO8 || p.nPixelType == YV_MP_PIXEL_RGB8;
    m_bayer = src.kind == MpPixelFormat::Bayer;
    m_nextPts = 0;
    if (!m_direct && !m_bayer) {
        try {
            m_rgb.resize(size_t(m_width) * m_height * 3);
        } catch (const std::bad_alloc&) {
            return YV_MP_E_NOMEM;
        }
    }

    const std::string path(p.pPath, strnlen(p.pPath, YV_MP_PATH_SIZE));
    const char* shortName = p.nContainer == YV_MP_CONTAINER_AVI ? "avi" : "mp4";
    if (avformat_alloc_output_context2(&m_format, nullptr, shortName, path.c_str()) < 0 || !m_format) {
        m_format = nullptr;
        return YV_MP_E_NOMEM;
    }
    const AVCodec* codec = findEncoder(p.nContainer);
    m_stream = codec ? avformat_new_stream(m_format, nullptr) : nullptr;
    m_encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_encoder || !m_frame || !m_packet) {
        release();
        return codec ? YV_MP_E_NOMEM : YV_MP_E_ENCODE;
    }

    // 4:2:0 needs even sizes; an odd last row or column is left out.
    m_encoder->width = int(m_width & ~1u);
    m_encoder->height = int(m_height & ~1u);
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->framerate = av_d2q(double(p.fFrameRate), kMaxTimeBase);
    m_encoder->time_base = av_inv_q(m_encoder->framerate);
    m_encoder->bit_rate = int64_t(p.nBitRate) * 1000;
    m_encoder->gop_size = kGopSize;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const bool h264 = codec->id == AV_CODEC_ID_H264;
    if (h264) {
        // At 5 megapixels on two cores veryfast cannot keep 25 fps (its look-ahead thread
        // alone needs more than half a core); superfast encodes about twice as fast at the
        // same bit rate and profile, about 0.3 dB lower.
        av_opt_set(m_encoder->priv_data, "preset", "superfast", 0);
        // A fixed B-frame pattern spares the look-ahead's frame-type analysis, about a
        // tenth of the encoder's CPU, at no loss measured on moving test pictures.
        av_opt_set_int(m_encoder->priv_data, "b_strategy", 0, 0);
    }
    // FFmpeg encodes on one thread unless told: too slow for a 5-megapixel camera at
    // 25 fps. 0 lets the encoder take one thread per processor this process may use;
    // x264 would take one and a half frame threads per core, and one per core costs
    // about an eighth less CPU per frame at 5 megapixels, where the CPU is what runs out.
    m_encoder->thread_count = h264 ? YVSBandPool::cores() : 0;
    m_encoder->thread_type = FF_THREAD_SLICE | FF_THREAD_FRAME;
    if (avcodec_open2(m_encoder, codec, nullptr) < 0
        || avcodec_parameters_from_context(m_stream->codecpar, m_encoder) < 0) {
        release();
        return YV_MP_E_ENCODE;
    }
    m_stream->time_base = m_encoder->time_base;
    m_stream->avg_frame_rate = m_encoder->framerate;
    m_stream->r_frame_rate = m_encoder->framerate;

    m_frame->format = m_encoder->pix_fmt;
    m_frame->width = m_encoder->width;
    m_frame->height = m_encoder->height;
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        release();
        return YV_MP_E_NOMEM;
    }
    // Grey: neutral chroma, set once. The encoders copy each frame in, so the buffer stays
    // ours; were it still held, av_frame_make_writable's copy would carry the chroma over.
    if (p.nPixelType == YV_MP_PIXEL_MONO8)
        greyChroma();
    // Mono8 is the luma plane as it stands (grey chroma), Bayer goes from the demosaic
    // straight into the planes: no scaler for either.
    if (p.nPixelType != YV_MP_PIXEL_MONO8 && !m_bayer
        && !(m_scaler = makeScaler(m_encoder->width, m_encoder->height))) {
        release();
        return YV_MP_E_NOMEM;
    }
    if (avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        release();
        return YV_MP_E_FILE;
    }
    if (avformat_write_header(m_format, nullptr) < 0) {
        release();
        return YV_MP_E_FILE;
    }
    m_headerWritten = true;
    m_maxSlots = queueSlots(p.fFrameRate, m_frameSize);
    m_thread = std::thread([this] { run(); });
    return YV_MP_OK;
}

int MpVideoRecorder::input(const uint8_t* data, uint32_t len, const int32_t* matrix, int64_t index)
{
    if (!isRunning())
        return YV_MP_E_STATE;
    if (!data)
        return YV_MP_E_PARAM;
    if (len < m_frameSize)
        return YV_MP_E_BUFSIZE;
    int error = YV_MP_OK;
    std::unique_ptr<Queued> f = takeSlot(&error);
    if (!f)
        return error;
    std::memcpy(f->data.data(), data, m_frameSize);
    f->hasMatrix = matrix != nullptr;
    if (matrix)
        std::copy(matrix, matrix + 9, f->matrix.begin());
    f->pts = index >= m_nextPts ? index : m_nextPts;
    m_nextPts = f->pts + 1;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(std::move(f));
    }
    m_queuedOrEnding.notify_one();
    return YV_MP_OK;
}

// A free frame buffer, a new one while the queue may grow, or the encoder's error.
std::unique_ptr<MpVideoRecorder::Queued> MpVideoRecorder::takeSlot(int* error)
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        if (m_error != YV_MP_OK) {
            *error = m_error;
            return nullptr;
        }
        if (!m_free.empty()) {
            std::unique_ptr<Queued> f = std::move(m_free.back());
            m_free.pop_back();
            return f;
        }
        if (m_slots < m_maxSlots) {
            ++m_slots;
            lock.unlock();
            try {
                std::unique_ptr<Queued> f(new Queued);
                f->data.resize(m_frameSize);
                return f;
            } catch (const std::bad_alloc&) {
                lock.lock();
                // The queue stays as long as it is; with no buffer at all nothing can be recorded.
                m_maxSlots = --m_slots;
                if (m_slots == 0) {
                    *error = YV_MP_E_NOMEM;
                    return nullptr;
                }
                continue;
            }
        }
        m_slotFreed.wait(lock);
    }
}

// The encoder thread: the queued frames in order until stop(); after an error the rest
// are let go, since nothing more reaches the file.
void MpVideoRecorder::run()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        m_queuedOrEnding.wait(lock, [this] { return !m_queue.empty() || m_ending; });
        if (m_queue.empty())
            return;
        std::unique_ptr<Queued> f = std::move(m_queue.front());
        m_queue.pop_front();
        const bool failed = m_error != YV_MP_OK;
        lock.unlock();
        const int rc = failed ? YV_MP_OK : encodeQueued(*f);
        lock.lock();
        if (m_error == YV_MP_OK)
            m_error = rc;
        m_free.push_back(std::move(f));
        m_slotFreed.notify_one();
    }
}

int MpVideoRecorder::encodeQueued(const Queued& f)
{
    const uint8_t* plane = f.data.data();
    int stride = int(m_width) * (m_pixelType == YV_MP_PIXEL_MONO8 ? 1 : 3);
    MpPixelConverter::Job job;
    job.width = m_width;
    job.height = m_height;
    job.srcType = m_pixelType;
    job.src = f.data.data();
    job.srcLen = f.data.size();
    job.interpolation = kRecordInterpolation;
    job.matrix = f.hasMatrix ? f.matrix.data() : nullptr;
    if (m_bayer) {
        if (av_frame_make_writable(m_frame) < 0)
            return YV_MP_E_NOMEM;
        MpPixelConverter::Yuv420 out;
        for (int c = 0; c < 3; ++c) {
            out.data[c] = m_frame->data[c];
            out.stride[c] = m_frame->linesize[c];
        }
        // The demosaic is most of a frame's work before the encoder: on all the cores
        // the recording may use, as the encoder's threads are.
        const int rc = m_converter.toYuv420(job, out, YVSBandPool::cores());
        if (rc != YV_MP_OK)
            return rc;
        m_frame->pts = f.pts;
        return encode(m_frame);
    }
    if (!m_direct) {
        job.dstType = YV_MP_PIXEL_RGB8;
        job.dst = m_rgb.data();
        job.dstSize = m_rgb.size();
        const int rc = m_converter.convert(job);
        if (rc != YV_MP_OK)
            return rc;
        plane = m_rgb.data();
        stride = int(m_width) * 3;
    }
    if (av_frame_make_writable(m_frame) < 0)
        return YV_MP_E_NOMEM;
    if (m_pixelType == YV_MP_PIXEL_MONO8) {
        copyMono(plane, stride);
    } else {
        m_rgbFrame->data[0] = const_cast<uint8_t*>(plane);
        m_rgbFrame->linesize[0] = stride;
        if (sws_scale_frame(m_scaler, m_frame, m_rgbFrame) < 0)
            return YV_MP_E_ENCODE;
    }
    m_frame->pts = f.pts;
    return encode(m_frame);
}

SwsContext* MpVideoRecorder::makeScaler(int width, int height)
{
    m_rgbFrame = av_frame_alloc();
    SwsContext* c = sws_alloc_context();
    if (!m_rgbFrame || !c) {
        sws_freeContext(c);
        return nullptr;
    }
    m_rgbFrame->format = AV_PIX_FMT_RGB24;
    m_rgbFrame->width = width;
    m_rgbFrame->height = height;
    av_opt_set_int(c, "srcw", width, 0);
    av_opt_set_int(c, "srch", height, 0);
    av_opt_set_int(c, "src_format", AV_PIX_FMT_RGB24, 0);
    av_opt_set_int(c, "dstw", width, 0);
    av_opt_set_int(c, "dsth", height, 0);
    av_opt_set_int(c, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(c, "sws_flags", SWS_POINT, 0);
    // Slices of the colour conversion on every processor, as the encoder does.
    av_opt_set_int(c, "threads", 0, 0);
    if (sws_init_context(c, nullptr, nullptr) < 0) {
        sws_freeContext(c);
        return nullptr;
    }
    return c;
}

void MpVideoRecorder::copyMono(const uint8_t* plane, int stride)
{
    const int w = m_encoder->width;
    const int h = m_encoder->height;
    for (int y = 0; y < h; ++y)
        videoRangeRow(plane + ptrdiff_t(y) * stride, m_frame->data[0] + ptrdiff_t(y) * m_frame->linesize[0], w);
}

void MpVideoRecorder::greyChroma()
{
    for (int c = 1; c <= 2; ++c)
        for (int y = 0; y < m_frame->height / 2; ++y)
            std::memset(m_frame->data[c] + ptrdiff_t(y) * m_frame->linesize[c], 128, size_t(m_frame->width / 2));
}

int MpVideoRecorder::encode(AVFrame* frame)
{
    if (avcodec_send_frame(m_encoder, frame) < 0)
        return YV_MP_E_ENCODE;
    for (;;) {
        const int rc = avcodec_receive_packet(m_encoder, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return YV_MP_OK;
        if (rc < 0)
            return YV_MP_E_ENCODE;
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        const int written = av_interleaved_write_frame(m_format, m_packet);
        av_packet_unref(m_packet);
        if (written < 0)
            return YV_MP_E_FILE; // mostly a full disk
    }
}

int MpVideoRecorder::stop()
{
    if (!isRunning())
        return YV_MP_OK;
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_ending = true;
        }
        m_queuedOrEnding.notify_one();
        m_thread.join();
    }
    int rc = m_error;
    if (m_headerWritten) {
        const int flushed = encode(nullptr);
        if (rc == YV_MP_OK)
            rc = flushed;
        if (av_write_trailer(m_format) < 0 && rc == YV_MP_OK)
            rc = YV_MP_E_FILE;
    }
    if (m_format->pb && avio_closep(&m_format->pb) < 0 && rc == YV_MP_OK)
        rc = YV_MP_E_FILE; // the last bytes did not reach the disk
    release();
    return rc;
}

void MpVideoRecorder::release()
{
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    m_stream = nullptr;
    avcodec_free_context(&m_encoder);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    if (m_rgbFrame) {
        // Its plane is the caller's or the converter's buffer, never its own.
        m_rgbFrame->data[0] = nullptr;
        av_frame_free(&m_rgbFrame);
    }
    m_headerWritten = false;
    m_queue.clear();
    m_free.clear();
    m_slots = 0;
    m_maxSlots = 0;
    m_ending = false;
    m_error = YV_MP_OK;
}
