#pragma once

#include "ZYQCustomObject.h"

#include <QPoint>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// The kit window's own title bar: icon, title, menu buttons, tool buttons and window controls.
// Dragging it moves the window; a double-click maximises when the window may maximise.
class ZYQCustomTitleBar : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    // Title-control flags.
    enum TitleControl {
        ControlMinimize = 0x1,
        ControlMaximize = 0x2,
        ControlClose = 0x4,
        ControlMainWindow = 0x8, // main-window behaviour: double-click maximise
        ControlStayOnTop = 0x10
    };

    explicit ZYQCustomTitleBar(QWidget* parent = nullptr, int style = 0);

    void cSetTitleText(const QString& text);
    QString cTitleText() const;
    void cSetTitleIcon(const QString& path);

    int cTitleControls() const { return m_controls; }
    void cSetTitleControls(int controls);
    // The button of one TitleControl flag, or null when it is not shown.
    QPushButton* cControlButton(int control) const;

    // A button that opens the menu; a null menu gives a plain button. Bar order = call order.
    QPushButton* cAddMenu(const QString& text, QMenu* menu);
    // Qt::AlignLeft (after the title, default) or Qt::AlignRight (before the tool buttons).
    void cSetMenuPosition(Qt::Alignment align);
    QPushButton* cAddToolButton();
    void cAddToolSeparatorLine();

    // apply: set Qt::WindowStaysOnTopHint on the window and show it again.
    void cSetStayOnTop(bool on, bool apply);
    bool cIsStayOnTop() const { return m_stayOnTop; }

    // Refreshes the maximise/restore button after the window state changed.
    void cUpdateMaximizeButton();

signals:
    void cSigStayOnTopChanged(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void cAttributeChanged(const QString& name) override;

private:
    QPushButton* makeControl(const QString& objectName, const QString& icon);
    void toggleMaximized();
    void retranslateTexts();

    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_leftMenus = nullptr;
    QHBoxLayout* m_rightMenus = nullptr;
    QHBoxLayout* m_tools = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_minimize = nullptr;
    QPushButton* m_maximize = nullptr;
    QPushButton* m_stayOnTopButton = nullptr;
    QPushButton* m_close = nullptr;
    QList<QPushButton*> m_menuButtons;
    Qt::Alignment m_menuAlign = Qt::AlignLeft;
    int m_controls = ControlMinimize | ControlMaximize | ControlClose;
    bool m_stayOnTop = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
