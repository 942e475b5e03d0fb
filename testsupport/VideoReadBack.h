#ifndef VIDEOREADBACK_H
#define VIDEOREADBACK_H

#include <QColor>
#include <QImage>
#include <QString>

// A recording as FFmpeg reads it back: every frame of its first video stream demuxed and decoded.
struct VideoReadBack {
    bool opened = false; // the file has a video stream with a decoder
    bool clean = false; // and every packet decoded
    int frames = 0;
    int width = 0;
    int height = 0;
    double rate = 0; // average frames per second
    double seconds = 0; // from the first packet's time stamp to the end of the last
    int codec = 0; // AVCodecID
    QImage first; // the first frame as RGB
    QColor centre; // its centre pixel

    static VideoReadBack read(const QString& strPath);
};

#endif // VIDEOREADBACK_H
