/* YVCameraControl: the camera SDK as the suite calls it.
 *
 * Plain C functions with a handle first and an int status (0 success, codes
 * with bit 31 set on failure). Records are little-endian with the 64-bit
 * layout; callers index some of them by byte offset, so every such offset is
 * pinned by a static assertion at the end of this header.
 */
#ifndef YVCAMERACONTROL_H
#define YVCAMERACONTROL_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ codes */

#define YV_OK 0
/* The cast turns the unsigned literal into a negative int, since bit 31 is the sign bit:
   0x80000001 is returned as -2147483647. A failure can therefore be tested as a status below zero
   as well as by inequality with YV_OK. */
#define YV_E_HANDLE ((int)0x80000000) /* invalid handle or empty argument */
#define YV_E_SUPPORT ((int)0x80000001) /* not supported by this device or transport */
#define YV_E_BUSY ((int)0x80000002) /* device in use by another controller */
#define YV_E_CALLORDER ((int)0x80000003) /* wrong state (not open, already grabbing...) */
#define YV_E_ACCESS ((int)0x80000004) /* node not accessible now (tolerated by the feature files) */
#define YV_E_BUFOVER ((int)0x80000005) /* caller's buffer too small */
#define YV_E_RESOURCE ((int)0x80000006) /* allocation failed */
#define YV_E_TIMEOUT ((int)0x80000007)
#define YV_E_NETER ((int)0x80000008) /* device not reachable / connection lost */
#define YV_E_INCOMPLETE ((int)0x80000009) /* incomplete frame */
#define YV_E_PROTOCOL ((int)0x8000000A) /* transport protocol error */
#define YV_E_UNKNOW ((int)0x800000FF)

/* Firmware upgrade. */
#define YV_E_FIRMWARE_FILE ((int)0x80000400) /* the firmware file cannot be read */
#define YV_E_FIRMWARE_REFUSED ((int)0x80000401) /* the device refused the firmware file */

/* Device file access. */
#define YV_E_FILE_NOT_FOUND ((int)0x80000200) /* no such device file, or the local file is missing */
#define YV_E_FILE_REFUSED ((int)0x80000201) /* the device refused a file operation */
#define YV_E_FILE_SHORT ((int)0x80000202) /* the device took or gave fewer bytes than asked */
#define YV_E_FILE_IO ((int)0x80000203) /* the local file could not be read or written */

/* Frame data that is neither of the layer's compressed format nor JPEG, or is damaged. */
#define YV_E_FRAME_DATA ((int)0x80000300)

/* GenICam node failures: all tolerated by the feature-file engines. */
#define YV_E_GC_NODE_NOT_FOUND ((int)0x80000100)
/* Bits 8 to 11 separate the code families: 1 for nodes, 2 for device files, 3 for frame data, 4
   for firmware, and 0 for the general codes that end at 0xFF. A new code has to stay inside its
   family's block so that it collides with no other. */
#define YV_E_GC_NOT_IMPLEMENTED ((int)0x80000101)
#define YV_E_GC_NOT_AVAILABLE ((int)0x80000102)
#define YV_E_GC_ACCESS_DENIED ((int)0x80000103)
#define YV_E_GC_OUT_OF_RANGE ((int)0x80000104)
#define YV_E_GC_WRONG_TYPE ((int)0x80000105)
#define YV_E_GC_EVALUATION ((int)0x80000106)

/* Exception callback message: the device is lost. */
#define YV_EXCEPTION_DEV_DISCONNECT 0x00008001u

/* ---------------------------------------------------------- constants */

/* Transport layers; the enumeration mask is an OR of them. */
#define YV_GIGE_DEVICE 0x00000001u
/* Each transport has one bit of its own, so the same value can name a device's transport and act
   as a member of an enumeration mask. */
#define YV_USB_DEVICE 0x00000004u
#define YV_CAMERALINK_DEVICE 0x00000008u
#define YV_GENTL_DEVICE 0x00000010u
#define YV_ENUM_MASK_GIGE_USB 0x00000005u
/* This is 0x1 | 0x4 | 0x8 = 0xD. Neither ready-made mask contains YV_GENTL_DEVICE (0x10), so a
   caller who wants that layer has to add its bit. */
#define YV_ENUM_MASK_GIGE_USB_CL 0x0000000Du

/* Open access modes (the switch-over key is always 0). */
#define YV_ACCESS_Exclusive 1u
/* These are mode numbers, not flags to combine: 1 | 3 is 3, which is simply Control again. */
#define YV_ACCESS_Control 3u
#define YV_ACCESS_Monitor 7u

/* Fixes the length of the pointer array in YV_DEVICE_LIST, so changing it changes the size of a
   record that callers allocate. No assertion guards that size. */
#define YV_MAX_DEVICE_NUM 256
#define YV_MAX_XML_NODE_CHILDREN 128
/* Sizes both the numeric list in the enumeration record and the text table in the feature record.
   The 280-byte assertion on the former stops the build if this changes. */
#define YV_MAX_ENUM_ENTRIES 64

/* IP configuration types of YV_GIGE_SetIpConfig (mode << 24). */
#define YV_IP_CFG_LLA 0x04000000u
/* The mode number stands in the top byte: 5 << 24 = 0x05000000. */
#define YV_IP_CFG_STATIC 0x05000000u
#define YV_IP_CFG_DHCP 0x06000000u

/* Bits of the current IP configuration in the GigE device block. */
#define YV_IP_CURRENT_STATIC 0x00000001u
/* These bits report the present state and use a different encoding from the YV_IP_CFG_* requests:
   static is 1 here but 0x05000000 there. A value read from the device block cannot be passed to
   YV_GIGE_SetIpConfig without translation. */
#define YV_IP_CURRENT_DHCP 0x00000002u
#define YV_IP_CURRENT_LLA 0x00000004u

/* Transmission types. */
#define YV_GIGE_TRANSTYPE_UNICAST 0x00000000u
#define YV_GIGE_TRANSTYPE_MULTICAST 0x00000001u
/* The low 16 bits equal the multicast value, so the type has to be compared as a whole. Masking
   with 0xFFFF would make this unicast mode look like multicast. */
#define YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV 0x00010001u
/* The first octet is in the most significant byte, as in nCurrentIp: 0xEF is 239, 0xC0 is 192, and
   the last two bytes are 1 and 1. */
#define YV_GIGE_DEFAULT_MULTICAST_IP 0xEFC00101u /* 239.192.1.1 */
#define YV_GIGE_DEFAULT_MULTICAST_PORT 1042

/* Camera Link baud rate flags. */
#define YV_CAML_BAUDRATE_9600 0x00000001u
/* One bit per rate lets a single word describe several supported rates: 9600 and 115200 together
   give 0x01 | 0x10 = 0x11. */
#define YV_CAML_BAUDRATE_19200 0x00000002u
#define YV_CAML_BAUDRATE_38400 0x00000004u
#define YV_CAML_BAUDRATE_57600 0x00000008u
#define YV_CAML_BAUDRATE_115200 0x00000010u
#define YV_CAML_BAUDRATE_230400 0x00000020u
#define YV_CAML_BAUDRATE_460800 0x00000040u
#define YV_CAML_BAUDRATE_921600 0x00000080u
#define YV_CAML_BAUDRATE_AUTOMAX 0x40000000u

/* Rotation angles of YV_CC_RotateImage. */
#define YV_IMAGE_ROTATE_90 1u
/* The code counts quarter turns, so the angle is the code times 90. Zero is not among the defined
   codes. */
