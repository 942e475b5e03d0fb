/* HAcqInterface: HALCON's image acquisition interface as an acquisition
 * plug-in sees it. Only what the plug-in uses: codes, value and image records,
 * the class and instance records, the callback types, the query numbers and
 * the services. HALCON itself is replaced by platform_halcon's services.
 */
#ifndef HACQINTERFACE_H
#define HACQINTERFACE_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define HACQ_EXPORT __attribute__((visibility("default")))

typedef int Herror;
typedef void* Hproc_handle;

/* ------------------------------------------------------------- codes */

#define H_MSG_TRUE 2
#define HACQ_E_HANDLE 3 /* the camera handle could not be created */
#define HACQ_E_FAILED 5 /* enumeration, device open, no instance */
#define HACQ_E_BITS 5301
#define HACQ_E_NO_CAMERA 5302
#define HACQ_E_RESOLUTION 5307
#define HACQ_E_PART 5308
#define HACQ_E_TRIGGER 5313
#define HACQ_E_LINE_IN 5314
#define HACQ_E_COLOR_SPACE 5315
#define HACQ_E_PORT 5316
#define HACQ_E_IN_USE 5319
#define HACQ_E_PARAM 5321
#define HACQ_E_TIMEOUT 5322
#define HACQ_E_FIELD 5324
#define HACQ_E_KIND 5325
#define HACQ_E_VALUE 5326
#define HACQ_E_UNSUPPORTED 5327
/* The services' own failures. */
#define HACQ_E_MEMORY 6001 /* an allocation failed */
#define HACQ_E_MEMORY_GUARD 6002 /* a free found its guard bytes overwritten */
#define HACQ_E_MEMORY_UNKNOWN 6003 /* a free of memory the ledger does not hold */
#define HACQ_E_MUTEX 2950 /* a lock used wrongly */

/* ------------------------------------------------------- value record */

#define HACQ_INT 1
#define HACQ_REAL 2
#define HACQ_TEXT 4

typedef struct Hcpar {
    union {
        int64_t l;
        double d;
        const char* s;
    } par;
    int type; /* HACQ_INT, HACQ_REAL or HACQ_TEXT */
} Hcpar;

/* Room in FGGetParam's value array. */
#define FG_MAX_PARAM 1024
/* Room in the Generic array of the instance record. */
#define FG_MAX_GENERIC 16

/* ------------------------------------------------------- image record */

#define HACQ_BYTE_IMAGE 1
#define HACQ_UINT2_IMAGE 1024
/* FGGrab's image array holds this many. */
#define FG_MAX_IMAGES 3

typedef struct HAcqImage {
    int kind; /* HACQ_BYTE_IMAGE or HACQ_UINT2_IMAGE */
    int width;
    int height;
    int num_bits; /* significant bits per pixel */
    void* pixels;
    size_t size; /* bytes at pixels */
    int host_owned; /* 1: HNewImage's memory; 0: the plug-in's (HNewImagePtr) */
} HAcqImage;

/* ---------------------------------------------- class and instance */

#define FG_MAX_INST 256
#define FG_TEXT_LEN 64
#define FG_DEVICE_LEN 1024

struct FGInstance;
struct FGClass;

typedef struct FGInstance** (*FG_OPEN_REQUEST)(Hproc_handle, struct FGInstance*);
typedef Herror (*FG_OPEN)(Hproc_handle, struct FGInstance*);
typedef Herror (*FG_CLOSE)(Hproc_handle, struct FGInstance*);
typedef Herror (*FG_GRAB)(Hproc_handle, struct FGInstance*, HAcqImage* images, int* num_images);
typedef Herror (*FG_GRAB_START_ASYNC)(Hproc_handle, struct FGInstance*, double max_delay);
typedef Herror (*FG_GRAB_ASYNC)(Hproc_handle, struct FGInstance*, double max_delay, HAcqImage* images, int* num_images);
typedef Herror (*FG_GRAB_DATA)(Hproc_handle, struct FGInstance*, void* data);
typedef Herror (*FG_GRAB_DATA_ASYNC)(Hproc_handle, struct FGInstance*, double max_delay, void* data);
typedef Herror (*FG_INFO)(Hproc_handle, int query, char** info, Hcpar** values, int* num_values);
typedef Herror (*FG_SET_PARAM)(Hproc_handle, struct FGInstance*, const char* name, const Hcpar* values, int num_values);
typedef Herror (*FG_GET_PARAM)(Hproc_handle, struct FGInstance*, const char* name, Hcpar* values, int* num_values);
typedef Herror (*FG_SET_LUT)(Hproc_handle, struct FGInstance*, int* red, int* green, int* blue, int num);
typedef Herror (*FG_GET_LUT)(Hproc_handle, struct FGInstance*, int* red, int* green, int* blue, int* num);
typedef Herror (*FG_SET_CALLBACK)(Hproc_handle, struct FGInstance*, int type, void* function, void* context);
typedef Herror (*FG_GET_CALLBACK)(Hproc_handle, struct FGInstance*, int type, void** function, void** context);

