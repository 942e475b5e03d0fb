#ifndef QADDCAMERAWIDGET_H
#define QADDCAMERAWIDGET_H

#include "ZYQCustomMainWindow.h"

class QHBoxLayout;
class ZYQCustomLabel;
class ZYQCustomLineEdit;

// Asks for the IP address of a camera to add by hand; OK needs a valid address.
// Keeps the typed text in the settings store (AddCamera/IP) for the next time,
// also after Cancel.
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
    ZYQCustomLineEdit* addressEdit() const { return m_pEdit; }

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    ZYQCustomLabel* m_pLabel = nullptr;
    ZYQCustomLineEdit* m_pEdit = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

#endif // QADDCAMERAWIDGET_H