#define YV_IMAGE_ROTATE_180 2u
#define YV_IMAGE_ROTATE_270 3u

/* Debug information of the upgrade path. */
#define YV_DEBUG_INFO_BOARD 6u
#define YV_DEBUG_INFO_BOARD_LEN 36
/* As a string literal this takes five bytes including the terminator, so a comparison with raw
   block bytes has to use a length of 4 rather than sizeof. */
#define YV_DEBUG_INFO_MAGIC "JWRX"

/* Pixel types: GenICam PFNC codes; bit 31 marks the HB-compressed variant. */
#define YV_PIXEL_HB_FLAG 0x80000000u
/* Bit 31 is set here too, so a test of YV_PIXEL_HB_FLAG alone also matches JPEG. Compare with this
   full value first, then test the flag to recognise HB frames. */
#define YV_PIXEL_JPEG 0x80180001u
/* Bits 16 to 23 hold the bits each pixel occupies and the top byte the colour class, 01 for one
   component and 02 for colour. Here 0x08 means 8 bits. With the HB flag added the code becomes
   0x81080001, and clearing bit 31 gives the plain type back. */
#define YV_PIXEL_Mono8 0x01080001u
#define YV_PIXEL_Mono10 0x01100003u
/* Packed types occupy 0x0C = 12 bits per pixel, while unpacked Mono10 occupies 0x10 = 16. A row of
   1000 pixels therefore takes 1500 bytes instead of 2000, and an odd pixel count does not end on a
   whole byte. */
#define YV_PIXEL_Mono10Packed 0x010C0004u
#define YV_PIXEL_Mono12 0x01100005u
#define YV_PIXEL_Mono12Packed 0x010C0006u
#define YV_PIXEL_Mono16 0x01100007u
/* Bayer codes carry the single-component class 01 because each pixel holds one raw colour sample.
   The two letters give the first two samples of the top row, so a crop or rotation that shifts the
   pattern by one pixel changes which code describes it. */
#define YV_PIXEL_BayerGR8 0x01080008u
#define YV_PIXEL_BayerRG8 0x01080009u
#define YV_PIXEL_BayerGB8 0x0108000Au
#define YV_PIXEL_BayerBG8 0x0108000Bu
#define YV_PIXEL_BayerGR10 0x0110000Cu
#define YV_PIXEL_BayerRG10 0x0110000Du
#define YV_PIXEL_BayerGB10 0x0110000Eu
#define YV_PIXEL_BayerBG10 0x0110000Fu
#define YV_PIXEL_BayerGR12 0x01100010u
#define YV_PIXEL_BayerRG12 0x01100011u
#define YV_PIXEL_BayerGB12 0x01100012u
#define YV_PIXEL_BayerBG12 0x01100013u
#define YV_PIXEL_BayerGR10Packed 0x010C0026u
#define YV_PIXEL_BayerRG10Packed 0x010C0027u
#define YV_PIXEL_BayerGB10Packed 0x010C0028u
#define YV_PIXEL_BayerBG10Packed 0x010C0029u
#define YV_PIXEL_BayerGR12Packed 0x010C002Au
#define YV_PIXEL_BayerRG12Packed 0x010C002Bu
#define YV_PIXEL_BayerGB12Packed 0x010C002Cu
#define YV_PIXEL_BayerBG12Packed 0x010C002Du
#define YV_PIXEL_BayerGR16 0x0110002Eu
#define YV_PIXEL_BayerRG16 0x0110002Fu
#define YV_PIXEL_BayerGB16 0x01100030u
#define YV_PIXEL_BayerBG16 0x01100031u
/* The size byte is 0x18 = 24 bits, three bytes per pixel. RGB and BGR have the same size and
   differ only in component order, so a mix-up shows as swapped red and blue and not as a length
   error. */
#define YV_PIXEL_RGB8Packed 0x02180014u
#define YV_PIXEL_BGR8Packed 0x02180015u
#define YV_PIXEL_RGBA8Packed 0x02200016u
#define YV_PIXEL_BGRA8Packed 0x02200017u
#define YV_PIXEL_YUV422Packed 0x0210001Fu
/* Same 16 bits per pixel as YUV422Packed but another byte order: this one is Y U Y V, the other U
   Y V Y. Length checks cannot tell them apart. */
#define YV_PIXEL_YUV422_YUYV 0x02100032u
#define YV_PIXEL_RGB16Packed 0x02300033u

/* GenApi access modes (any other value counts as not available). */
typedef enum YV_XML_AccessMode {
    /* The numbers are not a scale of rights. Readable means 3 or 4 and writable means 2 or 4; a
       test such as "at least RO" would also let Undefined (5) through. */
    YV_AM_NI = 0, /* not implemented */
    YV_AM_NA = 1, /* not available */
    YV_AM_WO = 2,
    YV_AM_RO = 3,
    YV_AM_RW = 4,
    YV_AM_Undefined = 5
} YV_XML_AccessMode;

/* GenApi interface kinds. */
typedef enum YV_XML_InterfaceType {
    YV_IFT_IValue = 0,
    YV_IFT_IBase = 1,
    YV_IFT_IInteger = 2,
    YV_IFT_IBoolean = 3,
    YV_IFT_ICommand = 4,
    YV_IFT_IFloat = 5,
    YV_IFT_IString = 6,
    YV_IFT_IRegister = 7,
    /* In GenApi a category groups other features and has no value of its own, so it is the kind to
       descend into when walking the tree. */
    YV_IFT_ICategory = 8,
    YV_IFT_IEnumeration = 9,
    YV_IFT_IEnumEntry = 10,
    YV_IFT_IPort = 11
} YV_XML_InterfaceType;

/* Levels rise with the expertise expected, so a viewer set to one level shows nodes whose value is
   not above it: at Guru (2) that is 0, 1 and 2. Undefined is 99 and so falls outside every such
   filter. */
typedef enum YV_XML_Visibility {
    YV_V_Beginner = 0,
    YV_V_Expert = 1,
    YV_V_Guru = 2,
    YV_V_Invisible = 3,
    YV_V_Undefined = 99
} YV_XML_Visibility;

/* ------------------------------------------------- device information */

/* Offsets below are from the start of the 616-byte device block. */
typedef struct YV_GIGE_DEVICE_INFO { /* @16 */
    uint32_t nIpCfgOption; /* @16 supported IP configuration bits */
    uint32_t nGvcpPort; /* @20 control port (3956 unless a test peer) */
    uint32_t nReserved0[3]; /* @24 */
    uint32_t nCurrentIpCfg; /* @36 YV_IP_CURRENT_* bits */
    uint32_t nCurrentIp; /* @40 first octet in the MSB */
    uint32_t nCurrentSubNetMask; /* @44 */
    uint32_t nDefultGateWay; /* @48 */
    char chManufacturerName[32]; /* @52 */
    char chModelName[32]; /* @84 */
    char chDeviceVersion[32]; /* @116 */
    char chManufacturerSpecificInfo[48]; /* @148 */
    /* A serial of 16 characters leaves no room for a terminator. Readers have to stop after 16
       bytes, otherwise a plain string copy runs on into chUserDefinedName at @212. */
    char chSerialNumber[16]; /* @196 not NUL-terminated when full */
    char chUserDefinedName[16]; /* @212 */
    uint32_t nNetExport; /* @228 host adapter IPv4 */
    /* 232 + 95 * 4 = 612, so the record ends exactly where nTLayerType starts. A new field has to
       take its bytes from this array, or the transport code moves. */
    uint32_t nReserved[95]; /* @232 .. 612 */
} YV_GIGE_DEVICE_INFO;

