// The device list's information pane: its set-up and a page per kind of item.
#include "QDevListWidget.h"

#include "YVSDeviceInfoTree.h"
#include "YVSInterface.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace {

// Converts one fixed-size text field of a device record. The size has to fit the field: the pages
// below pass 16 for the user ID and serial number of a GigE record, 32 for its other texts and 64
// for the other layers.
QString deviceText(const char* data, int size)
{
    return YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(data), size);
}

QString ipText(quint32 ip)
{
    return YVSInterface::numIP2StrIP(int(ip));
}

} // namespace

// Returns false without a tree, so the tree has to be created first. The pages later clear and
// refill it but leave this set-up alone.
bool QDevListWidget::initDeviceInfoTree()
{
    if (!m_pInfoTree)
        return false;
    m_pInfoTree->clear();
    m_pInfoTree->setFrameShape(QFrame::NoFrame);
    m_pInfoTree->setHeaderHidden(true);
    m_pInfoTree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pInfoTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pInfoTree->setColumnCount(2);
    m_pInfoTree->resizeColumnToContents(0);
    m_pInfoTree->resizeColumnToContents(1);
    // Set after the two content fits, which would otherwise decide the label column's width. The
    // value column takes what is left because the last section stretches.
    m_pInfoTree->setColumnWidth(0, YVSInterface::language() == QLatin1String("ENG") ? 150 : 130);
    m_pInfoTree->header()->setStretchLastSection(true);
    m_pInfoTree->setEnableCopy(true);
    m_pInfoTree->cSetStyleSelector(QStringLiteral("DeviceTree"));
    m_itemFont = m_pInfoTree->font();
    m_boldItemFont = m_itemFont;
    m_boldItemFont.setWeight(75);
    return true;
}

// Start of each page that writes rows. False means the pane is collapsed or has no tree, and the
// caller must add nothing. On true the tree is empty and has no title, so addPageTitle has to come
// before the first addPageRow.
bool QDevListWidget::beginPage()
{
    if (!m_bExpanded || !m_pInfoTree)
        return false;
    m_pInfoTree->clear();
    // clear() has deleted the title item, so the pointer is dropped with it.
    m_pPageTitle = nullptr;
    // isHidden() gives the placeholder's own flag, even while a parent is invisible. Read before
    // the swap, it limits the event run to the case where the tree replaces the placeholder;
    // pending show and layout events are then handled before rows are added.
    const bool bPlaceholderShown = !m_pPlaceholder->isHidden();
    m_pInfoTree->show();
    m_pPlaceholder->hide();
    if (bPlaceholderShown)
        QCoreApplication::processEvents();
    return true;
}

void QDevListWidget::addPageTitle(const QString& strTitle)
{
    // The view, not the item, keeps the expanded and spanned states, so the item joins the tree in
    // its constructor before either is set.
    m_pPageTitle = new QTreeWidgetItem(m_pInfoTree);
    m_pPageTitle->setText(0, strTitle);
    m_pPageTitle->setFont(0, m_boldItemFont);
    m_pPageTitle->setExpanded(true);
    // A title is no label: it takes the whole row.
    m_pPageTitle->setFirstColumnSpanned(true);
}

void QDevListWidget::addPageRow(const QString& strLabel, const QString& strValue)
{
    QTreeWidgetItem* row = new QTreeWidgetItem(m_pPageTitle);
    row->setText(0, strLabel);
    row->setText(1, strValue);
    row->setFont(0, m_itemFont);
    row->setFont(1, m_itemFont);
    fitDockWidth();
}

