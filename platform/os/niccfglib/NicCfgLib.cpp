// The NIC configuration library over platform/os's USB reader: the controller tree
// packed into the records its callers read.
#include "NicCfgLib.h"

#include <tqos/usbdevices.h>

#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

const int kHubDescriptorMax = 71;
const uint8_t kEndpointType = 5, kInterfaceType = 4, kConfigurationType = 2, kStringType = 3;
const uint16_t kLanguageEnglishUs = 0x0409;
const int kDeviceDescriptorSize = 18;

void* block(size_t size)
{
    auto* p = static_cast<uint64_t*>(std::calloc(1, size + sizeof(uint64_t)));
    if (!p)
        return nullptr;
    p[0] = size;
    return p + 1;
}

void release(const void* p)
{
    if (p)
        std::free(const_cast<uint64_t*>(static_cast<const uint64_t*>(p) - 1));
}

template <typename T> T* make()
{
    return static_cast<T*>(block(sizeof(T)));
}

const char16_t* text(const QString& s)
{
    auto* out = static_cast<char16_t*>(block(size_t(s.size() + 1) * sizeof(char16_t)));
    if (out)
        std::memcpy(out, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    return out;
}

void put16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void put32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

uint8_t speedCode(int mbps)
{
    if (mbps >= 5000)
        return 3; // super speed
    if (mbps >= 480)
        return 2;
    return mbps >= 12 ? 1 : 0;
}

// The first configuration's descriptor set out of sysfs's "descriptors" file.
QByteArray configurationSet(const QByteArray& descriptors)
{
    if (descriptors.size() < kDeviceDescriptorSize + 4
        || uint8_t(descriptors[kDeviceDescriptorSize + 1]) != kConfigurationType)
        return QByteArray();
    const int total
        = uint8_t(descriptors[kDeviceDescriptorSize + 2]) | uint8_t(descriptors[kDeviceDescriptorSize + 3]) << 8;
    return descriptors.mid(kDeviceDescriptorSize, total);
}

// Endpoints of the alternate settings 0: the pipes a configured device has open.
QByteArray openPipes(const QByteArray& set, int* count)
{
    QByteArray pipes;
    *count = 0;
    bool alternateZero = true;
    for (int i = 0; i + 2 <= set.size();) {
        const int length = uint8_t(set[i]);
        if (length < 2 || i + length > set.size())
            break;
        const uint8_t type = uint8_t(set[i + 1]);
        if (type == kInterfaceType && length >= 4)
            alternateZero = set[i + 3] == 0;
        else if (type == kEndpointType && length >= 7 && alternateZero) {
            pipes += set.mid(i, 7) + QByteArray(4, '\0'); // schedule offset 0
            ++*count;
        }
        i += length;
    }
    return pipes;
}

uint8_t* connectionInformation(const tqos::UsbDevice& d)
{
    int pipeCount = 0;
    const QByteArray pipes = d.connected ? openPipes(configurationSet(d.descriptors), &pipeCount) : QByteArray();
    auto* c = static_cast<uint8_t*>(block(size_t(kConnectionHeadSize + pipes.size())));
    if (!c)
        return nullptr;
    put32(c, uint32_t(d.port));
    if (d.connected) {
        std::memcpy(c + 4, d.descriptors.constData(), size_t(qMin(kDeviceDescriptorSize, int(d.descriptors.size()))));
        c[22] = uint8_t(d.configurationValue);
        c[23] = speedCode(d.speedMbps);
        c[24] = d.maxChild > 0 ? 1 : 0;
        put16(c + 25, uint16_t(d.address));
        put32(c + 27, uint32_t(pipeCount));
        put32(c + 31, 1); // DeviceConnected
        std::memcpy(c + kConnectionHeadSize, pipes.constData(), size_t(pipes.size()));
    }
    return c;
}

uint8_t* configurationRequest(const tqos::UsbDevice& d)
{
    const QByteArray set = configurationSet(d.descriptors);
    if (set.isEmpty())
        return nullptr;
    auto* r = static_cast<uint8_t*>(block(size_t(kDescriptorRequestHead + set.size())));
    if (!r)
        return nullptr;
    put32(r, uint32_t(d.port));
    r[4] = 0x80; // device to host
    r[5] = 6; // GET_DESCRIPTOR
    put16(r + 6, uint16_t(kConfigurationType << 8));
    put16(r + 10, uint16_t(set.size()));
    std::memcpy(r + kDescriptorRequestHead, set.constData(), size_t(set.size()));
    return r;
}

UsbStringNode* stringNodes(const tqos::UsbDevice& d)
{
    if (d.descriptors.size() < kDeviceDescriptorSize)
        return nullptr;
    const struct {
        int offset;
        QString value;
    } strings[] = {{14, d.manufacturer}, {15, d.product}, {16, d.serial}};
    UsbStringNode *first = nullptr, **tail = &first;
    for (const auto& s : strings) {
        const uint8_t index = uint8_t(d.descriptors[s.offset]);
        if (!index || s.value.isEmpty())
            continue;
        const int units = qMin(int(s.value.size()), 126); // bLength is one byte
        auto* node = static_cast<UsbStringNode*>(block(offsetof(UsbStringNode, string) + size_t(units + 1) * 2));
        if (!node)
            break;
        node->index = index;
        node->languageId = kLanguageEnglishUs;
        node->bLength = uint8_t(2 + 2 * units);
        node->bDescriptorType = kStringType;
        std::memcpy(node->string, s.value.utf16(), size_t(units) * 2);
        *tail = node;
        tail = &node->next;
    }
    return first;
}

void fillHub(UsbRootHubRecord* r, const tqos::UsbDevice& d, bool root)
{
    r->hubName = text(d.sysName);
    r->nodeInformation = static_cast<uint8_t*>(block(kNodeInformationSize));
    if (r->nodeInformation) {
        std::memcpy(r->nodeInformation + kHubDescriptorOffset, d.hubDescriptor.constData(),
            size_t(qMin(kHubDescriptorMax, int(d.hubDescriptor.size()))));
        const QByteArray set = configurationSet(d.descriptors);
        const bool selfPowered = set.size() > 7 && (uint8_t(set[7]) & 0x40);
        r->nodeInformation[kHubBusPoweredOffset] = selfPowered ? 0 : 1;
    }
    r->capabilities = static_cast<uint8_t*>(block(4));
    if (r->capabilities)
        put32(r->capabilities, d.speedMbps >= 480 ? 1 : 0); // HubIs2xCapable
    r->capabilitiesEx = static_cast<uint8_t*>(block(4));
    if (r->capabilitiesEx) {
        const uint32_t highSpeedCapable = d.speedMbps >= 480 ? 0x1 : 0, highSpeed = d.speedMbps == 480 ? 0x2 : 0;
        put32(r->capabilitiesEx, highSpeedCapable | highSpeed | (root ? 0x10 : 0));
    }
}

QString portName(const tqos::UsbDevice& d)
{
    if (!d.connected)
        return QStringLiteral("[Port%1] NoDeviceConnected").arg(d.port);
    const QString product = d.product.isEmpty() ? QStringLiteral("USB Device") : d.product;
    return QStringLiteral("[Port%1] %2").arg(d.port).arg(product);
}

UsbTreeItem* addChild(UsbTreeItem* parent, const QString& name, void* record)
{
    auto* item = make<UsbTreeItem>();
    auto* link = make<UsbTreeLink>();
    if (!item || !link) {
        release(item);
        release(link);
        return nullptr;
    }
    item->parent = parent;
    item->name = text(name);
    item->record = record;
    link->child = item;
    UsbTreeLink** tail = &parent->children;
    while (*tail)
        tail = &(*tail)->next;
    *tail = link;
    return item;
}

void addPorts(UsbTreeItem* hubItem, const tqos::UsbDevice& hub)
{
    for (const tqos::UsbDevice& d : hub.children) {
        if (d.maxChild > 0) {
            auto* r = make<UsbHubRecord>();
            if (!r)
                continue;
            r->hub.kind = UsbKindHub;
            fillHub(&r->hub, d, false);
            r->connection = connectionInformation(d);
            r->configuration = configurationRequest(d);
            r->strings = stringNodes(d);
            if (UsbTreeItem* item = addChild(hubItem, portName(d), r))
                addPorts(item, d);
        } else {
            auto* r = make<UsbDeviceRecord>();
            if (!r)
                continue;
            r->kind = UsbKindDevice;
            r->connection = connectionInformation(d);
            if (d.connected) {
                r->configuration = configurationRequest(d);
                r->strings = stringNodes(d);
            }
            addChild(hubItem, portName(d), r);
        }
    }
}

void freeStrings(UsbStringNode* node)
{
    while (node) {
        UsbStringNode* next = node->next;
        release(node);
        node = next;
    }
}

void freeRecord(void* record)
{
    if (!record)
        return;
    switch (*static_cast<int32_t*>(record)) {
    case UsbKindController:
        release(static_cast<UsbControllerRecord*>(record)->driverKey);
        break;
    case UsbKindHub: {
        auto* r = static_cast<UsbHubRecord*>(record);
        release(r->connection);
        release(r->configuration);
        freeStrings(r->strings);
    }
        Q_FALLTHROUGH();
    case UsbKindRootHub: {
        auto* r = static_cast<UsbRootHubRecord*>(record);
        release(r->nodeInformation);
        release(r->hubName);
        release(r->capabilities);
        release(r->capabilitiesEx);
        break;
    }
    case UsbKindDevice: {
        auto* r = static_cast<UsbDeviceRecord*>(record);
        release(r->connection);
        release(r->configuration);
        freeStrings(r->strings);
        break;
    }
    default:
        break;
    }
    release(record);
}

void freeChildren(UsbTreeItem* item)
{
    UsbTreeLink* link = item->children;
    while (link) {
        UsbTreeLink* next = link->next;
        if (link->child) {
            freeChildren(link->child);
            freeRecord(link->child->record);
            release(link->child->name);
            release(link->child);
        }
        release(link);
        link = next;
    }
    item->children = nullptr;
}

} // namespace