/* The four endpoint bytes and the two 16-bit ids fill whole 32-bit words, so the eight 64-byte
   texts follow from @44 to @556 without padding. */
typedef struct YV_USB3_DEVICE_INFO { /* @16 */
    uint32_t nReserved0[4]; /* @16 */
    /* The byte means this only for a USB device. At the same offset the GigE layout has a reserved
       word and the Camera Link layout the first character of chPortID, so check the transport
       before testing it for 0. */
    uint8_t CrtlInEndPoint; /* @32 0 = the upgrade open is used */
    uint8_t CrtlOutEndPoint; /* @33 */
    uint8_t StreamEndPoint; /* @34 */
    uint8_t EventEndPoint; /* @35 */
    uint16_t idVendor; /* @36 */
    uint16_t idProduct; /* @38 */
    uint32_t nDeviceNumber; /* @40 */
    char chDeviceGUID[64]; /* @44 */
    char chVendorName[64]; /* @108 */
    char chModelName[64]; /* @172 */
    char chFamilyName[64]; /* @236 */
    char chDeviceVersion[64]; /* @300 */
    char chManufacturerName[64]; /* @364 */
    char chSerialNumber[64]; /* @428 */
    char chUserDefinedName[64]; /* @492 */
    uint32_t nbcdUSB; /* @556 */
    uint32_t nDeviceAddress; /* @560 */
    uint32_t nReserved[12]; /* @564 .. 612 */
} YV_USB3_DEVICE_INFO;

/* Six 64-byte texts run from @32 to @416 and 49 reserved words fill the rest up to @612, which
   keeps this layout the same size as the other transports'. */
typedef struct YV_CAMERALINK_DEVICE_INFO { /* @16 */
    uint32_t nReserved0[4]; /* @16 */
    char chPortID[64]; /* @32 */
    char chModelName[64]; /* @96 */
    char chFamilyName[64]; /* @160 */
    char chDeviceVersion[64]; /* @224 */
    char chManufacturerName[64]; /* @288 */
    char chSerialNumber[64]; /* @352 */
    uint32_t nReserved[49]; /* @416 .. 612 */
} YV_CAMERALINK_DEVICE_INFO;

/* The twelve reserved words push the first text to @64. The eight texts then end at @576, and nine
   more words reach @612. */
typedef struct YV_GENTL_DEVICE_INFO { /* @16 */
    uint32_t nReserved0[12]; /* @16 */
    char chDeviceID[64]; /* @64 */
    char chVendorName[64]; /* @128 */
    char chModelName[64]; /* @192 */
    char chTLType[64]; /* @256 "U3V", "GigEVision", otherwise CoaXPress */
    char chDisplayName[64]; /* @320 */
    char chUserDefinedName[64]; /* @384 */
    char chSerialNumber[64]; /* @448 */
    /* This field spans @512 to @576, so a 572-byte prefix copy carries only its first 60 bytes. */
    char chDeviceVersion[64]; /* @512 */
    uint32_t nReserved[9]; /* @576 .. 612 */
} YV_GENTL_DEVICE_INFO;

/* The device block: the transport code stands at @612 and again at @12, so that
 * both the full 616-byte copy and the 572-byte prefix copies see it. */
typedef struct YV_CC_DEVICE_INFO {
    uint16_t nMajorVer; /* @0 */
    uint16_t nMinorVer; /* @2 */
    /* To join the halves, widen this one to 64 bits before shifting it left by 32 and then OR in
       nMacAddrLow; shifting a 32-bit value by 32 is undefined in C and C++. */
    uint32_t nMacAddrHigh; /* @4 top 16 bits of the MAC */
    uint32_t nMacAddrLow; /* @8 */
    /* Code that fills a block has to set this and nTLayerType to the same value. If they differ, a
       reader of a prefix copy and a reader of the full block pick different members of the union.
       The two fields also differ in signedness. */
    uint32_t nTLayerTypeMirror; /* @12 same as nTLayerType */
    /* The transport code tells which member is valid; reading another one reinterprets the same
       596 bytes. */
    union {
        YV_GIGE_DEVICE_INFO stGigEInfo;
        YV_USB3_DEVICE_INFO stUsb3VInfo;
        YV_CAMERALINK_DEVICE_INFO stCamLInfo;
        YV_GENTL_DEVICE_INFO stGenTLInfo;
    } SpecialInfo; /* @16 */
    int32_t nTLayerType; /* @612 */
} YV_CC_DEVICE_INFO;

/* The list holds pointers, not records, so copying it does not copy the devices. Whoever needs a
   device after the next enumeration has to copy the YV_CC_DEVICE_INFO itself. */
typedef struct YV_DEVICE_LIST {
    uint32_t nDeviceNum;
    YV_CC_DEVICE_INFO* pDeviceInfo[YV_MAX_DEVICE_NUM];
} YV_DEVICE_LIST;

typedef struct YV_GENTL_IF_INFO {
    char chInterfaceID[64]; /* @0 */
    char chTLType[64]; /* @64 */
    char chDisplayName[64]; /* @128 */
    /* The field is signed because -1 stands for none and 0 is a usable index. A record that was
       merely zeroed therefore does not say "none". */
    int32_t nCtiIndex; /* @192 -1 = none */
    uint32_t nReserved[8]; /* @196 .. 228 */
} YV_GENTL_IF_INFO;

/* -------------------------------------------------------- node values */

typedef struct _YVCC_INTVALUE_EX_T {
    int64_t nCurValue; /* @0 */
    int64_t nMax; /* @8 */
    int64_t nMin; /* @16 */
    /* In GenICam a valid value is nMin plus a whole number of increments. With nMin 16 and nInc 8,
       the values 16, 24 and 32 fit and 20 does not. */
    int64_t nInc; /* @24 */
    uint32_t nReserved[16]; /* @32 .. 96 */
} _YVCC_INTVALUE_EX_T;

/* The 32-bit unsigned form cannot hold negative values or values above 4294967295; the Ex record
   can. The field order is the same but the offsets are not (nMax is at 4 here and at 8 there), so
   the two records are not interchangeable. */
typedef struct _YVCC_INTVALUE_T {
    uint32_t nCurValue;
    uint32_t nMax;
    uint32_t nMin;
    uint32_t nInc;
    uint32_t nReserved[4];
} _YVCC_INTVALUE_T;

typedef struct _YVCC_ENUMVALUE_T {
    /* The numeric value of the entry, not its position in nSupportValue. For a pixel format it
       would be a code such as 0x01080001. */
    uint32_t nCurValue; /* @0 */
    uint32_t nSupportedNum; /* @4 */
    /* Only the first nSupportedNum slots count, at most 64. With the header words and the reserve
       this gives 8 + 64 * 4 + 16 = 280 bytes. */
    uint32_t nSupportValue[YV_MAX_ENUM_ENTRIES]; /* @8 implemented and available entries, XML order */
    uint32_t nReserved[4]; /* @264 .. 280 */
} _YVCC_ENUMVALUE_T;

typedef struct _YVCC_FLOATVALUE_T {
    /* GenApi works with doubles, so single precision keeps about seven significant digits. Compare
       a value read back with a tolerance rather than for equality. */
    float fCurValue; /* @0 */
    float fMax; /* @4 */
    float fMin; /* @8 */
    uint32_t nReserved[4];
} _YVCC_FLOATVALUE_T;

