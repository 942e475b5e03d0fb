#ifndef YVSFILEACCESSPROGRESS_H
#define YVSFILEACCESSPROGRESS_H

#include <QProgressBar>
#include <QtGlobal>

class QHideEvent;
class QPaintEvent;

// The bar of a device file transfer. It paints from its 64-bit byte counts, which an
// int range cannot hold for large files.
class YVSFileAccessProgress : public QProgressBar
{
    Q_OBJECT
public:
    explicit YVSFileAccessProgress(QWidget* parent = nullptr);

    qint64 totalBytes() const { return m_nTotalBytes; }
    qint64 completedBytes() const { return m_nCompletedBytes; }
    void setTotalBytes(qint64 nTotal) { m_nTotalBytes = nTotal; }
    void setCompletedBytes(qint64 nCompleted) { m_nCompletedBytes = nCompleted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qint64 m_nTotalBytes = 0;
    qint64 m_nCompletedBytes = 0;
};

#endif // YVSFILEACCESSPROGRESS_H
