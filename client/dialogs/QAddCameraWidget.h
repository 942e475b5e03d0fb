#ifndef QADDCAMERAWIDGET_H
#define QADDCAMERAWIDGET_H

#include "ZYQCustomMainWindow.h"

class QLineEdit;

// Asks for the IP address of a camera to add by hand; keeps the typed text in
// the settings store (AddCamera/IP) for the next time.
class QAddCameraWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit QAddCameraWidget(QWidget* parent = nullptr);
    ~QAddCameraWidget() override;

    bool initUI();
    void releaseUI();
    // The typed text; empty without an editor.
    QString ipAddress() const;
    QLineEdit* addressEdit() const { return m_pEdit; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLineEdit* m_pEdit = nullptr;
};

#endif // QADDCAMERAWIDGET_H