typedef struct _YVCC_STRINGVALUE_T {
    /* The terminator takes one of the 256 bytes, which leaves 255 for text. */
    char chCurValue[256]; /* @0 NUL-terminated */
    int64_t nMaxLength; /* @256 */
    uint32_t nReserved[2]; /* @264 .. 272 */
} _YVCC_STRINGVALUE_T;

/* ----------------------------------------------------------- XML tree */

#define YV_MAX_NODE_NAME_LEN 128
#define YV_MAX_NODE_DESC_LEN 512
#define YV_MAX_SYMBOLIC_LEN 64

/* The name is stored in the record instead of being pointed to, so a node can be copied freely and
   handed to YV_XML_GetChildren or YV_XML_GetNodeFeature later. */
typedef struct YV_XML_NODE_T {
    YV_XML_InterfaceType enType;
    char strName[YV_MAX_NODE_NAME_LEN];
} YV_XML_NODE_T;

/* With a 4-byte enum each node takes 132 bytes, so the list takes 4 + 128 * 132 = 16900. A
   recursive tree walk that keeps one list per level on the stack uses that much at every level. */
typedef struct YV_XML_NODES_LIST {
    uint32_t nNodeNum;
    YV_XML_NODE_T stNodes[YV_MAX_XML_NODE_CHILDREN];
} YV_XML_NODES_LIST;

/* With 4-byte enums the record is a little over 5 KB, mostly the 64 by 64 table of entry names. It
   holds text copied at the time of the call and does not follow later changes in the camera. */
typedef struct YV_XML_FEATURE_T {
    YV_XML_InterfaceType enType;
    YV_XML_Visibility enVisibility;
    YV_XML_AccessMode enAccessMode;
    char strName[YV_MAX_NODE_NAME_LEN];
    char strDisplayName[YV_MAX_NODE_NAME_LEN];
    char strDescription[YV_MAX_NODE_DESC_LEN];
    /* An empty text can also be the real value of a string node, so look at enAccessMode to tell
       that case from an unreadable one. */
    char strValue[256]; /* current value as text ("" when unreadable) */
    /* Enumerations only: the offered entries and the current one. */
    uint32_t nSymbolicNum;
    char strCurrentSymbolic[YV_MAX_SYMBOLIC_LEN];
    /* Rows from 0 up to nSymbolicNum - 1 are in use. These are entry names, the form
       YV_CC_SetEnumValueByString takes; the numeric values come from YV_CC_GetEnumValue. */
    char strSymbolic[YV_MAX_ENUM_ENTRIES][YV_MAX_SYMBOLIC_LEN];
    uint32_t nReserved[4];
} YV_XML_FEATURE_T;

/* -------------------------------------------------------------- frames */

typedef struct YV_FRAME_OUT_INFO {
    uint16_t nWidth; /* @0 */
    uint16_t nHeight; /* @2 */
    /* May carry the HB flag or be YV_PIXEL_JPEG, in which case the buffer holds compressed data
       and cannot be indexed by row and column. */
    uint32_t enPixelType; /* @4 */
    uint32_t nFrameNum; /* @8 stream block id */
    /* The full stamp is this word times 2^32 plus the low word: high 1 and low 5 give 4294967301
       ticks. Turning ticks into seconds needs the device's tick frequency, unlike nHostTimeStamp,
       which is already in microseconds. */
    uint32_t nDevTimeStampHigh; /* @12 device time stamp (ticks) */
    uint32_t nDevTimeStampLow; /* @16 */
    /* Fills the gap from 20 to 24 so that the 64-bit host time is aligned without hidden padding. */
    uint32_t nReserved0; /* @20 */
    uint64_t nHostTimeStamp; /* @24 microseconds since the epoch */
    /* For compressed types the length does not follow from width, height and pixel size, so this
       field has to be used for the amount of data. */
    uint32_t nFrameLen; /* @32 bytes */
    /* From here to nChunkHeight the fields run parallel to YV_HB_EMBEDDED_INFO, each exactly 36
       bytes further on. Inserting or reordering a field in one record breaks that match with the
       other. */
    uint32_t nSecondCount; /* @36 */
    uint32_t nCycleCount; /* @40 */
    uint32_t nCycleOffset; /* @44 */
    float fGain; /* @48 */
    float fExposureTime; /* @52 */
    uint32_t nAverageBrightness; /* @56 */
    uint32_t nRed; /* @60 */
    uint32_t nGreen; /* @64 */
    uint32_t nBlue; /* @68 */
    uint32_t nFrameCounter; /* @72 */
    uint32_t nTriggerIndex; /* @76 */
    uint32_t nInput; /* @80 */
    uint32_t nOutput; /* @84 */
    uint16_t nOffsetX; /* @88 */
    uint16_t nOffsetY; /* @90 */
    uint16_t nChunkWidth; /* @92 */
    uint16_t nChunkHeight; /* @94 */
    uint32_t nLostPacket; /* @96 */
    /* 100 + 39 * 4 = 256. The frame record depends on this total, because its own reserve starts
       right after it at 8 + 256 = 264. */
    uint32_t nReserved[39]; /* @100 .. 256 */
} YV_FRAME_OUT_INFO;

typedef struct YV_FRAME_OUT {
    /* Copy the pixels out before freeing if they are needed longer; copying this record copies
       only the pointer. */
    unsigned char* pBufAddr; /* @0 SDK memory until YV_CC_FreeImageBuffer */
    YV_FRAME_OUT_INFO stFrameInfo; /* @8 */
    /* Pass the record back to YV_CC_FreeImageBuffer with these words unchanged. Clearing or
       rebuilding the record in between loses what the layer stored here. */
    uint32_t nReserved[16]; /* @264 .. 328; the layer's bookkeeping */
} YV_FRAME_OUT;

/* Embedded block of an HB frame, in the frame-information order. */
typedef struct YV_HB_EMBEDDED_INFO {
    /* Offset 0 here matches @36 of YV_FRAME_OUT_INFO, and the distance of 36 holds to the end:
       fGain is 12 and 48, nOffsetX is 52 and 88. */
    uint32_t nSecondCount; /* @0 */
    uint32_t nCycleCount; /* @4 */
    uint32_t nCycleOffset; /* @8 */
    float fGain; /* @12 */
    float fExposureTime; /* @16 */
    uint32_t nAverageBrightness; /* @20 */
    uint32_t nRed; /* @24 */
    uint32_t nGreen; /* @28 */
    uint32_t nBlue; /* @32 */
    uint32_t nFrameCounter; /* @36 */
    uint32_t nTriggerIndex; /* @40 */
    uint32_t nInput; /* @44 */
    uint32_t nOutput; /* @48 */
    uint16_t nOffsetX; /* @52 */
    uint16_t nOffsetY; /* @54 */
    /* By position this pairs with nChunkWidth (56 + 36 = 92), not with nWidth at the head of the
       frame information. */
    uint16_t nWidth; /* @56 */
    uint16_t nHeight; /* @58 */
} YV_HB_EMBEDDED_INFO;

typedef struct YV_CC_HB_DECODE_PARAM {
    const unsigned char* pSrcBuf; /* in */
    uint32_t nSrcLen; /* in */
    unsigned char* pDstBuf; /* in */
    uint32_t nDstBufSize; /* in: capacity */
    /* When the buffer is too small, the caller can allocate this many bytes, set nDstBufSize to
       match and decode again, without having to guess the size. */
    uint32_t nDstBufLen; /* out: decoded length, also when the capacity is short */
    /* This type and the two sizes below describe the contents of pDstBuf. Later steps such as
       YV_CC_ConvertPixelType need these values, not the compressed type of the original frame. */
    uint32_t enDstPixelType; /* out */
    uint32_t nWidth; /* out */
    uint32_t nHeight; /* out */
    YV_HB_EMBEDDED_INFO stEmbeddedInfo; /* out */
    uint32_t nReserved[8];
} YV_CC_HB_DECODE_PARAM;

