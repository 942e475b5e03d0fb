/* YVPixAlgo.h - image algorithm library (prefix YVPIX).
 *
 * A handle interface of plain functions over plain records. The caller owns
 * every byte the library uses: a module is sized with GetMemSize, its blocks
 * are provided (usually by YVPIX_AllocMemTab), the instance is built inside
 * them with Create, and freed by the caller after Destroy. Every entry point
 * returns a signed 32-bit status, 0 for success. No entry point allocates
 * during processing; one handle is used by one thread at a time.
 *
 * Modules:
 *   YVPIX_AF_*       focus value of 8-bit mono frames and a motor focus controller
 *   YVPIX_ENHANCE_*  unsharp mask, contrast around the mean, look-up tables
 *
 * Record layouts are fixed (64-bit build); callers index them by byte.
 */
#ifndef YVPIXALGO_H
#define YVPIXALGO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define YVPIX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define YVPIX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

YVPIX_STATIC_ASSERT(sizeof(void*) == 8, "the record layouts are those of a 64-bit build");

/* ---- status codes ---------------------------------------------------- */
#define YVPIX_OK 0
#define YVPIX_E_NOT_ENABLED 0x10000000 /* process type not enabled, or mode excluded */
#define YVPIX_E_CREATE_RECORD 0x10000001
#define YVPIX_E_MEM_NO_BASE 0x10000002
#define YVPIX_E_MEM_ALIGN_FIELD 0x10000003
#define YVPIX_E_MEM_TOO_SMALL 0x10000004
#define YVPIX_E_MEM_SIZE_ALIGN 0x10000005
#define YVPIX_E_MEM_ADDR_ALIGN 0x10000006
#define YVPIX_E_FORMAT 0x10000007
#define YVPIX_E_SIZE 0x10000008
#define YVPIX_E_STRIDE 0x10000009
#define YVPIX_E_PLANE 0x1000000a
#define YVPIX_E_CONFIG_COMMAND 0x1000000b
#define YVPIX_E_CONFIG_SIZE 0x1000000c
#define YVPIX_E_PROCESS_TYPE 0x1000000d
#define YVPIX_E_PROCESS_SIZE 0x1000000e
#define YVPIX_E_PARAM_KEY 0x10000011
#define YVPIX_E_PARAM_VALUE 0x10000012
#define YVPIX_E_PARAM_COUNT 0x10000013
#define YVPIX_E_NULL 0x10000014
#define YVPIX_E_OVERFLOW 0x10000015
#define YVPIX_E_ARGUMENT 0x10000019
#define YVPIX_E_PLANE_SIZE 0x1000001a
#define YVPIX_E_PLANE_STRIDE 0x1000001b
#define YVPIX_E_ALLOC 0x1000002b
#define YVPIX_E_AF_REGION 0x10402001
#define YVPIX_E_AF_ZONE_PLANES 0x10402002
#define YVPIX_E_AF_ZONE_COLUMNS 0x10402003
#define YVPIX_E_AF_ZONE_ROWS 0x10402004
#define YVPIX_E_AF_EVALUATOR 0x10402005
#define YVPIX_E_AF_EVALUATOR_CONTEXT 0x10402006
#define YVPIX_E_LUT_PARAM (-2) /* table builder: tone parameter out of range */

/* ---- memory tables --------------------------------------------------- */
#define YVPIX_MEM_TAB_COUNT 8
#define YVPIX_MEM_ALIGNMENT 128
#define YVPIX_MEM_KIND_HEAP 1 /* served by YVPIX_AllocMemTab */
#define YVPIX_MEM_KIND_OTHER 2 /* known, but not allocatable on the heap */
#define YVPIX_MEM_KIND_DUAL 4 /* second address must be present and aligned too */
#define YVPIX_MEM_USAGE_PERSIST 1
#define YVPIX_MEM_USAGE_SCRATCH 0

typedef struct YVPIX_MEM_TAB {
    uint64_t size; /* bytes needed; 0 marks an unused entry */
    int32_t alignment; /* alignment of base in bytes */
    int32_t usage; /* 1 instance state, 0 work memory */
    void* base;
    void* base2; /* second address of the block */
    int32_t kind;
    int32_t reserved0;
    void* allocContext; /* handed to a caller-supplied allocator */
    uint8_t reserved[16];
} YVPIX_MEM_TAB;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_MEM_TAB) == 64, "YVPIX_MEM_TAB layout");

