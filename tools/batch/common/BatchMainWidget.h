#ifndef BATCHMAINWIDGET_H
#define BATCHMAINWIDGET_H

#include "BatchDeviceTable.h"
#include "StructDeviceInfo.h"
#include "ZYQCustomMainWindow.h"

#include <QList>
#include <QSet>
#include <QVector>

class QHBoxLayout;
class QTreeWidgetItem;
class ToolColumnSelectedWidget;
class YVSDeviceTree;
class ZYQCustomCheckHeaderView;
class ZYQCustomPushButton;
class ZYQCustomTableWidget;

// The window every batch tool is built on: the device tree beside the table
// of its cameras, rows that follow the tree, the header box, the device limit,
// sorting and the column choice. A tool gives its columns, fills a row's cells,
// keeps its command buttons in step and runs its own commands.
class BatchMainWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Column 0 of every tool's table: the check box, and the camera's id in its item.
    enum CheckColumn { ColCheck = 0 };
    // A result cell's: whether the camera's command has not failed.
    static const int kSuccessRole = Qt::UserRole + 2;
    // The head of a table that names its cameras by port and MAC (the import/export
    // tool's, the firmware updater's): its tool's own columns follow from ColFirstOwn.
    struct PortTableColumns {
        enum PortColumn {
            ColPortId = 1,
            ColModel = 2,
            ColUserId = 3,
            ColSerial = 4,
            ColInterface = 5,
            ColMac = 6,
            ColStatus = 7,
            ColFirstOwn = 8
        };
    };

    ~BatchMainWidget() override;

    YVSDeviceTree* deviceTree() const { return m_pTree; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    unsigned deviceLimit() const { return m_nDeviceLimit; }

public slots:
    void onNewDevice(QTreeWidgetItem* pItem);
    void onUpdateDevice(QTreeWidgetItem* pItem);
    void onDeleteDevice(QTreeWidgetItem* pItem);
    void OnTreeSelectesChanged();
    void onCellCheckStateChanged(int nRow, int nColumn);
    void onHeaderCheckStateChanged(int nColumn);
    void onSortTableWidget(int nColumn, bool bAscending);
    void OnCheckListBtn();
    void OnSelectedChecked(int nIndex, bool bChecked);

protected:
    // What a tool's table and tree are.
    struct TableShape {
        QVector<int> widths; // one per column; 0 keeps Qt's width
        QVector<int> popupColumns; // column of popup box i
        QList<int> sortable;
        QList<int> treeItemTypes;
        unsigned nEnumLayers = 0;
        int nStatusColumn = -1; // fixed width, never resizable
        int nStretchColumn = -1;
        int nInterfaceColumn = -1; // always hidden
        int nPortColumn = -1; // shown only while portColumnAllowed()
        int nResultColumn = -1; // a command's result for the camera; keeps a lost camera's row
        int nFirstResizable = 1;
        int nHeaderHeight = 32;
        int nTreeWidth = 186;
        QList<int> fixedColumns{0};
        bool bWordWrap = true;
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit BatchMainWidget(QWidget* parent);

    // The shell's events (a second start, a language switch) reach it through the window.
    void customEvent(QEvent* event) override;

    // Builds the tree, the table, the column button and its popup (which the
    // tool made), and connects them; the tool's constructor calls it once.
    void setUpDeviceTable(const TableShape& shape, ToolColumnSelectedWidget* popup);

    // The kit window's frame every batch tool has: stretchable edges, shadow, title bar icon and
    // height, 1058 x 632, on the light window unless the tool keeps the kit's dark one.
    bool setUpFrame(const QString& strIcon, int nBarHeight, bool bLightWindow = true);
    // The title bar's "<title> <version>" and the window title, by which the shell finds the window.
    void setTitle(const QString& strTitle);
    // The tree beside the table.
    QHBoxLayout* deviceListsLayout() const;

    // A new or changed camera's cells; the row's column-0 item exists.
    virtual void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent) = 0;
    // The command buttons after the ticks changed.
    virtual void updateCommands() = 0;
    // A box of the tool's own in a column but 0 changed; true when the tool took it.
    virtual bool ownCheckBoxChanged(int nRow, int nColumn);
    // The tool's reading of the layer's device states.
    virtual const BatchDeviceTable::StateClasses& stateClasses() const;
    // An update of a listed camera; refills the row unless the tool does less.
    virtual void updateDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent);
    // After a row was added and filtered.
    virtual void deviceRowAdded(int nRow, const StructDeviceInfo& info);
    // The camera went from the tree: its row goes, then deviceRowRemoved. A row
    // whose result is awaited or shown stays, out of reach, then deviceRowKept;
    // the camera comes back into it.
    virtual void removeDevice(long lDeviceId);
    virtual void deviceRowRemoved(long lDeviceId);
    virtual void deviceRowKept(long lDeviceId);
    // The cameras of a command, from its start to its end: their results are awaited.
    void awaitResults(const QList<StructDeviceInfo>& devices);
    void endAwaitingResults();
    // Rows of cameras the tree no longer lists go: as another command starts
    // every one, else (bKeepResults) those whose result is neither awaited nor shown.
    void removeLostRows(bool bKeepResults);
    // Whether the row shows under the tree's current item.
    virtual void filterRow(int nRow);
    // One tick too many was refused: the message, unless the tool keeps quiet.
    virtual void showLimitMessage();
    // Whether the port column may show under the tree's current item, and under "All".
    virtual bool portColumnAllowed() const { return false; }
    virtual bool portColumnAllowedForAll() const { return portColumnAllowed(); }
    // Whether the header's box shows ticked: every visible row ticked, or the limit reached.
    virtual bool headerShowsAll() const;
    void updateHeaderBox();

    // The status column's icon and sort key, and the row's box, by the device state.
    BatchDeviceTable::State applyDeviceState(int nRow, DeviceState nDeviceState);
    void setDeviceId(int nRow, long lDeviceId);
    int findDeviceRow(long lDeviceId) const;
    // Ticked rows of every view, hidden ones too: what the limit counts.
    int checkedRowCount() const;
    int visibleCheckedCount() const;
    void updateResizeModes();
    void resetColumnWidths();
    // Widens every column whose header text would be cut; the tool calls it once its texts are set.
    void fitColumnsToHeaders();
    int currentItemType() const;
    int showFlags() const;
    const TableShape& shape() const { return m_shape; }
    ZYQCustomCheckHeaderView* checkHeader() const { return m_pHeader; }
    // The button that opens the column list; the tool places it.
    ZYQCustomPushButton* columnListButton() const { return m_pCheckListBtn; }

private:
    void applyShowFlags();
    bool holdsResult(int nRow, long lDeviceId) const;
    void keepLostRow(int nRow);

    YVSDeviceTree* m_pTree = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    ZYQCustomCheckHeaderView* m_pHeader = nullptr;
    ZYQCustomPushButton* m_pCheckListBtn = nullptr;
    ToolColumnSelectedWidget* m_pPopup = nullptr;
    unsigned m_nDeviceLimit = 0;
    TableShape m_shape;
    QSet<long> m_awaited;
};

#endif // BATCHMAINWIDGET_H