typedef struct YV_CC_PIXEL_CONVERT_PARAM {
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t enSrcPixelType;
    const unsigned char* pSrcData;
    uint32_t nSrcDataLen;
    /* The choice sets the space needed. Without row padding, a 640 by 480 image takes 307200 bytes
       as Mono8 and three times that, 921600, as RGB8Packed. */
    uint32_t enDstPixelType; /* YV_PIXEL_Mono8 or YV_PIXEL_RGB8Packed */
    unsigned char* pDstBuffer;
    uint32_t nDstBufferSize; /* in */
    uint32_t nDstLen; /* out */
    uint32_t nReserved[4];
} YV_CC_PIXEL_CONVERT_PARAM;

typedef struct YV_CC_ROTATE_IMAGE_PARAM {
    uint32_t enPixelType;
    /* The call overwrites both sizes: 640 by 480 turned by 90 or 270 degrees comes back as 480 by
       640. Set them again before reusing the record for another source image. */
    uint32_t nWidth; /* in/out */
    uint32_t nHeight; /* in/out */
    const unsigned char* pSrcData;
    uint32_t nSrcDataLen;
    unsigned char* pDstBuf;
    uint32_t nDstBufSize; /* in */
    uint32_t nDstBufLen; /* out */
    uint32_t enRotationAngle; /* YV_IMAGE_ROTATE_* */
    uint32_t nReserved[4];
} YV_CC_ROTATE_IMAGE_PARAM;

/* ---------------------------------------------------------- statistics */

#define YV_MATCH_TYPE_NET_DETECT 1u
#define YV_MATCH_TYPE_USB_DETECT 2u

/* A tagged pointer: nType says whether pInfo refers to the network or the USB record. Test it
   before casting, since both are 40 bytes long and the size cannot tell them apart. */
typedef struct _YV_ALL_MATCH_INFO_ {
    uint32_t nType; /* @0 */
    void* pInfo; /* @8 */
    uint32_t nInfoSize; /* @16 always 40 */
} _YV_ALL_MATCH_INFO_;

typedef struct YV_MATCH_INFO_NET_DETECT { /* 40 B */
    int64_t nReceiveDataSize; /* @0 bytes */
    int64_t nLostPacketCount; /* @8 */
    uint32_t nLostFrameCount; /* @16 */
    /* Brings the next 64-bit counter to offset 24 explicitly, so that no compiler-inserted padding
       is involved. */
    uint32_t nReserved0; /* @20 */
    int64_t nRequestResendPacketCount; /* @24 */
    int64_t nResendPacketCount; /* @32 */
} YV_MATCH_INFO_NET_DETECT;

typedef struct YV_MATCH_INFO_USB_DETECT { /* 40 B */
    int64_t nReceiveDataSize; /* @0 */
    uint32_t nReceivedFrameCount; /* @8 */
    uint32_t nErrorFrameCount; /* @12 */
    /* Pads 16 + 6 * 4 to 40 bytes, the size of the network record, which is what lets nInfoSize be
       the same for both. */
    uint32_t nReserved[6]; /* @16 .. 40 */
} YV_MATCH_INFO_USB_DETECT;

/* --------------------------------------------------- GigE transport */

typedef struct _YV_TRANSMISSION_TYPE_T {
    /* The unicast constant is 0, so a zeroed record selects plain unicast. */
    uint32_t enTransmissionType; /* @0 YV_GIGE_TRANSTYPE_* */
    uint32_t nDestIp; /* @4 */
    uint16_t nDestPort; /* @8 */
    /* Fills the half word after the port so that the reserve starts at 12; 12 + 32 * 4 gives the
       asserted 140 bytes. */
    uint16_t nReserved0;
    uint32_t nReserved[32]; /* @12 .. 140 */
} _YV_TRANSMISSION_TYPE_T;

typedef struct YV_ACTION_CMD_INFO {
    uint32_t nDeviceKey; /* @0 */
    uint32_t nGroupKey; /* @4 */
    /* In GigE Vision a device acts when both keys match its own and this mask shares at least one
       set bit with the device's mask. Mask 0x05 against a device mask of 0x04 gives 0x04, so it
       acts; against 0x02 it gives 0, so it does not. */
    uint32_t nGroupMask; /* @8 */
    /* Decides whether nActionTime is used to schedule the action. As a fourth 32-bit word it also
       places that 64-bit field at 16. */
    uint32_t bActionTimeEnable; /* @12 */
    int64_t nActionTime; /* @16 */
    const char* pBroadcastAddress; /* @24 dotted destination */
    /* With 0 the devices are not asked to answer, so there are no acknowledgements to build a
       result list from. */
    uint32_t nTimeOut; /* @32 ms; 0 = no acknowledgement */
    uint32_t bSpecialNetEnable; /* @36 1 = one card only */
    /* Taken into account together with bSpecialNetEnable; filling in the address alone does not
       select a card. */
    uint32_t nSpecialNetIP; /* @40 */
    uint32_t nReserved[15]; /* @44 .. 104 */
} YV_ACTION_CMD_INFO;

typedef struct YV_ACTION_CMD_RESULT {
    char strDeviceAddress[16]; /* @0 */
    int32_t nStatus; /* @16 0 = OK */
    uint32_t nReserved[4]; /* @20 .. 36 */
} YV_ACTION_CMD_RESULT;

/* The caller must not free pResults. Each device reports its own nStatus, so the entries have to
   be checked one by one, not just the return value of the call. */
typedef struct YV_ACTION_CMD_RESULT_LIST {
    uint32_t nNumResults; /* @0 */
    YV_ACTION_CMD_RESULT* pResults; /* @8 the SDK's memory */
} YV_ACTION_CMD_RESULT_LIST;

/* ------------------------------------------------ files and firmware */

typedef struct YV_CC_FILE_ACCESS {
    /* The source of a write and the destination of a read. The text is in the local 8-bit
       encoding, so a UTF-8 path with other than ASCII characters needs converting first. */
    const char* pUserFileName; /* @0 local path, local 8-bit */
    const char* pDevFileName; /* @8 FileSelector entry name */
    uint32_t nReserved[32];
} YV_CC_FILE_ACCESS;

/* Both counts are 64-bit, which leaves room to multiply by 100 before dividing for a percentage.
   Test nTotal for 0 before that division. */
typedef struct YV_CC_FILE_ACCESS_PROGRESS {
    int64_t nCompleted; /* @0 */
    int64_t nTotal; /* @8 */
    uint32_t nReserved[8];
} YV_CC_FILE_ACCESS_PROGRESS;

typedef struct YV_CC_BOARD_DEVICE_TYPE { /* 32 B */
    uint32_t nBoardDeviceType;
    uint32_t nReserved[7];
} YV_CC_BOARD_DEVICE_TYPE;

/* ------------------------------------------------------------- events */

