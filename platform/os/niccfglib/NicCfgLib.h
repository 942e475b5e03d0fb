#pragma once
// The NIC configuration library's USB tree: the records its callers read, packed and
// at fixed offsets (64-bit build). Every buffer the library allocates keeps its length
// in the 8 bytes before it (nicCfgBlockLength).

#include <cstddef>
#include <cstdint>

#if defined(NICCFGLIB_BUILD)
#define NICCFG_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define NICCFG_EXPORT extern "C"
#endif

enum UsbRecordKind : int32_t { UsbKindController = 0, UsbKindRootHub = 1, UsbKindHub = 2, UsbKindDevice = 3 };

#pragma pack(push, 1)
struct UsbTreeLink;

struct UsbTreeItem {
    UsbTreeItem* parent; // 0
    const char16_t* name; // 8: NUL-terminated UTF-16
    void* record; // 16: starts with a UsbRecordKind
    UsbTreeLink* children; // 24
};

struct UsbTreeLink {
    UsbTreeItem* child; // 0
    UsbTreeLink* next; // 8
};

struct UsbControllerRecord {
    int32_t kind; // 0
    uint32_t reserved4;
    uint64_t reserved8;
    uint64_t reserved16;
    const char16_t* driverKey; // 24
    uint32_t vendorId; // 32
    uint32_t deviceId; // 36
    uint32_t subsystemId; // 40
    uint32_t revision; // 44
};

struct UsbRootHubRecord {
    int32_t kind; // 0
    uint32_t reserved4;
    uint8_t* nodeInformation; // 8: USB_NODE_INFORMATION
    const char16_t* hubName; // 16
    uint8_t* capabilities; // 24: USB_HUB_CAPABILITIES
    uint8_t* capabilitiesEx; // 32: USB_HUB_CAPABILITIES_EX
};

struct UsbStringNode;

struct UsbHubRecord {
    UsbRootHubRecord hub; // 0..39
    uint8_t* connection; // 40: USB_NODE_CONNECTION_INFORMATION_EX
    uint8_t* configuration; // 48: USB_DESCRIPTOR_REQUEST and the descriptor set
    UsbStringNode* strings; // 56
};

struct UsbDeviceRecord {
    int32_t kind; // 0
    uint32_t reserved4;
    uint8_t* connection; // 8
    uint8_t* configuration; // 16
    UsbStringNode* strings; // 24
};

struct UsbStringNode {
    UsbStringNode* next; // 0
    uint8_t index; // 8
    uint8_t reserved9;
    uint16_t languageId; // 10
    uint8_t bLength; // 12
    uint8_t bDescriptorType; // 13
    char16_t string[1]; // 14: NUL-terminated
};
#pragma pack(pop)

static_assert(
    offsetof(UsbTreeItem, name) == 8 && offsetof(UsbTreeItem, record) == 16 && offsetof(UsbTreeItem, children) == 24,
    "tree item layout");
static_assert(offsetof(UsbTreeLink, next) == 8, "tree link layout");
static_assert(offsetof(UsbControllerRecord, driverKey) == 24 && offsetof(UsbControllerRecord, vendorId) == 32
        && offsetof(UsbControllerRecord, revision) == 44,
    "controller record layout");
static_assert(offsetof(UsbRootHubRecord, nodeInformation) == 8 && offsetof(UsbRootHubRecord, hubName) == 16
        && offsetof(UsbRootHubRecord, capabilitiesEx) == 32,
    "root hub record layout");
static_assert(offsetof(UsbHubRecord, connection) == 40 && offsetof(UsbHubRecord, strings) == 56, "hub record layout");
static_assert(
    offsetof(UsbDeviceRecord, connection) == 8 && offsetof(UsbDeviceRecord, strings) == 24, "device record layout");
static_assert(offsetof(UsbStringNode, index) == 8 && offsetof(UsbStringNode, languageId) == 10
        && offsetof(UsbStringNode, bLength) == 12 && offsetof(UsbStringNode, string) == 14,
    "string node layout");

// The Windows records' sizes and offsets as the callers read them.
const int kNodeInformationSize = 76; // node type, then the hub information
const int kHubDescriptorOffset = 4;
const int kHubBusPoweredOffset = 4 + 71;
const int kConnectionHeadSize = 35; // then 11 bytes a pipe
const int kPipeInfoSize = 11;
const int kDescriptorRequestHead = 12;

NICCFG_EXPORT void* CreateRootItem();
NICCFG_EXPORT int GenneraUSBControllerInfo(void* root, bool refresh);
NICCFG_EXPORT void DestroyRootItem(void* root);
// The length of a buffer the library allocated.
NICCFG_EXPORT uint64_t nicCfgBlockLength(const void* block);
