/*
 * Shows network cards as top-level tree items with their GigE cameras beneath, and hands back the
 * camera the user confirms. setDeviceInfos builds both levels and stores the full record in each
 * item under a role, so cOnOKClicked can read the choice from the current item without searching
 * the lists. The type of the value under kDeviceRole tells a camera from a card.
 */
#include "YVSCamSelecteWidget.h"

#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomTitleBar.h"
#include "ZYQCustomTreeWidget.h"

#include <QEvent>
#include <QHBoxLayout>

YVSCamSelecteWidget::YVSCamSelecteWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    StructDeviceInfo::metaTypeId();
    StructNetWork::metaTypeId();
    cTitleBar()->cSetTitleControls(4);
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);

    auto* pCentral = new QWidget(this);
    m_pTree = new ZYQCustomTreeWidget(pCentral);
    auto* pLayout = new QHBoxLayout(pCentral);
    m_pTree->setFixedWidth(300);
    m_pTree->cSetStyleSelector(QStringLiteral("ToolTree"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    pLayout->addStretch();
    pLayout->addWidget(m_pTree);
    pLayout->addStretch();
    cSetCentralWidget(pCentral);
    resize(380, 420);
    retranslateUi();
}

YVSCamSelecteWidget::~YVSCamSelecteWidget() = default;

// Reads the GigE part of the record, so the device must be a GigE one. The user-defined name wins
// and the model name fills in when it is empty: name "Line1" with serial "00123" gives "Line1
// (00123)".
QString YVSCamSelecteWidget::cameraText(const StructDeviceInfo& stInfo)
{
    const YV_GIGE_DEVICE_INFO& g = stInfo.stDevInfo.SpecialInfo.stGigEInfo;
    QString strName = YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(g.chUserDefinedName), 16);
    if (strName.isEmpty())
        strName = YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(g.chModelName), 32);
    const QString serial
        = YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(g.chSerialNumber), 16);
    // Both values go into one arg() call, so a "%2" inside a camera name stays as typed and is not
    // replaced by the serial.
    return QStringLiteral("%1 (%2)").arg(strName, serial);
}

void YVSCamSelecteWidget::setDeviceInfos(
    const QVector<StructNetWork>& vecNetworks, const QVector<StructDeviceInfo>& vecDevices)
{
    m_vecNetworks = vecNetworks;
    for (const StructNetWork& net : vecNetworks) {
        auto* pItem = new QTreeWidgetItem(m_pTree, {net.strName});
        pItem->setToolTip(0, ZYQCustom::plainToolTip(net.strName));
        pItem->setData(0, kNetworkRole, QVariant::fromValue(net));
        // An int in place of a StructDeviceInfo marks the card, so that cOnOKClicked does not
        // accept it as a camera.
        pItem->setData(0, kDeviceRole, -1);
        QFont font = pItem->font(0);
        font.setWeight(75);
        pItem->setFont(0, font);
        pItem->setExpanded(true);
    }
    m_vecDevices = vecDevices;
    for (const StructDeviceInfo& dev : vecDevices) {
        if (dev.transportLayer() != YV_GIGE_DEVICE)
            continue;
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pCard = m_pTree->topLevelItem(i);
            const StructNetWork net = pCard->data(0, kNetworkRole).value<StructNetWork>();
            // A camera belongs to the card that owns the address of the interface it was found on;
            // a card may have several addresses.
            const bool bOnCard = std::any_of(net.vecAddress.begin(), net.vecAddress.end(),
                [&](const StructNetAddress& a) { return a.nIPAddress == dev.stNicInfo.nIPAddress; });
            if (!bOnCard)
                continue;
            const QString strText = cameraText(dev);
            auto* pItem = new QTreeWidgetItem(pCard, {strText});
            pItem->setToolTip(0, ZYQCustom::plainToolTip(strText));
            pItem->setData(0, kDeviceRole, QVariant::fromValue(dev));
            pCard->setExpanded(true);
            // The first matching card wins, so a camera is listed once even if two cards share an
            // address. One without a matching card is not listed.
            break;
        }
    }
}

void YVSCamSelecteWidget::cOnOKClicked()
{
    QTreeWidgetItem* pItem = m_pTree->currentItem();
    if (!pItem)
        return;
    const QVariant data = pItem->data(0, kDeviceRole);
    // Requires the exact stored type. With a card selected the dialog stays open, as it does with
    // no selection.
    if (!data.canConvert<StructDeviceInfo>() || data.userType() != qMetaTypeId<StructDeviceInfo>())
        return;
    m_selected = data.value<StructDeviceInfo>();
    accept();
}

void YVSCamSelecteWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSCamSelecteWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Select Camera"));
}