typedef struct YV_EVENT_INFO {
    char EventName[128]; /* @0 UTF-8 */
    uint16_t nEventID; /* @128 */
    uint16_t nStreamChannel; /* @130 */
    uint32_t nBlockIdHigh; /* @132 */
    uint32_t nBlockIdLow; /* @136 */
    uint32_t nTimestampHigh; /* @140 */
    uint32_t nTimestampLow; /* @144 */
    /* The words before it end at 148, so this one brings pEventData to 152, a multiple of 8. */
    uint32_t nReserved0; /* @148 */
    /* Raw bytes with their length in nEventDataSize; do not treat them as a terminated string. */
    void* pEventData; /* @152 */
    uint32_t nEventDataSize; /* @160 */
    uint32_t nReserved[15]; /* @164 .. 224 */
} YV_EVENT_INFO;

/* pUser is the pointer given at registration, handed back unchanged. Its object has to outlive the
   registration, and state shared with other threads needs locking because the call arrives on a
   thread of the layer. */
typedef void (*YV_ExceptionCallBack)(unsigned int nMsgType, void* pUser);
typedef void (*YV_EventCallBack)(YV_EVENT_INFO* pEventInfo, void* pUser);

/* ---------------------------------------------------------- functions */

/* Enumeration. Records stay valid until the next call. */
int YV_CC_EnumDevices(unsigned int nTLayerType, YV_DEVICE_LIST* pstDevList);
/* Returns a truth value, not a status: true is the good case, while YV_OK is 0. The answer holds
   for the moment of the call only, so the open can still fail if another controller takes the
   device in between. */
bool YV_CC_IsDeviceAccessible(const YV_CC_DEVICE_INFO* pstDevInfo, unsigned int nAccessMode);

/* The built-in virtual camera is listed unless turned off here or by
 * TQLV_VIRTUAL_CAMERA=0 in the environment. */
void YV_CC_SetVirtualCameraEnabled(bool bEnable);
bool YV_CC_IsVirtualCameraEnabled(void);

/* Handles. */
int YV_CC_CreateHandle(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo);
/* The creating calls take the address of the handle variable, the others its value. Since void**
   converts to void* without a cast, passing the address by mistake to another call compiles
   without an error. */
int YV_CC_CreateHandleWithoutLog(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo);
int YV_CC_CreateHandleByGenTL(void** handle, const YV_CC_DEVICE_INFO* pstDevInfo);
/* Teardown mirrors setup: create, open, start, then stop, close and destroy. Clear the caller's
   variable afterwards, as the call receives only a copy of the handle and cannot reset it. */
int YV_CC_DestroyHandle(void* handle);
int YV_CC_OpenDevice(void* handle, unsigned int nAccessMode, unsigned int nSwitchoverKey);
int YV_CC_OpenDeviceForUpgrade(void* handle, unsigned int nAccessMode, unsigned int nSwitchoverKey);
int YV_CC_CloseDevice(void* handle);

/* GenICam XML and nodes. */
int YV_XML_GetGenICamXML(void* handle, unsigned char* pData, unsigned int nDataSize, unsigned int* pnDataLen);
int YV_XML_GetNodeAccessMode(void* handle, const char* strName, YV_XML_AccessMode* penAccessMode);
int YV_XML_GetNodeInterfaceType(void* handle, const char* strName, YV_XML_InterfaceType* penInterfaceType);
int YV_XML_GetRootNode(void* handle, YV_XML_NODE_T* pstNode);
/* Start from the node YV_XML_GetRootNode fills in, then pass each returned child back in to go one
   level deeper. One result holds at most 128 children. */
int YV_XML_GetChildren(void* handle, const YV_XML_NODE_T* pstNode, YV_XML_NODES_LIST* pstNodesList);
int YV_XML_GetNodeFeature(void* handle, const YV_XML_NODE_T* pstNode, YV_XML_FEATURE_T* pstFeature);

int YV_CC_GetIntValueEx(void* handle, const char* strKey, _YVCC_INTVALUE_EX_T* pIntValue);
int YV_CC_SetIntValueEx(void* handle, const char* strKey, int64_t nValue);
int YV_CC_GetIntValue(void* handle, const char* strKey, _YVCC_INTVALUE_T* pIntValue);
/* The argument is unsigned, so -1 arrives as 4294967295. Negative or larger values need
   YV_CC_SetIntValueEx. */
int YV_CC_SetIntValue(void* handle, const char* strKey, unsigned int nValue);
int YV_CC_GetEnumValue(void* handle, const char* strKey, _YVCC_ENUMVALUE_T* pEnumValue);
int YV_CC_SetEnumValue(void* handle, const char* strKey, unsigned int nValue);
/* Takes the entry's symbolic name, where YV_CC_SetEnumValue takes its number. */
int YV_CC_SetEnumValueByString(void* handle, const char* strKey, const char* strValue);
int YV_CC_GetFloatValue(void* handle, const char* strKey, _YVCC_FLOATVALUE_T* pFloatValue);
int YV_CC_SetFloatValue(void* handle, const char* strKey, float fValue);
int YV_CC_GetBoolValue(void* handle, const char* strKey, bool* pbValue);
int YV_CC_SetBoolValue(void* handle, const char* strKey, bool bValue);
int YV_CC_GetStringValue(void* handle, const char* strKey, _YVCC_STRINGVALUE_T* pStringValue);
int YV_CC_SetStringValue(void* handle, const char* strKey, const char* strValue);
int YV_CC_SetCommandValue(void* handle, const char* strKey);
/* GenApi may keep register values cached. After invalidation the next read goes to the device,
   which matters when the camera has changed a value on its own. */
int YV_CC_InvalidateNodes(void* handle);

/* Acquisition. StartGrabbing/StopGrabbing also run AcquisitionStart/Stop; the
 * Ex forms only arm and disarm the stream. */
int YV_CC_StartGrabbing(void* handle);
int YV_CC_StopGrabbing(void* handle);
/* After this call the camera still has to be told to send, by running the AcquisitionStart command
   through YV_CC_SetCommandValue. Arming first means the stream is ready before the first frame
   comes. Use the matching Ex form to stop, with AcquisitionStop issued separately. */
int YV_CC_StartGrabbingEx(void* handle, unsigned int nReserved);
int YV_CC_StopGrabbingEx(void* handle, unsigned int nReserved);
int YV_CC_SetImageNodeNum(void* handle, unsigned int nNum);
int YV_CC_SetThrowAbnormalImage(void* handle, bool bThrow);
/* Pair each successful call with one YV_CC_FreeImageBuffer, on error paths of the caller as well,
   because the buffer stays taken until then. */
int YV_CC_GetImageBuffer(void* handle, YV_FRAME_OUT* pstFrame, unsigned int nMsec);
int YV_CC_FreeImageBuffer(void* handle, YV_FRAME_OUT* pstFrame); /* zeroed or freed record: no-op */
int YV_CC_ClearImageBuffer(void* handle);
/* For HB frames this step comes before conversion or rotation, which work on plain pixels. */
int YV_CC_HB_Decode(void* handle, YV_CC_HB_DECODE_PARAM* pstDecodeParam);
int YV_CC_ConvertPixelType(void* handle, YV_CC_PIXEL_CONVERT_PARAM* pstCvtParam);
int YV_CC_RotateImage(void* handle, YV_CC_ROTATE_IMAGE_PARAM* pstRotateParam);
/* Success is a positive number here, so a comparison with YV_OK would take every valid size for a
   failure. To apply the result, the caller has to write the packet size node itself. */
int YV_CC_GetOptimalPacketSize(void* handle); /* a size > 0 or a code; never writes the camera */
bool YV_CC_IsDriverWorking(void* handle);

