#ifndef QEMBEDEDDEDIMGINFOWIDGET_H
#define QEMBEDEDDEDIMGINFOWIDGET_H

#include "YVSCameraTableWindow.h"

// The "Embedded Information" window: one row per open camera with what the
// camera embeds in its frames.
class QEmbededdedImgInfoWidget : public YVSCameraTableWindow
{
    Q_OBJECT
public:
    explicit QEmbededdedImgInfoWidget(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void onColumnToggled(int nIndex, bool bChecked) override;
    int selectorWidth() const override;

private:
    void retranslateUi();
};

#endif // QEMBEDEDDEDIMGINFOWIDGET_H
