#ifndef YVSFILEDIALOG_H
#define YVSFILEDIALOG_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace YVSInterface {

// The patterns of one name filter, "Name(*.a;*.b)" or "Name(*.a *.b)": Qt splits them
// at spaces only, so "*.a;*.b" would be one pattern that matches no file.
QStringList nameFilterPatterns(const QString& filter);
// Shows the dialog with its listing following nameFilterPatterns of the chosen filter;
// the first chosen path, "" on cancel.
QString execFileDialog(QFileDialog& dialog, QString* selectedFilter = nullptr);
// Where a dialog opens for a proposed path (a folder, a file name or both): a name
// alone goes into the folder last chosen, else the home folder; a path whose folder
// is missing goes to the nearest folder of it that is there. Never the working folder.
QString dialogStartPath(const QString& proposal);
// Remembers the folder of a path the user chose in a dialog.
void rememberDialogPath(const QString& chosen);

} // namespace YVSInterface

#endif // YVSFILEDIALOG_H
