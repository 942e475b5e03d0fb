#include "YVSInterface.h"
#include "YVSInterface_p.h"

namespace YVSInterface {
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    return QString();
}
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& defaultName, const QString& filter)
{
    return QString();
}
void setFileDialogDefaultPath(const QString& path) {}
} // namespace YVSInterface
