#ifndef YVSRECORDMODEWIDGET_H
#define YVSRECORDMODEWIDGET_H

#include "ZYQCustomMainWindow.h"

class ZYQCustomPushButton;

// The record-mode pop-up of the render tool bar: one button offering the mode
// that is not active (record-mode value 0 "Record" active, 1 "Continuous Capture").
class YVSRecordModeWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSRecordModeWidget(QWidget* parent = nullptr);

    // Takes effect at the next setMode.
    void setFullState(int nFull) { m_nFull = nFull; }
    // 0 offers "Continuous Capture", 1 offers "Record"; other values change nothing.
    void setMode(int nMode);
    int mode() const { return m_nMode; }
    ZYQCustomPushButton* button() const { return m_pButton; }

signals:
    void SigRecordModeChanged();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnRecordBtnClicked();

private:
    void retranslateUi();

    ZYQCustomPushButton* m_pButton = nullptr;
    int m_nFull = 0;
    int m_nMode = 0;
};

#endif // YVSRECORDMODEWIDGET_H
