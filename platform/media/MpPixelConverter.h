// Pixel conversion of one handle. Keeps its row buffers between frames, so converting
// frames of the same or a smaller width allocates nothing. Large frames are converted
// in row bands over the shared band pool; each band has its own buffers.
#ifndef MPPIXELCONVERTER_H
#define MPPIXELCONVERTER_H

#include "MpDemosaic.h"

#include <cstdint>
#include <vector>

class MpPixelFormat;

class MpPixelConverter
{
public:
    struct Job {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t srcType = 0;
        const uint8_t* src = nullptr;
        uint64_t srcLen = 0;
        uint32_t dstType = 0;
        uint8_t* dst = nullptr;
        uint64_t dstSize = 0;
        uint32_t interpolation = 3;
        // Colour correction of Bayer sources, row-major, 1024 = 1.0; null for none.
        const int32_t* matrix = nullptr;
        // Bayer to RGB8 at half width and height, one pixel per 2 x 2 cell.
        bool halfSize = false;
    };

    // Returns 0 or a YV_MP_E_* code; written receives the destination bytes.
    int convert(const Job& job, uint64_t* written = nullptr);

    // The three planes of a YUV 4:2:0 picture.
    struct Yuv420 {
        uint8_t* data[3] = {};
        int stride[3] = {};
    };

    // A Bayer job (dst and dstType unused) straight into BT.601 video-range YUV 4:2:0,
    // as the video encoders take it, with the interpolation and matrix convert() uses:
    // the picture's even width and height (an odd last row and column are left out);
    // chroma of each column pair of the odd rows, as swscale samples RGB. Large frames
    // run in up to bands row bands (0: the band pool's default).
    int toYuv420(const Job& job, const Yuv420& out, int bands = 0);

    // Whether convert() turns srcType into dstType.
    static bool canConvert(uint32_t srcType, uint32_t dstType);

private:
    // The row buffers of one band.
    struct Band {
        std::vector<uint8_t> ring; // padded 8-bit source rows for the Bayer kernels
        std::vector<int> ringRows; // source row held by each ring slot, -1 for none
        std::vector<uint8_t> row; // one 8-bit row
        std::vector<uint8_t> rgbRow; // one RGB8 row; for YUV two rows of planes and a scratch row
    };

    bool prepareBands(const Job& job, const MpPixelFormat& src, int count);
    void toHalfSize(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y0, uint32_t y1);
    template <int Bpp, int R, int B>
    void toColour(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y0, uint32_t y1);
    void toYuvRows(const Job& job, const MpPixelFormat& src, Band& band, const Yuv420& out, uint32_t p0, uint32_t p1);
    static MpDemosaic::Row bayerRowAt(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y);
    static const uint8_t* grayRow(const Job& job, const MpPixelFormat& src, uint32_t y, uint8_t* out);
    static const uint8_t* bayerSourceRow(const Job& job, const MpPixelFormat& src, Band& band, int y);

    std::vector<Band> m_bands;
};

#endif
