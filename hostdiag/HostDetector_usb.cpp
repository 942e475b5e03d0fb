// USB controller detection through the run-time loaded NIC library.
#include "HostDetector.h"

#include "CUSBControllerDriverInfo.h"
#include "CUsbBasicDetectInfo.h"

#include <tqos/usbdevices.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace {

using CreateRootItemFn = void* (*)();
using GenerateInfoFn = int (*)(void*, bool);
using DestroyRootItemFn = void (*)(void*);

// Byte offsets into structures that the library allocates. They assume eight-byte pointers, as the
// next link at 8 directly after the item at 0 shows, and must change together with the library's
// layout.
const int kRootChildren = 24; // root item: first child link
const int kLinkItem = 0, kLinkNext = 8;
const int kItemRecord = 16;
const int kRecordDriverKey = 24;
const int kKindController = 0;
const int kMinYear = 2011;

QMutex g_pathLock;
QString g_libPath;

// Copying the bytes reads a field without needing a declared structure or an aligned address. The
// base must not be null.
template <typename T> T at(const void* base, int offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

QString utf16(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

void HostDetector::setNicCfgLibPath(const QString& path)
{
    QMutexLocker lock(&g_pathLock);
    g_libPath = path;
}

// Asked only when the library is loaded, so a new path has no effect on a detector that already
// holds it until unloadNicCfgLib has run.
QString HostDetector::nicCfgLibPath()
{
    QMutexLocker lock(&g_pathLock);
    return g_libPath.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/libNicCfgLib.so")
                               : g_libPath;
}

void HostDetector::unloadNicCfgLib()
{
    if (!nicCfgLib)
        return;
    // Deleting a QLibrary does not unload it, hence the explicit call. Trees must be destroyed
    // before this, since destroyUsbTree finds its function through nicCfgLib and does nothing
    // without it.
    nicCfgLib->unload();
    delete nicCfgLib;
    nicCfgLib = nullptr;
}

bool HostDetector::loadNicCfgLib()
{
    if (nicCfgLib)
        return true;
    auto* lib = new QLibrary(nicCfgLibPath());
    // A failed load leaves nicCfgLib null, so the next call tries again.
    if (!lib->load()) {
        delete lib;
        return false;
    }
    nicCfgLib = lib;
    return true;
}

// Needs a loaded library. The symbol names are looked up as text and must keep this exact
// spelling. If only the second function is missing, the root is still returned, just not filled.
void* HostDetector::buildUsbTree()
{
    auto create = reinterpret_cast<CreateRootItemFn>(nicCfgLib->resolve("CreateRootItem"));
    void* root = create ? create() : nullptr;
    auto generate = reinterpret_cast<GenerateInfoFn>(nicCfgLib->resolve("GenneraUSBControllerInfo"));
    if (root && generate)
        generate(root, true);
    return root;
}

void HostDetector::destroyUsbTree(void* root)
{
    auto destroy = reinterpret_cast<DestroyRootItemFn>(nicCfgLib ? nicCfgLib->resolve("DestroyRootItem") : nullptr);
    if (root && destroy)
        destroy(root);
}

// The tree is handed over in info->rootItem and is not destroyed here.
void HostDetector::createUsbRootItem(CUsbBasicDetectInfo* info)
{
    info->rootItem = nullptr;
    info->status = false;
    if (!loadNicCfgLib())
        return;
    info->rootItem = buildUsbTree();
    info->status = info->rootItem != nullptr;
}

// When the library does not load, info and *rootItem stay as the caller left them. A caller that
// passes rootItem takes over the tree; otherwise it is destroyed at the end.
void HostDetector::readUsbControllerDriverInfo(CUSBControllerDriverInfo* info, void** rootItem)
{
    if (!loadNicCfgLib())
        return;
    void* root = buildUsbTree();
    if (rootItem)
        *rootItem = root;
    if (!root)
        return;
    for (const void* link = at<const void*>(root, kRootChildren); link; link = at<const void*>(link, kLinkNext)) {
        const void* item = at<const void*>(link, kLinkItem);
        if (!item)
            continue;
        const void* record = at<const void*>(item, kItemRecord);
        if (!record || at<qint32>(record, 0) != kKindController)
            continue;
        tqos::UsbControllerDriver driver;
        if (!tqos::readUsbControllerDriver(utf16(at<const char16_t*>(record, kRecordDriverKey)), &driver)) {
            info->status = false;
            continue;
        }
        // There is one record for all controllers, so each readable one replaces the texts of the
        // one before.
        info->description = driver.description;
        info->version = driver.version;
        info->provider = driver.provider;
        if (!driver.date.isEmpty()) {
            info->date = driver.date;
            // Only a known date is judged.
            info->status = driver.date.section(QLatin1Char('-'), -1).toInt() > kMinYear;
        }
    }
    if (!rootItem)
        destroyUsbTree(root);
}