/* Short form without second address; kinds 1 to 5 known, only 1 allocatable. */
typedef struct YVPIX_MEM_TAB_SHORT {
    uint64_t size;
    int32_t alignment;
    int32_t usage;
    void* base;
    int32_t kind;
    int32_t reserved0;
} YVPIX_MEM_TAB_SHORT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_MEM_TAB_SHORT) == 32, "YVPIX_MEM_TAB_SHORT layout");

/* Form with second address but no reserved tail (check only). */
typedef struct YVPIX_MEM_TAB_NOTAIL {
    uint64_t size;
    int32_t alignment;
    int32_t usage;
    void* base;
    void* base2;
    int32_t kind;
    int32_t reserved0;
    void* allocContext;
} YVPIX_MEM_TAB_NOTAIL;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_MEM_TAB_NOTAIL) == 48, "YVPIX_MEM_TAB_NOTAIL layout");

/* Caller-supplied allocator: both functions get a one-entry table and count 1. */
typedef int32_t (*YVPIX_MEM_FN)(YVPIX_MEM_TAB* tab, int32_t count);
typedef struct YVPIX_ALLOCATOR {
    YVPIX_MEM_FN allocate;
    YVPIX_MEM_FN release;
    void* context;
} YVPIX_ALLOCATOR;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ALLOCATOR) == 24, "YVPIX_ALLOCATOR layout");

int32_t YVPIX_AllocMemTab(YVPIX_MEM_TAB* tab, int32_t count);
int32_t YVPIX_FreeMemTab(YVPIX_MEM_TAB* tab, int32_t count);
int32_t YVPIX_CheckMemTab(const YVPIX_MEM_TAB* tab, int32_t count, int32_t alignment);

int32_t YVPIX_AllocMemTabShort(YVPIX_MEM_TAB_SHORT* tab, int32_t count);
int32_t YVPIX_FreeMemTabShort(YVPIX_MEM_TAB_SHORT* tab, int32_t count);
int32_t YVPIX_CheckMemTabShort(const YVPIX_MEM_TAB_SHORT* tab, int32_t count, int32_t alignment);
int32_t YVPIX_CheckMemTabNoTail(const YVPIX_MEM_TAB_NOTAIL* tab, int32_t count, int32_t alignment);

void* YVPIX_AllocatorMalloc(const YVPIX_ALLOCATOR* alloc, uint64_t size, int32_t alignment);
int32_t YVPIX_AllocatorFree(const YVPIX_ALLOCATOR* alloc, void* block);
int32_t YVPIX_AllocatorAllocMemTab(const YVPIX_ALLOCATOR* alloc, YVPIX_MEM_TAB* tab, int32_t count);
int32_t YVPIX_AllocatorFreeMemTab(const YVPIX_ALLOCATOR* alloc, YVPIX_MEM_TAB* tab, int32_t count);

void* YVPIX_AlignedMalloc(uint64_t size, int32_t alignment);
void YVPIX_AlignedFree(void* block);
void* YVPIX_AlignedMallocEx(uint64_t size, int32_t alignment, int32_t kind);
void YVPIX_AlignedFreeEx(void* block, int32_t kind);

/* ---- images ---------------------------------------------------------- */
#define YVPIX_FMT_MONO8 1
#define YVPIX_FMT_MONO12 2
#define YVPIX_FMT_MONO16 3
#define YVPIX_FMT_MONO10 9
#define YVPIX_FMT_MONO14 10
#define YVPIX_FMT_BAYER10 300 /* to 303, four colour orders */
#define YVPIX_FMT_BAYER12 304 /* to 307 */
#define YVPIX_FMT_BAYER8 308 /* to 311 */
#define YVPIX_FMT_BAYER16 312 /* to 315 */
#define YVPIX_FMT_BAYER14 316 /* to 319 */
#define YVPIX_FMT_RGB_PLANAR 200 /* and 210: three 8-bit planes */
#define YVPIX_FMT_RGB_PACKED 201 /* and 211: three interleaved 8-bit channels */
#define YVPIX_FMT_BGR_PLANAR 210
#define YVPIX_FMT_BGR_PACKED 211

