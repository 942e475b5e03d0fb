// ClipWorks: the media library of the suite (YV_MP_*): pixel conversion, image files,
// JPEG decoding, video recording and the software colour-correction matrix.
//
// Every record is little-endian; callers zero-fill a record before they fill its fields,
// and unnamed bytes stay zero. Pointers are 64-bit. Every function returns 0 on success
// or one of the YV_MP_E_* codes (bit 31 set, so negative as an int).
#ifndef CLIPWORKS_H
#define CLIPWORKS_H

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8, "the media records hold 64-bit pointers");

typedef void* YV_MP_HANDLE;

// Result codes.
enum : int {
    YV_MP_OK = 0,
    YV_MP_E_HANDLE = int(0x80060001), // null or unknown handle
    YV_MP_E_PARAM = int(0x80060002), // null pointer, zero size or bad field
    YV_MP_E_SUPPORT = int(0x80060003), // pixel type or conversion not supported
    YV_MP_E_BUFSIZE = int(0x80060004), // source shorter than the image or destination too small
    YV_MP_E_NOMEM = int(0x80060005), // out of memory
    YV_MP_E_FILE = int(0x80060006), // file could not be opened, read or written
    YV_MP_E_DECODE = int(0x80060007), // data is not a decodable image
    YV_MP_E_ENCODE = int(0x80060008), // the video encoder or muxer failed
    YV_MP_E_STATE = int(0x80060009), // no recording running, or one already running
};

// Library pixel types (the library's own numbering).
enum : uint32_t {
    YV_MP_PIXEL_MONO8 = 0,
    YV_MP_PIXEL_MONO10 = 1,
    YV_MP_PIXEL_MONO12 = 2,
    YV_MP_PIXEL_MONO10_PACKED = 3, // GigE Vision packing: 2 pixels in 3 bytes
    YV_MP_PIXEL_MONO12_PACKED = 4,
    YV_MP_PIXEL_BAYGR8 = 5,
    YV_MP_PIXEL_BAYRG8 = 6,
    YV_MP_PIXEL_BAYGB8 = 7,
    YV_MP_PIXEL_BAYBG8 = 8,
    YV_MP_PIXEL_BAYGB10 = 9,
    YV_MP_PIXEL_BAYGB10_PACKED = 10,
    YV_MP_PIXEL_BAYBG10 = 11,
    YV_MP_PIXEL_BAYBG10_PACKED = 12,
    YV_MP_PIXEL_BAYRG10 = 13,
    YV_MP_PIXEL_BAYRG10_PACKED = 14,
    YV_MP_PIXEL_BAYGR10 = 15,
    YV_MP_PIXEL_BAYGR10_PACKED = 16,
    YV_MP_PIXEL_BAYGB12 = 17,
    YV_MP_PIXEL_BAYGB12_PACKED = 18,
    YV_MP_PIXEL_BAYBG12 = 19,
    YV_MP_PIXEL_BAYBG12_PACKED = 20,
    YV_MP_PIXEL_BAYRG12 = 21,
    YV_MP_PIXEL_BAYRG12_PACKED = 22,
    YV_MP_PIXEL_BAYGR12 = 23,
    YV_MP_PIXEL_BAYGR12_PACKED = 24,
    YV_MP_PIXEL_YUV422 = 25, // U Y V Y
    YV_MP_PIXEL_YUV422_YUYV = 26, // Y U Y V
    YV_MP_PIXEL_RGB8 = 27,
    YV_MP_PIXEL_BGR8 = 30,
    YV_MP_PIXEL_RGBA8 = 31, // R G B A
    YV_MP_PIXEL_MONO16 = 44,
    YV_MP_PIXEL_BGRA8 = 45, // B G R A, the byte order of QImage::Format_RGB32/ARGB32
    YV_MP_PIXEL_BAYGR16 = 50,
    YV_MP_PIXEL_BAYRG16 = 51,
    YV_MP_PIXEL_BAYGB16 = 52,
    YV_MP_PIXEL_BAYBG16 = 53,
};

// Bayer interpolation methods (the client offers 0, 2 and 3; 1 is taken as balance).
enum : uint32_t {
    YV_MP_INTERPOLATION_QUICK = 0, // 2 x 2 neighbourhood
    YV_MP_INTERPOLATION_BALANCE = 2, // bilinear, 3 x 3
    YV_MP_INTERPOLATION_OPTIMAL = 3, // gradient-corrected linear, 5 x 5
};

// Source formats of the decoders.
enum : uint32_t { YV_MP_FORMAT_JPEG = 1 };

// Image file types of YV_MP_SaveImageToFile.
enum : uint32_t {
    YV_MP_IMAGE_BMP = 0,
    YV_MP_IMAGE_JPEG = 1,
    YV_MP_IMAGE_TIFF = 2,
    YV_MP_IMAGE_PNG = 3,
};

// Containers of YV_MP_SetRecordParam.
enum : uint32_t {
    YV_MP_CONTAINER_MP4 = 0, // H.264
    YV_MP_CONTAINER_AVI = 1, // MPEG-4 Part 2
};

