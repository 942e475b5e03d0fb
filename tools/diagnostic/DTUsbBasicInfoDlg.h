#pragma once
// The USB device tree of item 512, shown as a dialog or, in text mode, only turned
// into the report's lines. It borrows the record and its tree; every record buffer is
// read only as far as the NIC library says it reaches (nicCfgBlockLength).

#include <ZYQCustomMainWindow.h>

#include <QStringList>

#include <cstdint>

class CUsbBasicDetectInfo;
class QTreeWidgetItem;
class ZYQCustomTableWidget;
class ZYQCustomTreeWidget;
struct UsbStringNode;
struct UsbTreeItem;

class DTUsbBasicInfoDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // A null record logs the failed check and leaves the dialog empty.
    DTUsbBasicInfoDlg(CUsbBasicDetectInfo* pDetectInfo, bool bTextOnly, QWidget* parent = nullptr);

    // The text form of the whole tree with every item's information.
    QStringList getTreeText();
    bool isTextOnly() const { return bTextOnly; }
    ZYQCustomTreeWidget* tree() const { return m_pTree; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    // The rows collected in text mode since the last call.
    QStringList takeLines();

    void showItemInfo(QTreeWidgetItem* item);
    void addInfoRow(const QString& label, const QString& value);

    // The descriptor blocks. Each length is what the buffer holds from the pointer on.
    void showConnectionInfo(const uint8_t* info, int length, const UsbStringNode* strings);
    void showConfigDescriptors(const uint8_t* set, int length, const UsbStringNode* strings);
    void showConfigurationDescriptor(const uint8_t* d, const UsbStringNode* strings);
    void showInterfaceDescriptor(const uint8_t* d, const UsbStringNode* strings);
    void showEndpointDescriptor(const uint8_t* d, int length);
    void showHidDescriptor(const uint8_t* d);
    void showUnknownDescriptor(const uint8_t* d);
    bool showAudioDescriptor(const uint8_t* d, int nSubClass);
    void showBytes(const uint8_t* bytes, int count);
    void showHubInfo(const uint8_t* hubInformation);
    void showHubCapabilities(const uint8_t* capabilitiesEx, const uint8_t* capabilities);
    void showStringDescriptors(int nIndex, const UsbStringNode* first);

    static QString vendorName(quint16 vendorId);
    static QString terminalTypeName(quint16 type);
    static QString formatTagName(quint16 tag);
    static QString hexText(quint32 value, int nDigits);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onTreeSelectionChanged();

private:
    bool initUI();
    bool createViews();
    bool createConnections();
    bool createLayout();
    void retranslateTexts();
    void buildTree(const UsbTreeItem* node, QTreeWidgetItem* parent);
    void showPortInfo(const uint8_t* connection, const uint8_t* configuration, const UsbStringNode* strings);
    void addTreeText(QTreeWidgetItem* item, int nDepth, const QString& strNumber, QStringList& out);
    // The byte length of a buffer the NIC library allocated; 0 when it cannot say.
    int blockLength(const void* block) const;
    QString libraryText(const char16_t* text) const;

    bool bTextOnly = false;
    QStringList m_lines;
    CUsbBasicDetectInfo* m_pDetectInfo = nullptr;
    ZYQCustomTreeWidget* m_pTree = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    uint64_t (*m_blockLength)(const void*) = nullptr;
};