typedef struct FGClass {
    int interface_version;
    bool available;
    int num_instances;
    int max_instances;
    /* Callbacks in slot order. */
    FG_OPEN_REQUEST OpenRequest;
    FG_OPEN Open;
    FG_CLOSE Close;
    FG_GRAB Grab;
    FG_GRAB_START_ASYNC GrabStartAsync;
    FG_GRAB_ASYNC GrabAsync;
    FG_GRAB_DATA GrabData;
    FG_GRAB_DATA_ASYNC GrabDataAsync;
    FG_INFO Info;
    FG_SET_PARAM SetParam;
    FG_GET_PARAM GetParam;
    FG_SET_LUT SetLut;
    FG_GET_LUT GetLut;
    FG_SET_CALLBACK SetCallback;
    FG_GET_CALLBACK GetCallback;
    /* Defaults for open_framegrabber. */
    int horizontal_resolution;
    int vertical_resolution;
    int image_width;
    int image_height;
    int start_row;
    int start_col;
    int field;
    int bits_per_channel;
    char color_space[FG_TEXT_LEN];
    double gain;
    bool external_trigger;
    char camera_type[FG_TEXT_LEN];
    char device[FG_DEVICE_LEN];
    int port;
    int line_in;
    struct FGInstance* instance[FG_MAX_INST];
} FGClass;

typedef struct FGInstance {
    int horizontal_resolution;
    int vertical_resolution;
    int image_width;
    int image_height;
    int start_row;
    int start_col;
    int field;
    int bits_per_channel;
    char color_space[FG_TEXT_LEN];
    double gain;
    bool external_trigger;
    char camera_type[FG_TEXT_LEN];
    char device[FG_DEVICE_LEN];
    int port;
    int line_in;
    Hcpar generic[FG_MAX_GENERIC];
    int num_generic;
    int subsampling;
    int width_max;
    int height_max;
    int num_channels;
    bool async_grab;
    void* gen_pointer; /* the plug-in's own instance data */
    bool halcon_malloc; /* written by the volatile mode */
    int num_halcon_malloc; /* likewise */
} FGInstance;

/* Number of values HFgGetDefaults writes. */
#define FG_NUM_DEFAULTS 15

/* ---------------------------------------------------- info queries */

#define FG_QUERY_PORT 0
#define FG_QUERY_CAMERA_TYPE 1
#define FG_QUERY_GENERAL 2
#define FG_QUERY_DEFAULTS 3
#define FG_QUERY_PARAMETERS 4
#define FG_QUERY_INFO_BOARDS 5
#define FG_QUERY_REVISION 6
#define FG_QUERY_FIELD 8
#define FG_QUERY_BITS_PER_CHANNEL 9
#define FG_QUERY_COLOR_SPACE 10
#define FG_QUERY_EXT_TRIGGER 11
#define FG_QUERY_DEVICE 12
#define FG_QUERY_PARAMETERS_RO 13
#define FG_QUERY_PARAMETERS_WO 14
#define FG_QUERY_HORIZONTAL_RESOLUTION 19
#define FG_QUERY_VERTICAL_RESOLUTION 20
#define FG_QUERY_GENERIC 23

/* The plug-in's one export. */
typedef Herror (*FG_INIT)(Hproc_handle, FGClass*);

/* ---------------------------------------------------------- services */

typedef void* H_pthread_mutex_t;

HACQ_EXPORT extern int HTraceMemory;
HACQ_EXPORT extern int HDoLowError;

HACQ_EXPORT Herror HXAlloc(Hproc_handle proc_id, size_t size, void** pointer);
HACQ_EXPORT Herror HXFree(Hproc_handle proc_id, void* pointer);
HACQ_EXPORT Herror HXAllocMemCheck(Hproc_handle proc_id, size_t size, const char* file, int line, void** pointer);
HACQ_EXPORT Herror HXFreeMemCheck(Hproc_handle proc_id, void* pointer, const char* file, int line);

HACQ_EXPORT Herror HpThreadMutexInit(H_pthread_mutex_t* mutex);
HACQ_EXPORT Herror HpThreadMutexDestroy(H_pthread_mutex_t* mutex);
HACQ_EXPORT Herror HpThreadMutexLock(H_pthread_mutex_t* mutex);
HACQ_EXPORT Herror HpThreadMutexUnlock(H_pthread_mutex_t* mutex);

HACQ_EXPORT Herror HProcessErr(const char* call, Herror result, int line, const char* file);
HACQ_EXPORT bool IOGetSpyProcCallSwitch(void);
HACQ_EXPORT void IOSpyProcCall(const char* call, int line, const char* file);
HACQ_EXPORT void IOPrintErrorMessage(const char* text);

HACQ_EXPORT Herror HFgGetDefaults(Hproc_handle proc_id, const FGClass* fg_class, Hcpar* values, int* num_values);
HACQ_EXPORT Herror HNewImage(Hproc_handle proc_id, HAcqImage* image, int kind, int width, int height);
HACQ_EXPORT Herror HNewImagePtr(
    Hproc_handle proc_id, HAcqImage* image, int kind, int width, int height, void* pixels, int take_over);
/* mode 1 reads the variable into *value, mode 0 writes *value. */
HACQ_EXPORT Herror HAccessGlVar(Hproc_handle proc_id, int variable, int mode, int64_t* value);
HACQ_EXPORT int HGVGet_CPUCache(int level);

#ifdef __cplusplus
}
#endif

#endif /* HACQINTERFACE_H */