typedef struct YVPIX_IMAGE {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t stride[4]; /* in elements: bytes for 8-bit, words for 10- to 16-bit formats */
    int32_t reserved0;
    void* plane[4];
    void* plane2[4]; /* second addresses; required where plane is, never read */
} YVPIX_IMAGE;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_IMAGE) == 96, "YVPIX_IMAGE layout");

typedef struct YVPIX_RECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} YVPIX_RECT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_RECT) == 16, "YVPIX_RECT layout");

int32_t YVPIX_CheckImage(const YVPIX_IMAGE* image);

/* Plane argument tests: null 0x10000014, size <= 0 0x1000001a, stride < row 0x1000001b. */
int32_t YVPIX_CheckPlane_U8(const void* plane, int32_t stride, int32_t width, int32_t height);
int32_t YVPIX_CheckPlane_U16(const void* plane, int32_t stride, int32_t width, int32_t height);
int32_t YVPIX_CheckPacked_U8(const void* plane, int32_t stride, int32_t width, int32_t height);
int32_t YVPIX_CheckPacked_U16(const void* plane, int32_t stride, int32_t width, int32_t height);
int32_t YVPIX_CheckPlanar_U8(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height);
int32_t YVPIX_CheckPlanar_U16(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height);
int32_t YVPIX_CheckPlanar420_U8(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height);
int32_t YVPIX_CheckPlanar420_U16(void* const planes[3], const int32_t strides[3], int32_t width, int32_t height);

/* Region means over width x height elements, stride in elements. */
double YVPIX_MeanD_U8(const uint8_t* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_S16(const int16_t* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_U16(const uint16_t* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_S32(const int32_t* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_U32(const uint32_t* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_F32(const float* p, int32_t stride, int32_t width, int32_t height);
double YVPIX_MeanD_F64(const double* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_U8(const uint8_t* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_S16(const int16_t* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_U16(const uint16_t* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_S32(const int32_t* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_U32(const uint32_t* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MeanF_F32(const float* p, int32_t stride, int32_t width, int32_t height);
float YVPIX_MaskedMean(
    const uint8_t* p, int32_t stride, const uint8_t* mask, int32_t maskStride, int32_t width, int32_t height);

/* ---- configuration records (both modules) ------------------------------ */
#define YVPIX_SET_PARAM 1 /* YVPIX_PARAM */
#define YVPIX_SET_PARAM_LIST 2 /* YVPIX_PARAM_LIST, applied only if every pair passes */
#define YVPIX_SET_DEFAULTS 3 /* no record */
#define YVPIX_SET_RESET_STATE 4 /* no record; clears the focus controller */
#define YVPIX_SET_RECORD40 7 /* 40 bytes, accepted and ignored */
#define YVPIX_SET_RECORD88 8 /* 88 bytes, accepted and ignored */
#define YVPIX_GET_PARAM 1
#define YVPIX_GET_PARAM_LIST 2
#define YVPIX_GET_VERSION 3 /* needs no handle */
#define YVPIX_GET_CREATE 4 /* copy of the create record */
#define YVPIX_GET_RECORD40 5

#define YVPIX_PARAM_LIST_MAX 256

typedef struct YVPIX_PARAM {
    uint32_t key;
    int32_t value;
} YVPIX_PARAM;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_PARAM) == 8, "YVPIX_PARAM layout");

typedef struct YVPIX_PARAM_LIST {
    int32_t count; /* 1 to 256 */
    YVPIX_PARAM param[YVPIX_PARAM_LIST_MAX];
} YVPIX_PARAM_LIST;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_PARAM_LIST) == 2052, "YVPIX_PARAM_LIST layout");

typedef struct YVPIX_VERSION {
    uint32_t version;
    uint8_t reserved[4];
} YVPIX_VERSION;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_VERSION) == 8, "YVPIX_VERSION layout");

typedef struct YVPIX_RECORD40 {
    uint8_t reserved[40];
} YVPIX_RECORD40;
typedef struct YVPIX_RECORD88 {
    uint8_t reserved[88];
} YVPIX_RECORD88;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_RECORD40) == 40 && sizeof(YVPIX_RECORD88) == 88, "ignored records");

/* ---- sharpness (auto-focus) module ------------------------------------- */
#define YVPIX_AF_VERSION 0x040028F7u
#define YVPIX_AF_FLAG_FOCUS 1 /* process types 1 and 3 */
#define YVPIX_AF_FLAG_CONTROL 2 /* process types 2 and 3 */
#define YVPIX_AF_MIN_SIZE 128

#define YVPIX_AF_PROC_FOCUS 1 /* YVPIX_AF_FOCUS_IN -> YVPIX_AF_FOCUS_OUT */
#define YVPIX_AF_PROC_CONTROL 2 /* YVPIX_AF_CONTROL_IN -> YVPIX_AF_CONTROL_OUT */
#define YVPIX_AF_PROC_SEARCH 3 /* YVPIX_AF_SEARCH_IN -> YVPIX_AF_SEARCH_OUT */

#define YVPIX_AF_KEY_FOCUS_SOURCE 0x3440001u /* 1 image measure, 2 zone statistics */
#define YVPIX_AF_KEY_CONTROL_MODE 0x3440002u /* controller runs only in mode 1 */
#define YVPIX_AF_KEY_MEASURE 0x3440101u /* 1 neighbour correlation, 2 gradient energy */
#define YVPIX_AF_KEY_OFFSET 0x3440102u /* offset of the neighbour correlation */
#define YVPIX_AF_KEY_ZONE_WEIGHT1 0x3440201u /* thousandths */
#define YVPIX_AF_KEY_ZONE_WEIGHT2 0x3440202u
#define YVPIX_AF_KEY_FAR_END 0x3440301u
#define YVPIX_AF_KEY_MOTOR_STEPS 0x3440302u
#define YVPIX_AF_KEY_SPEED_HOME 0x3440303u
#define YVPIX_AF_KEY_SPEED_COARSE 0x3440304u
#define YVPIX_AF_KEY_SPEED_FINE 0x3440305u
#define YVPIX_AF_KEY_SPEED_RETURN 0x3440306u
#define YVPIX_AF_KEY_STEP_HOME 0x3440307u
#define YVPIX_AF_KEY_STEP_COARSE 0x3440308u
#define YVPIX_AF_KEY_STEP_FINE 0x3440309u
#define YVPIX_AF_KEY_STEP_FINAL 0x344030Au
#define YVPIX_AF_KEY_TOL_COARSE 0x344030Bu /* thousandths */
#define YVPIX_AF_KEY_TOL_FINE 0x344030Cu
#define YVPIX_AF_KEY_FINE_SECOND 0x344030Du /* 1: fine scan follows the second value */

typedef struct YVPIX_AF_CREATE {
    int32_t width;
    int32_t height;
    int32_t flags;
    int32_t option; /* 0 to 64, kept only */
    uint8_t reserved[116];
} YVPIX_AF_CREATE;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_CREATE) == 132, "YVPIX_AF_CREATE layout");

typedef struct YVPIX_AF_FOCUS_IN {
    YVPIX_IMAGE image; /* format 1, stride == width */
    YVPIX_RECT roi;
    uint8_t reserved[32];
} YVPIX_AF_FOCUS_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_FOCUS_IN) == 144, "YVPIX_AF_FOCUS_IN layout");