NICCFG_EXPORT void* CreateRootItem()
{
    return make<UsbTreeItem>();
}

NICCFG_EXPORT int GenneraUSBControllerInfo(void* rootItem, bool)
{
    auto* root = static_cast<UsbTreeItem*>(rootItem);
    if (!root)
        return 0;
    freeChildren(root);
    int count = 0;
    for (const tqos::UsbController& c : tqos::listUsbControllers()) {
        auto* r = make<UsbControllerRecord>();
        if (!r)
            break;
        r->kind = UsbKindController;
        r->driverKey = text(c.pciAddress);
        r->vendorId = c.vendorId;
        r->deviceId = c.deviceId;
        r->subsystemId = c.subsystemId;
        r->revision = c.revision;
        UsbTreeItem* controller = addChild(root, c.name, r);
        if (!controller) {
            freeRecord(r);
            break;
        }
        auto* hub = make<UsbRootHubRecord>();
        if (hub) {
            hub->kind = UsbKindRootHub;
            fillHub(hub, c.rootHub, true);
            if (UsbTreeItem* hubItem = addChild(controller, QStringLiteral("Root Hub"), hub))
                addPorts(hubItem, c.rootHub);
        }
        ++count;
    }
    return count;
}

NICCFG_EXPORT void DestroyRootItem(void* rootItem)
{
    auto* root = static_cast<UsbTreeItem*>(rootItem);
    if (!root)
        return;
    freeChildren(root);
    freeRecord(root->record);
    release(root->name);
    release(root);
}

NICCFG_EXPORT uint64_t nicCfgBlockLength(const void* p)
{
    return p ? static_cast<const uint64_t*>(p)[-1] : 0;
}