int YV_CC_GetAllMatchInfo(void* handle, _YV_ALL_MATCH_INFO_* pstInfo);

/* Memory (device byte order) and the feature bag (text). */
int YV_CC_ReadMemory(void* handle, void* pBuffer, int64_t nAddress, int64_t nLength);
/* The buffer is not converted from host order. GigE Vision registers are big-endian, so a 32-bit
   value of 1 has to be passed as the bytes 00 00 00 01. */
int YV_CC_WriteMemory(void* handle, const void* pBuffer, int64_t nAddress, int64_t nLength);
int YV_CC_FeatureSave(void* handle, const char* strFileName);
int YV_CC_FeatureLoad(void* handle, const char* strFileName);

/* Device file access: Read copies device -> local, Write local -> device. */
int YV_CC_FileAccessRead(void* handle, YV_CC_FILE_ACCESS* pstFileAccess);
int YV_CC_FileAccessWrite(void* handle, YV_CC_FILE_ACCESS* pstFileAccess);
int YV_CC_GetFileAccessProgress(void* handle, YV_CC_FILE_ACCESS_PROGRESS* pstProgress);

/* Callbacks run on the layer's threads; (NULL, NULL) unregisters. */
int YV_CC_RegisterExceptionCallBack(void* handle, YV_ExceptionCallBack cbException, void* pUser);
int YV_CC_RegisterAllEventCallBack(void* handle, YV_EventCallBack cbEvent, void* pUser);

/* GigE Vision. ForceIpEx and SetIpConfig work on unopened handles. */
int YV_GIGE_ForceIpEx(void* handle, unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay);
/* Expects one of the YV_IP_CFG_* values, not a YV_IP_CURRENT_* bit. */
int YV_GIGE_SetIpConfig(void* handle, unsigned int nType);
int YV_GIGE_GetGvcpTimeout(void* handle, unsigned int* pnMillisec);
int YV_GIGE_SetGvcpTimeout(void* handle, unsigned int nMillisec);
int YV_GIGE_GetRetryGvcpTimes(void* handle, unsigned int* pnRetryGvcpTimes);
int YV_GIGE_SetRetryGvcpTimes(void* handle, unsigned int nRetryGvcpTimes);
int YV_GIGE_GetGvspTimeout(void* handle, unsigned int* pnMillisec);
int YV_GIGE_SetGvspTimeout(void* handle, unsigned int nMillisec);
int YV_GIGE_SetResend(void* handle, unsigned int bEnable, unsigned int nMaxResendPercent, unsigned int nResendTimeout);
int YV_GIGE_SetTransmissionType(void* handle, _YV_TRANSMISSION_TYPE_T* pstTransmissionType);
/* Differs from the other calls in taking no handle and in returning unsigned int. A test for a
   value below zero is never true here; compare with YV_OK or cast the result to int first. */
unsigned int YV_GIGE_IssueActionCommand(
    YV_ACTION_CMD_INFO* pstActionCmdInfo, YV_ACTION_CMD_RESULT_LIST* pstActionCmdResults);

/* USB3 Vision. */
int YV_USB_GetTransferSize(void* handle, unsigned int* pnTransferSize);
int YV_USB_SetTransferSize(void* handle, unsigned int nTransferSize);
int YV_USB_GetTransferWays(void* handle, unsigned int* pnTransferWays);
int YV_USB_SetTransferWays(void* handle, unsigned int nTransferWays);

/* Camera Link. */
int YV_CAML_GetSupportBauderates(void* handle, unsigned int* pnBaudrateAblity);
int YV_CAML_GetDeviceBauderate(void* handle, unsigned int* pnCurrentBaudrate);
/* Takes a flag, not the rate in figures: 115200 baud is passed as YV_CAML_BAUDRATE_115200, which
   is 0x10. */
int YV_CAML_SetDeviceBauderate(void* handle, unsigned int nBaudrate);

/* Firmware and board. ReadDebugInfo returns the block length (36) or a code. */
int YV_CC_GetBoardDeviceType(void* handle, YV_CC_BOARD_DEVICE_TYPE* pstBoardType);
/* A successful read returns 36, not 0, so test for a negative value to find failures. The buffer
   needs room for YV_DEBUG_INFO_BOARD_LEN bytes. */
int YV_CC_ReadDebugInfo(void* handle, unsigned int nType, void* pBuffer, unsigned int nBufferSize);
int YV_CC_LocalUpgrade(void* handle, const char* strFilePath);
int YV_CC_GetUpgradeProcess(void* handle, unsigned int* pnProcess);
/* Whether the listed device takes firmware at all; asks nothing of the device. */
bool YV_CC_IsUpgradeSupported(const YV_CC_DEVICE_INFO* pstDevInfo);

#ifdef __cplusplus
}
#endif

/* ------------------------------------------------ layout guarantees */

#ifdef __cplusplus
#define YV_STATIC_ASSERT(c, m) static_assert(c, m)
#else
/* The C keyword needs C11 and the C++ one C++11, so including this header sets a minimum language
   level. The macro is undefined again at the end to keep it out of the including code. */
#define YV_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* 16 bytes of header, 596 for the union and 4 for the transport code make 616. */
YV_STATIC_ASSERT(sizeof(YV_CC_DEVICE_INFO) == 616, "device block size");
YV_STATIC_ASSERT(offsetof(YV_CC_DEVICE_INFO, nMacAddrHigh) == 4, "MAC high");
YV_STATIC_ASSERT(offsetof(YV_CC_DEVICE_INFO, nMacAddrLow) == 8, "MAC low");
YV_STATIC_ASSERT(offsetof(YV_CC_DEVICE_INFO, nTLayerTypeMirror) == 12, "transport mirror");
YV_STATIC_ASSERT(offsetof(YV_CC_DEVICE_INFO, nTLayerType) == 612, "transport");
YV_STATIC_ASSERT(offsetof(YV_CC_DEVICE_INFO, SpecialInfo) == 16, "special info");
/* The header's @ offsets count from the start of the device block, while offsetof counts from the
   start of the transport record, which begins at 16. Here 36 - 16 = 20: two words plus three
   reserved ones. */
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, nCurrentIpCfg) == 36 - 16, "GigE IP config");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, nCurrentIp) == 40 - 16, "GigE IP");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, nCurrentSubNetMask) == 44 - 16, "GigE mask");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, nDefultGateWay) == 48 - 16, "GigE gateway");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, chManufacturerName) == 52 - 16, "GigE manufacturer");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, chModelName) == 84 - 16, "GigE model");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, chDeviceVersion) == 116 - 16, "GigE version");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, chSerialNumber) == 196 - 16, "GigE serial");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, chUserDefinedName) == 212 - 16, "GigE user name");
YV_STATIC_ASSERT(offsetof(YV_GIGE_DEVICE_INFO, nNetExport) == 228 - 16, "GigE adapter IP");
/* 616 - 16 - 4 = 596. The union is as large as its largest member, so one transport record growing
   past this would push nTLayerType away from 612 for all of them. */
