#ifndef QEMBEDEDDEDIMGINFOWIDGET_H
#define QEMBEDEDDEDIMGINFOWIDGET_H

#include "IYVSCameraTable.h"
#include "ZYQCustomMainWindow.h"

class ZYQCustomTableWidget;

// The embedded-information window: one row per open camera, shown non-modally.
class QEmbededdedImgInfoWidget : public ZYQCustomMainWindow, public IYVSCameraTable
{
    Q_OBJECT
public:
    explicit QEmbededdedImgInfoWidget(QWidget* parent = nullptr);

    void addCamera(long lCameraID) override;
    void removeCamera(long lCameraID) override;
    int setCellText(long lCameraID, int nColumn, const QString& strText) override;
    void setCameraItemText(long lCameraID, int nColumn, const QString& strText) { setCellText(lCameraID, nColumn, strText); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomTableWidget* m_pTable = nullptr;
};

#endif // QEMBEDEDDEDIMGINFOWIDGET_H
