#include "VideoReadBack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

// A decoded frame as RGB.
QImage rgbOf(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
        return QImage();
    uint8_t* planes[1] = {image.bits()};
    int strides[1] = {int(image.bytesPerLine())};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

} // namespace

VideoReadBack VideoReadBack::read(const QString& strPath)
{
    VideoReadBack out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, strPath.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    const int index = avformat_find_stream_info(fmt, nullptr) >= 0
        ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
        : -1;
    AVCodecContext* dec = nullptr;
    if (index >= 0) {
        const AVStream* st = fmt->streams[index];
        out.codec = st->codecpar->codec_id;
        out.width = st->codecpar->width;
        out.height = st->codecpar->height;
        out.rate = av_q2d(st->avg_frame_rate);
        dec = avcodec_alloc_context3(avcodec_find_decoder(st->codecpar->codec_id));
        if (dec && (avcodec_parameters_to_context(dec, st->codecpar) < 0 || avcodec_open2(dec, nullptr, nullptr) < 0))
            avcodec_free_context(&dec);
    }
    out.opened = dec != nullptr;
    out.clean = out.opened;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            if (out.frames++ == 0) {
                out.first = rgbOf(frame);
                if (!out.first.isNull())
                    out.centre = out.first.pixelColor(frame->width / 2, frame->height / 2);
            }
        }
    };
    int64_t first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE;
    while (dec && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index) {
            const int64_t stamp = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (stamp != AV_NOPTS_VALUE) {
                first = first == AV_NOPTS_VALUE ? stamp : std::min(first, stamp);
                end = end == AV_NOPTS_VALUE ? stamp + pkt->duration : std::max(end, stamp + pkt->duration);
            }
            out.clean = avcodec_send_packet(dec, pkt) >= 0 && out.clean;
            drain();
        }
        av_packet_unref(pkt);
    }
    if (dec) {
        avcodec_send_packet(dec, nullptr);
        drain();
    }
    if (first != AV_NOPTS_VALUE)
        out.seconds = double(end - first) * av_q2d(fmt->streams[index]->time_base);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}
