#ifndef CAMERATABLEROWS_H
#define CAMERATABLEROWS_H

#include <QString>

class QTableWidget;

// Rows of a per-camera table: the first cell names the camera and holds its id
// under role 257. Shared by the statistics windows.
namespace CameraTableRows {

// A registered camera that is not yet listed gets a row of height 38.
void addCamera(QTableWidget* pTable, long lCameraID);
void removeCamera(QTableWidget* pTable, long lCameraID);
// -1 when the camera has no row.
int findRow(const QTableWidget* pTable, long lCameraID);
// 0, or -1 when the camera has no row or the column is outside the table.
int setCellText(QTableWidget* pTable, long lCameraID, int nColumn, const QString& strText);

} // namespace CameraTableRows

#endif // CAMERATABLEROWS_H
