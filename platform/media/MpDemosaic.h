// Bayer interpolation of one output row, and the colour-correction matrix.
#ifndef MPDEMOSAIC_H
#define MPDEMOSAIC_H

#include <cstdint>

class MpDemosaic
{
public:
    // Rows the kernels may read around the output row, and columns on either side.
    static constexpr int kReach = 2;

    struct Row {
        // rows[kReach + d] is source row y + d (d = -2..2), 8-bit samples, each readable
        // from column -kReach to width - 1 + kReach (mirrored at the borders).
        const uint8_t* rows[2 * kReach + 1];
        int width;
        bool redRow; // the row holds red sites (else blue)
        bool evenOwnColour; // column 0 holds the row's red or blue site (else green)
    };

    // Writes width RGB8 pixels to out, multiplied by matrix (as applyMatrix) when one is given.
    static void interpolate(uint32_t method, const Row& row, uint8_t* out, const int32_t* matrix = nullptr);

    // As interpolate, into planes of width red, green and blue bytes; scratch holds 3 * width.
    static void interpolatePlanar(
        uint32_t method, const Row& row, uint8_t* const planes[3], uint8_t* scratch, const int32_t* matrix = nullptr);

    // Multiplies width RGB8 pixels in place by a row-major matrix, 1024 = 1.0.
    static void applyMatrix(const int32_t m[9], uint8_t* rgb, int width);
};

#endif