typedef struct YVPIX_AF_FOCUS_OUT {
    float value; /* 0 to 100 */
    uint8_t reserved[28];
} YVPIX_AF_FOCUS_OUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_FOCUS_OUT) == 32, "YVPIX_AF_FOCUS_OUT layout");

typedef struct YVPIX_AF_CONTROL_IN {
    float value;
    float value2;
    uint8_t reserved[28];
} YVPIX_AF_CONTROL_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_CONTROL_IN) == 36, "YVPIX_AF_CONTROL_IN layout");

typedef struct YVPIX_AF_CONTROL_OUT {
    int32_t direction; /* +1, -1, 0 before the first move */
    int32_t step; /* position units to move now, 0 = stay */
    int32_t motorStep; /* step x motor steps per unit */
    int32_t speed;
    int32_t reserved0[3];
    int32_t motorPosition; /* clamped position x motor steps per unit */
    int32_t position; /* estimate clamped to 0 .. far end */
    int32_t reserved1[6];
    int32_t trackerA; /* 0 warm-up, 1 deciding, 2 rising, 3 falling */
    int32_t trackerB;
    int32_t limit; /* 0 inside, 1 near end, 2 beyond far end */
    int32_t state; /* controller state 0 to 6 */
    int32_t finalDirection; /* +1 target from a peak, -1 from the largest value, 0 none yet */
    uint8_t reserved2[28];
} YVPIX_AF_CONTROL_OUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_CONTROL_OUT) == 108, "YVPIX_AF_CONTROL_OUT layout");