// The record is fetched after beginPage, which may run pending events, so the page shows the copy
// as it stands then. An unknown camera leaves an empty page, as does a transport layer without a
// case below.
void QDevListWidget::showCameraInfo(long lCameraID)
{
    if (!beginPage())
        return;
    StructDeviceInfo record;
    if (!getDeviceInfo(lCameraID, &record))
        return;
    const YV_CC_DEVICE_INFO& b = record.stDevInfo;
    switch (record.transportLayer()) {
    case YV_GIGE_DEVICE: {
        const YV_GIGE_DEVICE_INFO& g = b.SpecialInfo.stGigEInfo;
        addPageTitle(tr("Device Information"));
        addPageRow(tr("Device user ID"), deviceText(g.chUserDefinedName, 16));
        addPageRow(tr("Mac Address"), YVSInterface::int2StringMacAddress(b.nMacAddrHigh, b.nMacAddrLow));
        addPageRow(tr("IP Address"), ipText(g.nCurrentIp));
        addPageRow(tr("Subnet Mask"), ipText(g.nCurrentSubNetMask));
        addPageRow(tr("Gateway"), ipText(g.nDefultGateWay));
        addPageRow(tr("Manufacturer"), deviceText(g.chManufacturerName, 32));
        addPageRow(tr("Model"), deviceText(g.chModelName, 32));
        addPageRow(tr("Serial Number"), deviceText(g.chSerialNumber, 16));
        addPageRow(tr("Version"), deviceText(g.chDeviceVersion, 32));
        break;
    }
    case YV_USB_DEVICE: {
        const YV_USB3_DEVICE_INFO& u = b.SpecialInfo.stUsb3VInfo;
        addPageTitle(tr("Device Information"));
        addPageRow(tr("Device user ID"), deviceText(u.chUserDefinedName, 64));
        addPageRow(tr("Model"), deviceText(u.chModelName, 64));
        addPageRow(tr("Serial Number"), deviceText(u.chSerialNumber, 64));
        addPageRow(tr("GUID"), deviceText(u.chDeviceGUID, 64));
        addPageRow(tr("Manufacturer"), deviceText(u.chManufacturerName, 64));
        addPageRow(tr("Version"), deviceText(u.chDeviceVersion, 64));
        break;
    }
    case YV_CAMERALINK_DEVICE: {
        const YV_CAMERALINK_DEVICE_INFO& c = b.SpecialInfo.stCamLInfo;
        addPageTitle(tr("Device Information"));
        addPageRow(tr("Port ID"), deviceText(c.chPortID, 64));
        addPageRow(tr("Model"), deviceText(c.chModelName, 64));
        addPageRow(tr("Serial Number"), deviceText(c.chSerialNumber, 64));
        addPageRow(tr("Manufacturer"), deviceText(c.chManufacturerName, 64));
        addPageRow(tr("Version"), deviceText(c.chDeviceVersion, 64));
        break;
    }
    case YV_GENTL_DEVICE: {
        const YV_GENTL_DEVICE_INFO& t = b.SpecialInfo.stGenTLInfo;
        addPageTitle(tr("Device Information"));
        addPageRow(tr("Device user ID"), deviceText(t.chUserDefinedName, 64));
        addPageRow(tr("Display Name"), deviceText(t.chDisplayName, 64));
        addPageRow(tr("Device ID"), deviceText(t.chDeviceID, 64));
        addPageRow(tr("Model"), deviceText(t.chModelName, 64));
        addPageRow(tr("Serial Number"), deviceText(t.chSerialNumber, 64));
        addPageRow(tr("Manufacturer"), deviceText(t.chVendorName, 64));
        addPageRow(tr("Version"), deviceText(t.chDeviceVersion, 64));
        break;
    }
    default:
        break;
    }
}

// Looks the adapter up before beginPage, so an unknown id only empties the tree and leaves the
// placeholder as it was. The USB controller and GenTL pages keep the same order.
void QDevListWidget::showNetworkInfo(long lId)
{
    if (!m_bExpanded || !m_pInfoTree)
        return;
    StructNetWork net;
    if (!getNetworkInfo(lId, &net)) {
        m_pInfoTree->clear();
        return;
    }
    if (!beginPage())
        return;
    addPageTitle(tr("Interface Information"));
    addPageRow(tr("Model"), net.strDescription);
    addPageRow(tr("Mac Address"), net.strMacAddress);
    // One pair of rows per address, then a single gateway taken from the first. Two addresses give
    // seven rows: model, MAC address, two pairs and the gateway. Without addresses there are two
    // rows, and first() is not called on the empty vector.
    for (const StructNetAddress& a : net.vecAddress) {
        addPageRow(tr("IP Address"), ipText(quint32(a.nIPAddress)));
        addPageRow(tr("Subnet Mask"), ipText(quint32(a.nSubnetMask)));
    }
    if (!net.vecAddress.isEmpty())
        addPageRow(tr("Gateway"), ipText(quint32(net.vecAddress.first().nDefaultGateway)));
}

void QDevListWidget::showUSBControllerInfo(long lId)
{
    if (!m_bExpanded || !m_pInfoTree)
        return;
    StructUSBControllerInfo info;
    if (!getUSBControllerInfo(lId, &info)) {
        m_pInfoTree->clear();
        return;
    }
    if (!beginPage())
        return;
    addPageTitle(tr("Interface Information"));
    addPageRow(tr("Description"), info.strDescription);
    addPageRow(tr("Vendor ID"), info.strVendorID);
    addPageRow(tr("Device ID"), info.strDeviceID);
    addPageRow(tr("SubSystem ID"), info.strSubSystemID);
    addPageRow(tr("Revision"), info.strRevision);
}

void QDevListWidget::showGenTLInterfaceInfo(long lId)
{
    if (!m_bExpanded || !m_pInfoTree)
        return;
    YV_GENTL_IF_INFO info;
    if (!getGenTLInterfaceInfo(lId, &info)) {
        m_pInfoTree->clear();
        return;
    }
    if (!beginPage())
        return;
    addPageTitle(tr("Interface Information"));
    addPageRow(tr("Description"),
        YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(info.chDisplayName), -1));
    // qstrnlen stops at the end of the array, so an ID that fills it without a terminating zero is
    // still read within its bounds.
    addPageRow(tr("Device ID"),
        QString::fromLatin1(info.chInterfaceID, int(qstrnlen(info.chInterfaceID, sizeof info.chInterfaceID))));
}

void QDevListWidget::showNoDeviceInfo(bool bShow)
{
    if (!m_bExpanded || !m_pInfoTree)
        return;
    m_pInfoTree->clear();
    // Equal values mean a real swap: a hidden placeholder (true) with bShow true has to appear. A
    // repeated call with the same bShow compares unequal and skips the event run.
    const bool bChanged = m_pPlaceholder->isHidden() == bShow;
    m_pInfoTree->setHidden(bShow);
    m_pPlaceholder->setHidden(!bShow);
    if (bChanged)
        QCoreApplication::processEvents();
}
