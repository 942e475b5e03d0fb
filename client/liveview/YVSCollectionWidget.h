#ifndef YVSCOLLECTIONWIDGET_H
#define YVSCOLLECTIONWIDGET_H

#include "YVSCameraTableWindow.h"

// The "Status" window: one row of acquisition statistics per open camera.
class YVSCollectionWidget : public YVSCameraTableWindow
{
    Q_OBJECT
public:
    explicit YVSCollectionWidget(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void onColumnToggled(int nIndex, bool bChecked) override;

private:
    void retranslateUi();
};

#endif // YVSCOLLECTIONWIDGET_H