#define YVPIX_AF_ZONE_PLANES 4
#define YVPIX_AF_ZONE_ROWS 15
#define YVPIX_AF_ZONE_COLUMNS 17

typedef struct YVPIX_AF_ZONE_CELL {
    uint16_t c[4];
    uint8_t reserved[4];
} YVPIX_AF_ZONE_CELL;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_ZONE_CELL) == 12, "YVPIX_AF_ZONE_CELL layout");

typedef struct YVPIX_AF_ZONES {
    YVPIX_AF_ZONE_CELL cell[YVPIX_AF_ZONE_PLANES][YVPIX_AF_ZONE_ROWS][YVPIX_AF_ZONE_COLUMNS];
    int32_t planes; /* P, 1 to 4 */
    int32_t columns; /* K, 1 to 17 */
    int32_t rows; /* J, 1 to 15 */
    int32_t weight[YVPIX_AF_ZONE_ROWS][YVPIX_AF_ZONE_COLUMNS];
    uint8_t reserved[80];
} YVPIX_AF_ZONES;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_ZONES) == 13352, "YVPIX_AF_ZONES layout");

typedef struct YVPIX_AF_EVAL_REQUEST {
    YVPIX_IMAGE image;
    YVPIX_IMAGE image2;
    YVPIX_RECT roi;
    int32_t value;
    int32_t reserved0;
} YVPIX_AF_EVAL_REQUEST;

/* Entries are 40 bytes each; the second focus value sums their closing floats. */
#define YVPIX_AF_EVAL_ENTRY_SIZE 40
typedef struct YVPIX_AF_EVAL_RESULT {
    const void* entries;
    int32_t count;
    int32_t reserved0;
} YVPIX_AF_EVAL_RESULT;

typedef int32_t (*YVPIX_AF_EVAL_FN)(
    const YVPIX_AF_EVAL_REQUEST* request, YVPIX_AF_EVAL_RESULT* result, void* further, void* context);

typedef struct YVPIX_AF_EVALUATOR {
    YVPIX_AF_EVAL_FN evaluate;
    YVPIX_IMAGE image2;
    int32_t value;
    int32_t reserved0;
    void* context;
    void* further;
    uint8_t reserved[64];
} YVPIX_AF_EVALUATOR;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_EVALUATOR) == 192, "YVPIX_AF_EVALUATOR layout");

typedef struct YVPIX_AF_SEARCH_IN {
    YVPIX_IMAGE image;
    YVPIX_RECT roi;
    YVPIX_AF_ZONES zones;
    YVPIX_AF_EVALUATOR evaluator;
    uint8_t reserved[32];
} YVPIX_AF_SEARCH_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_SEARCH_IN) == 13688, "YVPIX_AF_SEARCH_IN layout");

typedef struct YVPIX_AF_SEARCH_OUT {
    YVPIX_AF_CONTROL_OUT control;
    float value;
    float value2;
    uint8_t reserved[4];
} YVPIX_AF_SEARCH_OUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_AF_SEARCH_OUT) == 120, "YVPIX_AF_SEARCH_OUT layout");

int32_t YVPIX_AF_GetMemSize(const YVPIX_AF_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT]);
int32_t YVPIX_AF_Create(const YVPIX_AF_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT], void** handle);
int32_t YVPIX_AF_SetConfig(void* handle, int32_t command, const void* record, int32_t size);
int32_t YVPIX_AF_GetConfig(void* handle, int32_t command, void* record, int32_t size);
int32_t YVPIX_AF_Process(void* handle, int32_t type, const void* in, int32_t inSize, void* out, int32_t outSize);
int32_t YVPIX_AF_Destroy(void* handle);

/* ---- enhancement module ------------------------------------------------- */
#define YVPIX_ENHANCE_VERSION 0x04002908u
#define YVPIX_ENHANCE_FLAG_SHARPEN 1
#define YVPIX_ENHANCE_FLAG_CONTRAST 2
#define YVPIX_ENHANCE_FLAG_LUT 4
#define YVPIX_ENHANCE_MIN_SIZE 8

