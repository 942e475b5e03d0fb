// Feature stream texts imported into the virtual camera through the tool's
// access on an SDK handle. Whatever the file says, a register write stays
// inside the registers the camera's own document describes.
// Aravis before Qt: glib names a member "signals".
#include "VirtualCamera.h"

#include "CameraDescription.h"
#include "FeatureStreamEngine.h"
#include "FeatureStreamFile.h"
#include "FeatureTables.h"
#include "FuzzRoot.h"
#include "SdkHandleNodeAccess.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <cstdlib>

namespace {

// Aborts on a write past the end of the document's literal registers.
class BoundedAccess : public SdkHandleNodeAccess
{
public:
    using SdkHandleNodeAccess::SdkHandleNodeAccess;
    qint64 limit = 0;
    bool writeMemory(qint64 address, const void* buffer, qint64 length) override
    {
        if (address < 0 || length <= 0 || address + length > limit)
            std::abort();
        return SdkHandleNodeAccess::writeMemory(address, buffer, length);
    }
};

struct Camera {
    void* handle = nullptr;
    FeatureTables tables;
    BoundedAccess access;

    Camera()
    {
        FuzzRoot::init();
        YV_CC_DEVICE_INFO info;
        VirtualCamera::fillDeviceInfo(&info);
        if (YV_CC_CreateHandle(&handle, &info) != YV_OK || YV_CC_OpenDevice(handle, 1, 0) != YV_OK)
            std::abort();
        const CameraDescription description = CameraDescription::fetch(handle);
        if (description.status() != YV_OK || !description.parsed())
            std::abort();
        const QDomDocument document = description.document();
        tables = FeatureTables::fromDocument(document);
        access.setHandle(handle);
        // The highest register end of the document's literal addresses.
        const QDomNodeList addresses = document.elementsByTagName(QStringLiteral("Address"));
        for (int i = 0; i < addresses.size(); ++i) {
            const QDomElement address = addresses.at(i).toElement();
            bool ok = false;
            const qint64 at = address.text().trimmed().toLongLong(&ok, 0);
            const qint64 len = address.parentNode().firstChildElement(QStringLiteral("Length")).text().toLongLong();
            if (ok)
                access.limit = qMax(access.limit, at + qMax<qint64>(len, 4));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Camera camera;
    FeatureStreamFile stream;
    if (!stream.read(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    FeatureStreamEngine engine;
    engine.setTables(camera.tables);
    engine.applyFeatureFile(stream.root(), camera.access, false, true, FeatureStreamEngine::importSkipList(false));
    return 0;
}