#define YV_MP_PATH_SIZE 256

#pragma pack(push, 1)

// YV_MP_ConvertPixelType. Destinations: Mono8 (from the mono types), RGB8 and BGRA8 (from
// every type). Colour correction applies to Bayer sources only.
typedef struct {
    uint16_t nWidth; // 0
    uint16_t nHeight; // 2
    uint32_t nSrcPixelType; // 4
    const uint8_t* pSrcData; // 8
    uint32_t nSrcDataLen; // 16
    uint32_t nDstPixelType; // 20
    uint8_t* pDstBuffer; // 24
    uint32_t nDstLen; // 32, bytes written (out)
    uint32_t nDstBufferSize; // 36
    uint32_t nInterpolation; // 40
    uint8_t reserved[36]; // 44
} YV_MP_CONVERT_PARAM;

// YV_MP_Decode: a JPEG frame into RGB8 (destination type 27, or 0 for the default, RGB8).
typedef struct {
    const uint8_t* pSrcData; // 0
    uint32_t nSrcDataLen; // 8
    uint32_t nSrcFormat; // 12, YV_MP_FORMAT_JPEG
    uint8_t reserved1[8]; // 16
    uint8_t* pDstBuffer; // 24
    uint32_t nDstBufferSize; // 32
    uint32_t nDstLen; // 36, bytes written (out)
    uint32_t nDstPixelType; // 40
    uint8_t reserved2[36]; // 44
} YV_MP_DECODE_PARAM;

// YV_MP_GetImageInfo: the size of a JPEG frame once decoded. nLineSize x nHeight is the
// byte size of the RGB8 image that YV_MP_Decode writes.
typedef struct {
    const uint8_t* pSrcData; // 0
    uint32_t nSrcDataLen; // 8
    uint32_t nSrcFormat; // 12, YV_MP_FORMAT_JPEG
    uint32_t nLineSize; // 16, bytes per RGB8 row (out)
    uint32_t nHeight; // 20 (out)
    uint32_t nWidth; // 24 (out)
    uint8_t reserved[36]; // 28
} YV_MP_IMAGE_INFO;

// YV_MP_DecodeFromFile: BMP, JPEG, PNG and TIFF files. The decoded type is Mono8 (grey),
// Mono16 (16-bit grey), RGB8 or RGBA8 (with alpha).
typedef struct {
    char szPath[YV_MP_PATH_SIZE]; // 0, UTF-8, zero-terminated
    uint32_t nWidth; // 256 (out)
    uint32_t nHeight; // 260 (out)
    uint8_t* pDstBuffer; // 264, null asks for the sizes only
    uint32_t nDstBufferSize; // 272
    uint32_t nImageSize; // 276 (out)
    uint32_t nPixelType; // 280 (out)
    uint8_t reserved[36]; // 284
} YV_MP_DECODE_FILE_PARAM;

// YV_MP_SaveImageToFile. nQuality: the PNG compression level (0..9) for PNG, the JPEG
// quality (1..100) for JPEG; BMP and TIFF ignore it.
typedef struct {
    uint32_t nPixelType; // 0
    uint8_t reserved1[4]; // 4
    const uint8_t* pData; // 8
    uint32_t nDataLen; // 16
    uint16_t nWidth; // 20
    uint16_t nHeight; // 22
    uint32_t nImageType; // 24
    uint32_t nQuality; // 28
    char szPath[YV_MP_PATH_SIZE]; // 32, UTF-8, zero-terminated
    uint32_t nInterpolation; // 288, Bayer interpolation method
    uint8_t reserved2[36]; // 292
} YV_MP_SAVE_IMAGE_PARAM;

// YV_MP_SetRecordParam. Frames given to YV_MP_InputData are of nPixelType.
typedef struct {
    uint32_t nPixelType; // 0
    uint16_t nWidth; // 4
    uint16_t nHeight; // 6
    float fFrameRate; // 8
    uint32_t nBitRate; // 12, kbit/s
    uint32_t nContainer; // 16, YV_MP_CONTAINER_*
    uint8_t reserved1[4]; // 20
    const char* pPath; // 24, UTF-8, a 256-byte buffer
    uint8_t reserved2[32]; // 32
} YV_MP_RECORD_PARAM;

// YV_MP_SetBayerCCMParam. Row-major 3 x 3 matrix, 1024 = 1.0:
// R' = (m[0] R + m[1] G + m[2] B) / 1024, and so on.
typedef struct {
    int32_t bEnable; // 0, 0 or 1
    int32_t nMatrix[9]; // 4
    uint8_t reserved2[32]; // 40
} YV_MP_CCM_PARAM;

#pragma pack(pop)

