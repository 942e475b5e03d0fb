/*
 * Declares a window that holds its two pages, their stacked widget and a button, and lends these
 * out through read accessors. The pointers start null, so an accessor returns null until its
 * member is assigned. Two public slots let signals drive it, and customEvent receives user-type
 * events delivered through Qt's event system.
 */
#pragma once
// The diagnostic tool's window: the home page and the one-key page in a stack.

#include <ZYQCustomMainWindow.h>

class DTHomeWidget;
class DTOneKeyWidget;
class QPushButton;
class QStackedWidget;

class DTMainWindow : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit DTMainWindow(QWidget* parent = nullptr);
    ~DTMainWindow() override;

    DTHomeWidget* homeWidget() const { return m_pHomeWidget; }
    DTOneKeyWidget* oneKeyWidget() const { return m_pOneKeyWidget; }
    QStackedWidget* stackedWidget() const { return m_pStackedWidget; }
    QPushButton* homeButton() const { return m_pHomeButton; }

public slots:
    void showOneKeyPage();
    void showHomePage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateTexts();

    DTHomeWidget* m_pHomeWidget = nullptr;
    DTOneKeyWidget* m_pOneKeyWidget = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    QPushButton* m_pHomeButton = nullptr;
};