#define YVPIX_ENHANCE_PROC_SHARPEN 1 /* YVPIX_ENHANCE_IMAGE_IN -> YVPIX_ENHANCE_IMAGE_OUT */
#define YVPIX_ENHANCE_PROC_CONTRAST 2 /* as type 1 */
#define YVPIX_ENHANCE_PROC_BUILD_LUT 3 /* YVPIX_ENHANCE_LUT_IN -> YVPIX_ENHANCE_LUT_OUT */
#define YVPIX_ENHANCE_PROC_APPLY_LUT 4 /* YVPIX_ENHANCE_APPLY_IN -> YVPIX_ENHANCE_IMAGE_OUT */

#define YVPIX_ENHANCE_KEY_AMOUNT 0x3060001u /* percent, 0 to 500 */
#define YVPIX_ENHANCE_KEY_RADIUS 0x3060002u /* 1 to 21 */
#define YVPIX_ENHANCE_KEY_THRESHOLD 0x3060003u /* 8-bit units, 0 to 255 */
#define YVPIX_ENHANCE_KEY_CONTRAST 0x3060102u /* hundredths, 1 to 10000 */

typedef struct YVPIX_ENHANCE_CREATE {
    int32_t width; /* largest region, at least 8 */
    int32_t height;
    int32_t flags; /* 1 to 7 */
    int32_t option; /* 0 to 64, kept only */
    uint8_t reserved[52];
} YVPIX_ENHANCE_CREATE;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_CREATE) == 68, "YVPIX_ENHANCE_CREATE layout");

/* Sharpening needs separate source and destination; the other types work in place. */
typedef struct YVPIX_ENHANCE_IMAGE_IN {
    YVPIX_IMAGE image;
    YVPIX_RECT roi;
    uint8_t reserved[128];
} YVPIX_ENHANCE_IMAGE_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_IMAGE_IN) == 240, "YVPIX_ENHANCE_IMAGE_IN layout");

typedef struct YVPIX_ENHANCE_IMAGE_OUT {
    YVPIX_IMAGE image;
    uint8_t reserved[128];
} YVPIX_ENHANCE_IMAGE_OUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_IMAGE_OUT) == 224, "YVPIX_ENHANCE_IMAGE_OUT layout");

typedef struct YVPIX_ENHANCE_LUT_IN {
    float gamma; /* at least 1.1920929e-7 */
    float contrast; /* -1 to 1 */
    float luminance; /* -1 to 1 */
    int32_t pixelType;
    uint8_t reserved[128];
} YVPIX_ENHANCE_LUT_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_LUT_IN) == 144, "YVPIX_ENHANCE_LUT_IN layout");

/* A built table; the same three fields open the apply record's tail. */
typedef struct YVPIX_ENHANCE_LUT {
    void* table; /* caller's buffer, large enough for the pixel type */
    int32_t size; /* bytes */
    int32_t pixelType;
} YVPIX_ENHANCE_LUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_LUT) == 16, "YVPIX_ENHANCE_LUT layout");

typedef struct YVPIX_ENHANCE_LUT_OUT {
    YVPIX_ENHANCE_LUT lut;
    uint8_t reserved[256];
} YVPIX_ENHANCE_LUT_OUT;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_LUT_OUT) == 272, "YVPIX_ENHANCE_LUT_OUT layout");

typedef struct YVPIX_ENHANCE_APPLY_IN {
    YVPIX_IMAGE image;
    YVPIX_RECT roi;
    YVPIX_ENHANCE_LUT lut;
    uint8_t reserved[256];
} YVPIX_ENHANCE_APPLY_IN;
YVPIX_STATIC_ASSERT(sizeof(YVPIX_ENHANCE_APPLY_IN) == 384, "YVPIX_ENHANCE_APPLY_IN layout");

int32_t YVPIX_ENHANCE_GetMemSize(const YVPIX_ENHANCE_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT]);
int32_t YVPIX_ENHANCE_Create(const YVPIX_ENHANCE_CREATE* create, YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT], void** handle);
int32_t YVPIX_ENHANCE_SetConfig(void* handle, int32_t command, const void* record, int32_t size);
int32_t YVPIX_ENHANCE_GetConfig(void* handle, int32_t command, void* record, int32_t size);
int32_t YVPIX_ENHANCE_Process(void* handle, int32_t type, const void* in, int32_t inSize, void* out, int32_t outSize);
int32_t YVPIX_ENHANCE_Destroy(void* handle);

#ifdef __cplusplus
}
#endif

#endif /* YVPIXALGO_H */
