#ifndef YVSRECORDMODEWIDGET_H
#define YVSRECORDMODEWIDGET_H

#include "ZYQCustomMainWindow.h"

class ZYQCustomPushButton;

// The record-mode pop-up of the render tool bar: one button offering the other
// mode (0 record video, 1 continuous capture).
class YVSRecordModeWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSRecordModeWidget(QWidget* parent = nullptr);

    void setFullState(int nFull) { m_bFull = nFull != 0; }
    // 0 offers "Continuous Capture", 1 offers "Record"; other values change nothing.
    void setMode(int nMode);
    int mode() const { return m_nMode; }
    ZYQCustomPushButton* button() const { return m_pButton; }

signals:
    void SigRecordModeChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomPushButton* m_pButton = nullptr;
    bool m_bFull = false;
    int m_nMode = 0;
};

#endif // YVSRECORDMODEWIDGET_H
