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

} // namespace YVSInterface

#endif // YVSFILEDIALOG_H
