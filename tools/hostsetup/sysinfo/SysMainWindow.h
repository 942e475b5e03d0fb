#ifndef SYSMAINWINDOW_H
#define SYSMAINWINDOW_H

#include <ZYQCustomMainWindow.h>

#include <QVector>

class QVBoxLayout;
class ZYQCustomLabel;

// The system information window: one caption and value per fact, saved as "SystemInfo.txt".
class SysMainWindow : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit SysMainWindow(QWidget* parent = nullptr);
    ~SysMainWindow() override;

    // The facts as saved: caption, blank, value, CR LF, one line per row.
    QString fileText() const;

public slots:
    // 0 "Save as Files" saves; any other button ends the window.
    void on_ButtonClick(int nIndex);

protected:
    void customEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void saveToFile();

    QVector<ZYQCustomLabel*> m_captions;
    QVector<ZYQCustomLabel*> m_values;
    QVBoxLayout* m_layout = nullptr;
};

#endif // SYSMAINWINDOW_H
