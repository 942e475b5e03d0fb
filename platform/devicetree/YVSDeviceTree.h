#ifndef YVSDEVICETREE_H
#define YVSDEVICETREE_H

#include "StructDeviceInfo.h"
#include "StructNetWork.h"
#include "ZYQCustomTreeWidget.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QMetaType>
#include <QStringList>
#include <QVector>

#include <memory>

struct YVSScanResult;
struct YVSScanDevice;
class QMimeData;
class QTimer;
template <typename T> class QFutureWatcher;

Q_DECLARE_METATYPE(YV_GENTL_IF_INFO)

// The device list: network adapters with the GigE Vision cameras they reach,
// USB controllers with their USB3 Vision cameras, and GenTL producer files.
// It enumerates by itself, off the GUI thread, and keeps a camera's id across
// scans. Items carry their type, id and record in column 0 (roles 257 to 259).
class YVSDeviceTree : public ZYQCustomTreeWidget
{
    Q_OBJECT
public:
    enum ItemType {
        ItemUnknown = 0,
        ItemRoot = 1,
        ItemGenTLProducer = 2,
        ItemNoCamera = 3,
        ItemGroup = 4,
        ItemNetwork = 5,
        ItemGigECamera = 8,
        ItemUSBCamera = 9,
        ItemCameraLinkCamera = 10,
        ItemGenTLCamera = 11,
        ItemGenTLInterface = 12,
        ItemUSBController = 13,
        // The batch tools' first item: selecting it shows every device. No parent.
        ItemAllDevices = 14,
    };
    enum ItemRole {
        RoleItemType = Qt::UserRole + 1,
        RoleItemId = Qt::UserRole + 2,
        RoleItemRecord = Qt::UserRole + 3,
    };

    // The mime format of a camera drag: the camera id as one QDataStream int.
    static const char* const kDragFormat;

    explicit YVSDeviceTree(QWidget* parent = nullptr);
    ~YVSDeviceTree() override;

    // Enumerates the transport layers of the mask again (5 GigE Vision and USB3
    // Vision, 13 also Camera Link) without blocking; a request during a scan
    // runs once that scan is over. bRescan true: the tree scans those layers
    // again by itself every 30 s (TQLV_DEVICE_SCAN_MS overrides) for its life.
    void updateDeviceTypes(unsigned int nLayers, bool bRescan = false);
    // True once a scan of those layers has finished.
    bool hasEnumOnce(unsigned int nLayers) const;
    bool isEnumerating() const;

    void setVisibleItemTypes(const QList<int>& types);
    // Cameras with these keys (getCameraSerial) come first below their parent.
    void setStayTopList(const QStringList& keys);
    QString getCameraSerial(QTreeWidgetItem* item) const;

    // The GenTL producers: the ".cti" files of GENICAM_GENTL64_PATH or of the
    // given folder, listed and never loaded.
    void setCtiPath(bool bUseDefault, const QString& strPath);
    // false: the user picks a ".cti" file to add; true: the list is cleared.
    void GenTLFileRest(bool bClear);
    QStringList ctiFiles() const { return m_ctiFiles; }

    QTreeWidgetItem* findCameraItem(long lCameraID) const;
    QTreeWidgetItem* findItem(ItemType type, long lId) const;
    bool isCameraItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* findActualParentItem(StructDeviceInfo& info) const;
    // Emits sigDeleteDeviceItem, then removes the item.
    void deleteCameraItem(QTreeWidgetItem* item);
    // A GigE Vision device by address (its current IPv4 in the record); the new
    // camera id, or -1 when nothing answers there.
    long addRemoteDevice(StructDeviceInfo& info);
    void setCameraItemIcon(QTreeWidgetItem* item, DeviceState nDeviceState);
    void setRightBtnVisible(bool bVisible);
    void refreshEncodeType(int nType);
    // GigeFree when the record's GigE Vision address lies in the subnet of the adapter
    // it is reached through, else GigeUnreachable (the client then offers to change it).
    DeviceState reachableState(const StructDeviceInfo& info) const;

    static ItemType deviceType2ItemType(int nTLayerType);

signals:
    void sigNewDeviceItem(QTreeWidgetItem* item);
    void sigUpdateDeviceItem(QTreeWidgetItem* item);
    void sigDeleteDeviceItem(QTreeWidgetItem* item);
    void sigRightBtnClicked(long lCameraID);
    void sigEndDrag();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onScanFinished();

private:
    void startScan();
    void apply(const YVSScanResult& result);
    void applyAdapters(const YVSScanResult& result);
    void applyControllers(const YVSScanResult& result);
    void applyCameras(const YVSScanResult& result);
    QTreeWidgetItem* applyCamera(const YVSScanDevice& device, bool* isNew, bool* differs);
    void applyCtiFiles();
    QTreeWidgetItem* noCameraItem();
    void applyAllDevicesItem();
    QTreeWidgetItem* newItem(QTreeWidgetItem* parent, ItemType type, long lId);
    void placeItem(QTreeWidgetItem* item, QTreeWidgetItem* parent);
    void removeItem(QTreeWidgetItem* item);
    void removeStaleTopItems(ItemType type, const QList<QTreeWidgetItem*>& keep);
    void addConnectButton(QTreeWidgetItem* item, long lCameraID);
    void applyVisibility(QTreeWidgetItem* item);
    void sortCameras(QTreeWidgetItem* parent);
    QString cameraText(const StructDeviceInfo& info) const;
    long cameraIdFor(const QString& key);
    QList<QTreeWidgetItem*> allItems() const;

    std::unique_ptr<QFutureWatcher<YVSScanResult>> m_watcher;
    unsigned int m_nPendingLayers = 0;
    unsigned int m_nEnumeratedLayers = 0;
    QList<int> m_visibleTypes;
    QStringList m_stayTop;
    QHash<QString, long> m_cameraIds; // camera key -> id, for the whole process
    QHash<QString, long> m_controllerIds;
    long m_lNextCameraId = 0;
    QVector<quint32> m_remoteIps;
    QString m_ctiFolder;
    QStringList m_pickedCti;
    QStringList m_ctiFiles;
    bool m_bRightBtnVisible = true;
    bool m_bScanning = false; // until its result is in the items
    QSet<QString> m_goneDuringScan; // keys of cameras deleted while the scan ran
    QTimer* m_pRescanTimer = nullptr;
    unsigned int m_nRescanLayers = 0;
};

#endif // YVSDEVICETREE_H
