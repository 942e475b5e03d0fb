// Enhancement module internals: the kernels behind YVPIX_ENHANCE_Process,
// shared by the module's files and its tests. Strides count elements (bytes
// for 8-bit and packed planes, words for 16-bit planes).
#pragma once

#include "YVPixCommon_p.h"

namespace yvpix::enh {

// Which code path a kernel runs. Both give identical results.
enum class Form { Plain, Vector };

// SIMD level from cpuid leaf 1: 0 none ... 5 SSE4.1, 6 SSE4.2.
int32_t ENHANCE_SimdLevel(int32_t* level);
// The form the processor runs: vectorised from SSE4.1 on.
Form currentForm();

constexpr int kMaxRadius = 21;

struct UnsharpParams {
    int32_t amount; // percent
    int32_t radius; // 1 to 21
    int32_t threshold; // 8-bit units
};

// ---- look-up tables ---------------------------------------------------------
// Table depth of a pixel type (8, 10, 12, 14, 16), or 0 when it has none.
int lutBits(int32_t pixelType);
inline int32_t lutBytes(int bits)
{
    return bits == 8 ? 256 : (1 << bits) * 2;
}
// 0, YVPIX_E_NULL, or YVPIX_E_LUT_PARAM; the table is untouched on failure.
int32_t ENHANCE_BuildLut(int bits, float gamma, float contrast, float luminance, void* table);

int32_t ENHANCE_ApplyLut8(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const void* table, int32_t tableSize);
int32_t ENHANCE_ApplyLutPacked3(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const void* table, int32_t tableSize);
// requiredSize is the table size of the image's pixel type; larger samples map to the top entry.
int32_t ENHANCE_ApplyLut16(const uint16_t* src, int32_t srcStride, uint16_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const void* table, int32_t tableSize, int32_t requiredSize);

// Copies rows of width elements of 1, 2 or 3 bytes; strides count bytes for
// 1- and 3-byte elements and words for 2-byte ones.
void ENHANCE_CopyPlane(
    const void* src, int32_t srcStride, void* dst, int32_t dstStride, int32_t width, int32_t height, int elementBytes);

// ---- unsharp mask ----------------------------------------------------------------
uint64_t ENHANCE_BlurWorkSize(int32_t width, int32_t kernelSize);
uint64_t ENHANCE_BlurWorkSize(int32_t width, int32_t kernelSize, Form form);
// Largest blur work area over every radius and both forms, for a region width.
uint64_t blurWorkReserve(int32_t width);

void ENHANCE_TripleBoxBlur(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, int32_t kernelSize, uint8_t* work, Form form);

int32_t ENHANCE_UnsharpMask8(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const UnsharpParams& p, uint8_t* work, Form form);
// The vectorised unsharp mask in one pass over row bands, for small radii on
// processors with AVX2; false (nothing written) where it does not apply.
// work: blurWorkReserve(width) bytes.
bool unsharpFused(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width, int32_t height,
    const UnsharpParams& p, uint8_t* work);
// The same without argument tests (packed colour path).
void unsharpMask8Unchecked(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const UnsharpParams& p, uint8_t* work, Form form);

// Box-mean kernels: bits 8 (Bayer only) to 16, window step 1 (mono) or 2 (Bayer).
int32_t ENHANCE_UnsharpBox(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const UnsharpParams& p, int step, Form form);
int32_t ENHANCE_UnsharpBox(const uint16_t* src, int32_t srcStride, uint16_t* dst, int32_t dstStride, int32_t width,
    int32_t height, const UnsharpParams& p, int bits, int step, Form form);

void ENHANCE_SplitPacked3(const uint8_t* packed, int32_t stride, uint8_t* const planes[3], int32_t planeStride,
    int32_t width, int32_t height);
void ENHANCE_MergePacked3(const uint8_t* const planes[3], int32_t planeStride, uint8_t* packed, int32_t stride,
    int32_t width, int32_t height);

// ---- contrast around the mean ----------------------------------------------------
void buildContrastTable8(float mean, float gain, uint8_t table[256], Form form);
// Entries 0..maxValue computed, the rest up to 65535 set to maxValue.
void buildContrastTable16(float mean, float gain, int32_t maxValue, uint16_t* table, Form form);

int32_t ENHANCE_Contrast8(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, float gain, Form form);
int32_t ENHANCE_ContrastPacked3(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t width,
    int32_t height, float gain, Form form);
// table: 65536 words of work memory.
int32_t ENHANCE_Contrast16(const uint16_t* src, int32_t srcStride, uint16_t* dst, int32_t dstStride, int32_t width,
    int32_t height, float gain, int32_t maxValue, uint16_t* table, Form form);

} // namespace yvpix::enh