static_assert(sizeof(YV_MP_CONVERT_PARAM) == 80, "conversion record");
static_assert(offsetof(YV_MP_CONVERT_PARAM, pSrcData) == 8, "conversion record");
static_assert(offsetof(YV_MP_CONVERT_PARAM, nDstPixelType) == 20, "conversion record");
static_assert(offsetof(YV_MP_CONVERT_PARAM, nDstLen) == 32, "conversion record");
static_assert(offsetof(YV_MP_CONVERT_PARAM, nInterpolation) == 40, "conversion record");
static_assert(sizeof(YV_MP_DECODE_PARAM) == 80, "decode record");
static_assert(offsetof(YV_MP_DECODE_PARAM, nSrcFormat) == 12, "decode record");
static_assert(offsetof(YV_MP_DECODE_PARAM, pDstBuffer) == 24, "decode record");
static_assert(offsetof(YV_MP_DECODE_PARAM, nDstBufferSize) == 32, "decode record");
static_assert(offsetof(YV_MP_DECODE_PARAM, nDstPixelType) == 40, "decode record");
static_assert(sizeof(YV_MP_IMAGE_INFO) == 64, "image information record");
static_assert(sizeof(YV_MP_DECODE_FILE_PARAM) == 320, "file decode record");
static_assert(offsetof(YV_MP_DECODE_FILE_PARAM, nWidth) == 256, "file decode record");
static_assert(offsetof(YV_MP_DECODE_FILE_PARAM, pDstBuffer) == 264, "file decode record");
static_assert(offsetof(YV_MP_DECODE_FILE_PARAM, nDstBufferSize) == 272, "file decode record");
static_assert(offsetof(YV_MP_DECODE_FILE_PARAM, nPixelType) == 280, "file decode record");
static_assert(sizeof(YV_MP_SAVE_IMAGE_PARAM) == 328, "save record");
static_assert(offsetof(YV_MP_SAVE_IMAGE_PARAM, pData) == 8, "save record");
static_assert(offsetof(YV_MP_SAVE_IMAGE_PARAM, nWidth) == 20, "save record");
static_assert(offsetof(YV_MP_SAVE_IMAGE_PARAM, nImageType) == 24, "save record");
static_assert(offsetof(YV_MP_SAVE_IMAGE_PARAM, szPath) == 32, "save record");
static_assert(offsetof(YV_MP_SAVE_IMAGE_PARAM, nInterpolation) == 288, "save record");
static_assert(sizeof(YV_MP_RECORD_PARAM) == 64, "record parameters");
static_assert(offsetof(YV_MP_RECORD_PARAM, fFrameRate) == 8, "record parameters");
static_assert(offsetof(YV_MP_RECORD_PARAM, nContainer) == 16, "record parameters");
static_assert(offsetof(YV_MP_RECORD_PARAM, pPath) == 24, "record parameters");
static_assert(sizeof(YV_MP_CCM_PARAM) == 72, "colour-correction record");
static_assert(offsetof(YV_MP_CCM_PARAM, nMatrix) == 4, "colour-correction record");

// A handle is used by one thread at a time for conversion, decoding and saving;
// YV_MP_SetBayerCCMParam may be called from another thread at any time, and
// YV_MP_InputData / YV_MP_StopRecord are serialised inside the handle.
YV_MP_HANDLE YV_MP_CreateHandle();
int YV_MP_DestroyHandle(YV_MP_HANDLE h);

int YV_MP_ConvertPixelType(YV_MP_HANDLE h, YV_MP_CONVERT_PARAM* p);
// A Bayer frame (any depth) to RGB8 of half its width and height, for display at
// half size or less: one pixel per 2 x 2 cell (its red, the mean of its greens, its
// blue), then the colour correction. An odd last column or row is left out.
// nDstPixelType must be RGB8; nInterpolation is not read.
int YV_MP_ConvertBayerHalfSize(YV_MP_HANDLE h, YV_MP_CONVERT_PARAM* p);
int YV_MP_Decode(YV_MP_HANDLE h, YV_MP_DECODE_PARAM* p);
int YV_MP_GetImageInfo(YV_MP_HANDLE h, YV_MP_IMAGE_INFO* p);
int YV_MP_DecodeFromFile(YV_MP_HANDLE h, YV_MP_DECODE_FILE_PARAM* p);
// Bytes of one width x height image of the type; 0 for an unknown type.
int YV_MP_GetPixelSize(uint32_t nPixelType, uint16_t nWidth, uint16_t nHeight);
int YV_MP_SaveImageToFile(YV_MP_HANDLE h, YV_MP_SAVE_IMAGE_PARAM* p);

int YV_MP_SetRecordParam(YV_MP_HANDLE h, YV_MP_RECORD_PARAM* p);
int YV_MP_InputData(YV_MP_HANDLE h, const uint8_t* pData, uint32_t nLen);
// A frame at its place in the recording: nIndex counts frames of the record rate from the
// recording's first frame (0), so frames the caller lost leave a gap and the file plays as
// long as it was recorded. An index not past the last frame's puts the frame right after it.
int YV_MP_InputDataAt(YV_MP_HANDLE h, const uint8_t* pData, uint32_t nLen, int64_t nIndex);
int YV_MP_StopRecord(YV_MP_HANDLE h);

int YV_MP_SetBayerCCMParam(YV_MP_HANDLE h, YV_MP_CCM_PARAM* p);

#endif