YV_STATIC_ASSERT(sizeof(YV_GIGE_DEVICE_INFO) == 596, "GigE info size");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, CrtlInEndPoint) == 32 - 16, "U3V byte 32");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chDeviceGUID) == 44 - 16, "U3V GUID");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chModelName) == 172 - 16, "U3V model");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chDeviceVersion) == 300 - 16, "U3V version");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chManufacturerName) == 364 - 16, "U3V manufacturer");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chSerialNumber) == 428 - 16, "U3V serial");
YV_STATIC_ASSERT(offsetof(YV_USB3_DEVICE_INFO, chUserDefinedName) == 492 - 16, "U3V user name");
YV_STATIC_ASSERT(sizeof(YV_USB3_DEVICE_INFO) == 596, "U3V info size");
YV_STATIC_ASSERT(offsetof(YV_CAMERALINK_DEVICE_INFO, chPortID) == 32 - 16, "CL port");
YV_STATIC_ASSERT(offsetof(YV_CAMERALINK_DEVICE_INFO, chModelName) == 96 - 16, "CL model");
YV_STATIC_ASSERT(offsetof(YV_CAMERALINK_DEVICE_INFO, chDeviceVersion) == 224 - 16, "CL version");
YV_STATIC_ASSERT(offsetof(YV_CAMERALINK_DEVICE_INFO, chManufacturerName) == 288 - 16, "CL manufacturer");
YV_STATIC_ASSERT(offsetof(YV_CAMERALINK_DEVICE_INFO, chSerialNumber) == 352 - 16, "CL serial");
YV_STATIC_ASSERT(sizeof(YV_CAMERALINK_DEVICE_INFO) == 596, "CL info size");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chDeviceID) == 64 - 16, "GenTL id");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chVendorName) == 128 - 16, "GenTL manufacturer");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chModelName) == 192 - 16, "GenTL model");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chTLType) == 256 - 16, "GenTL TL name");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chDisplayName) == 320 - 16, "GenTL display name");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chUserDefinedName) == 384 - 16, "GenTL user name");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chSerialNumber) == 448 - 16, "GenTL serial");
YV_STATIC_ASSERT(offsetof(YV_GENTL_DEVICE_INFO, chDeviceVersion) == 512 - 16, "GenTL version");
YV_STATIC_ASSERT(sizeof(YV_GENTL_DEVICE_INFO) == 596, "GenTL info size");
YV_STATIC_ASSERT(sizeof(YV_GENTL_IF_INFO) == 228, "GenTL interface size");
YV_STATIC_ASSERT(offsetof(YV_GENTL_IF_INFO, chDisplayName) == 128, "GenTL interface name");
YV_STATIC_ASSERT(offsetof(YV_GENTL_IF_INFO, nCtiIndex) == 192, "GenTL interface index");

YV_STATIC_ASSERT(sizeof(_YVCC_INTVALUE_EX_T) == 96, "int record");
YV_STATIC_ASSERT(offsetof(_YVCC_INTVALUE_EX_T, nInc) == 24, "int increment");
YV_STATIC_ASSERT(sizeof(_YVCC_ENUMVALUE_T) == 280, "enum record");
YV_STATIC_ASSERT(offsetof(_YVCC_ENUMVALUE_T, nSupportValue) == 8, "enum values");
YV_STATIC_ASSERT(offsetof(_YVCC_FLOATVALUE_T, fMin) == 8, "float min");
YV_STATIC_ASSERT(sizeof(_YVCC_STRINGVALUE_T) == 272, "string record");
YV_STATIC_ASSERT(offsetof(_YVCC_STRINGVALUE_T, nMaxLength) == 256, "string max length");

YV_STATIC_ASSERT(sizeof(YV_FRAME_OUT_INFO) == 256, "frame info size");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, enPixelType) == 4, "frame pixel type");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nHostTimeStamp) == 24, "frame host time");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nFrameLen) == 32, "frame length");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, fGain) == 48, "frame gain");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nAverageBrightness) == 56, "frame brightness");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nFrameCounter) == 72, "frame counter");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nInput) == 80, "frame line in");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nOffsetX) == 88, "frame ROI");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT_INFO, nChunkWidth) == 92, "frame chunk size");
/* 8 for the pointer slot, 256 for the frame information and 64 for the reserve. */
YV_STATIC_ASSERT(sizeof(YV_FRAME_OUT) == 328, "frame record size");
YV_STATIC_ASSERT(offsetof(YV_FRAME_OUT, stFrameInfo) == 8, "frame info offset");
/* Thirteen 4-byte fields and four 2-byte ones give 52 + 8 = 60, which shows that no padding has
   crept in. */
YV_STATIC_ASSERT(sizeof(YV_HB_EMBEDDED_INFO) == 60, "embedded block");
YV_STATIC_ASSERT(offsetof(YV_HB_EMBEDDED_INFO, nOffsetX) == 52, "embedded ROI");

/* Holds only with 8-byte pointers: the 4-byte type is followed by 4 bytes of padding. With 4-byte
   pointers pInfo would stand at 4, and the build stops here instead of producing records that
   callers misread. */
YV_STATIC_ASSERT(offsetof(_YV_ALL_MATCH_INFO_, pInfo) == 8, "stats block");
YV_STATIC_ASSERT(offsetof(_YV_ALL_MATCH_INFO_, nInfoSize) == 16, "stats size");
YV_STATIC_ASSERT(sizeof(YV_MATCH_INFO_NET_DETECT) == 40, "GigE stats");
YV_STATIC_ASSERT(offsetof(YV_MATCH_INFO_NET_DETECT, nLostFrameCount) == 16, "GigE stats errors");
YV_STATIC_ASSERT(offsetof(YV_MATCH_INFO_NET_DETECT, nResendPacketCount) == 32, "GigE stats resent");
YV_STATIC_ASSERT(sizeof(YV_MATCH_INFO_USB_DETECT) == 40, "U3V stats");
YV_STATIC_ASSERT(offsetof(YV_MATCH_INFO_USB_DETECT, nErrorFrameCount) == 12, "U3V stats errors");

YV_STATIC_ASSERT(sizeof(_YV_TRANSMISSION_TYPE_T) == 140, "transmission record");
YV_STATIC_ASSERT(offsetof(_YV_TRANSMISSION_TYPE_T, nDestPort) == 8, "transmission port");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_INFO, nActionTime) == 16, "action time");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_INFO, pBroadcastAddress) == 24, "action address");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_INFO, nTimeOut) == 32, "action timeout");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_INFO, nSpecialNetIP) == 40, "action card");
/* This is also the step from one element of pResults to the next, so a caller that indexes by
   bytes finds result i at i * 36. */
YV_STATIC_ASSERT(sizeof(YV_ACTION_CMD_RESULT) == 36, "action result");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_RESULT, nStatus) == 16, "action status");
YV_STATIC_ASSERT(offsetof(YV_ACTION_CMD_RESULT_LIST, pResults) == 8, "action results");

YV_STATIC_ASSERT(offsetof(YV_CC_FILE_ACCESS, pDevFileName) == 8, "file access record");
YV_STATIC_ASSERT(offsetof(YV_CC_FILE_ACCESS_PROGRESS, nTotal) == 8, "file progress");
YV_STATIC_ASSERT(sizeof(YV_CC_BOARD_DEVICE_TYPE) == 32, "board record");

YV_STATIC_ASSERT(offsetof(YV_EVENT_INFO, nEventID) == 128, "event id");
YV_STATIC_ASSERT(offsetof(YV_EVENT_INFO, nStreamChannel) == 130, "event channel");
YV_STATIC_ASSERT(offsetof(YV_EVENT_INFO, nTimestampHigh) == 140, "event time high");
/* The low word follows the high one, so the pair cannot be read as one 64-bit integer on a
   little-endian host; it has to be combined by shifting. */
YV_STATIC_ASSERT(offsetof(YV_EVENT_INFO, nTimestampLow) == 144, "event time low");

#undef YV_STATIC_ASSERT

#endif /* YVCAMERACONTROL_H */
