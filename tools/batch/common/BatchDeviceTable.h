#ifndef BATCHDEVICETABLE_H
#define BATCHDEVICETABLE_H

#include "StructDeviceInfo.h"

#include <QList>
#include <QString>

class QHeaderView;
class QTreeWidgetItem;
class YVSDeviceTree;
class ZYQCustomCheckHeaderView;
class ZYQCustomTableWidget;

// The device table that every batch tool's window keeps beside its device
// tree: device rows first, placeholder rows (no items) below them up to ten,
// the check box in column 0 holding the device id, and the filter that shows
// the rows under the tree's current item.
class BatchDeviceTable
{
public:
    static const int kMinRows = 10;
    static const int kRowHeight = 38;
    static const int kIdRole = Qt::UserRole + 1;
    static const int kSortKeyRole = Qt::UserRole + 3;

    // The three states a tool shows; the value is the status column's sort key.
    enum State { StateFree = 1, StateUnreachable = 2, StateInUse = 3 };
    // One tool's reading of the device-tree layer's state codes; a code in
    // neither list is Unreachable.
    struct StateClasses {
        QList<DeviceState> free;
        QList<DeviceState> inUse;
        bool bUnreachableCheckable = false;
    };
    static const StateClasses& importExportStates();
    static const StateClasses& ipConfiguratorStates();
    static const StateClasses& firmwareUpdaterStates();
    static State classify(const StateClasses& classes, DeviceState nDeviceState);
    static bool isCheckable(const StateClasses& classes, State state);
    static QString stateIcon(State state);

    // The names a row shows, by the record's transport layer, decoded with the
    // utility library's encoding; MAC only for GigE Vision, port only for Camera Link.
    struct Names {
        QString strModel;
        QString strUserId;
        QString strSerial;
        QString strPortId;
        QString strMac;
    };
    static Names deviceNames(const StructDeviceInfo& info);
    // A worker's log line, naming its camera: "<model> <serial>: <text>".
    static QString logLine(const StructDeviceInfo& info, const QString& strText);

    // Makes the resources of this library known (static libraries need it once).
    static void initResources();

    // The batch tools' table: a checkable header over column 0 (returned), grid,
    // alternating light rows with dark text, whole-row selection, no editing.
    static ZYQCustomCheckHeaderView* setUpTable(ZYQCustomTableWidget* table, int nHeaderHeight = 32);
    static void appendPlaceholderRows(ZYQCustomTableWidget* table);
    // The row for a new device: the first placeholder, or a new row after the
    // device rows; every column gets an item, column 0 its check box, and the
    // row starts hidden.
    static int addDeviceRow(ZYQCustomTableWidget* table);
    // Unchecks and removes the row, topping the table up to ten rows.
    static void removeDeviceRow(ZYQCustomTableWidget* table, int nRow);
    static int rowsWithCheckbox(const ZYQCustomTableWidget* table);
    static int findDeviceRow(const ZYQCustomTableWidget* table, long lDeviceId);
    static long deviceId(const ZYQCustomTableWidget* table, int nRow);
    // Visible rows only: hidden rows are never acted on.
    static int checkedCount(const ZYQCustomTableWidget* table);
    static int enabledCount(const ZYQCustomTableWidget* table);
    // Any checked row, hidden ones too.
    static bool anyChecked(const ZYQCustomTableWidget* table);
    // The box and the status column of a device row by its state class: a box
    // only a free device can tick, ticked at once while the header box is.
    static State applyDeviceState(ZYQCustomTableWidget* table, const ZYQCustomCheckHeaderView* header, int nRow,
        const StateClasses& classes, DeviceState nDeviceState);
    // Empties a column's text and tip in every device row.
    static void clearColumn(ZYQCustomTableWidget* table, int nColumn);
    // Sorts the device rows; placeholder rows stay below.
    static void sortRows(ZYQCustomTableWidget* table, int nColumn, bool bAscending);
    // Visible columns from nFirst on become resizable, but the fixed one; the last stretches.
    static void updateResizeModes(ZYQCustomTableWidget* table, QHeaderView* header, int nFirst, int nFixed);

    // Whether the tree's current item covers the device: the all-devices item
    // covers every device, any other item only those below it.
    static bool isUnderCurrentItem(const YVSDeviceTree* tree, long lDeviceId, bool* known);
    // Shows or hides the row by the tree's current item; a row the tree has no
    // camera for keeps its visibility.
    static void filterRow(ZYQCustomTableWidget* table, const YVSDeviceTree* tree, int nRow);
    // Copies of the records of the visible checked rows, in row order.
    static QList<StructDeviceInfo> collectCheckedDevices(const ZYQCustomTableWidget* table, const YVSDeviceTree* tree);
    static bool recordOf(const QTreeWidgetItem* item, StructDeviceInfo* info);
    // The text of the camera item's parent, or empty.
    static QString parentText(const QTreeWidgetItem* item);
};

#endif // BATCHDEVICETABLE_H
