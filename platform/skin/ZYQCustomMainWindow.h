#pragma once

#include "ZYQCustomObject.h"
#include "ZYQCustomTest.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ZYQCustomTitleBar;

// Frameless kit window with its own title bar, a central widget and an optional button bar.
// Base of the client's main window and of nearly every dialog and tool window.
class ZYQCustomMainWindow : public QDialog, public ZYQCustomObject
{
    Q_OBJECT
public:
    // cSetButtons values.
    enum ButtonSet { ButtonsOK = 1, ButtonsOKCancel = 3, ButtonsCustom = 4 };
    // cSetStrechEdges flags; 203 = every edge and corner, 0 = none.
    enum StretchEdge {
        StretchLeft = 0x01,
        StretchTop = 0x02,
        StretchRight = 0x08,
        StretchBottom = 0x40,
        StretchCorners = 0x80,
        StretchAll = 203
    };

    explicit ZYQCustomMainWindow(QWidget* parent = nullptr, int style = 0);
    ~ZYQCustomMainWindow() override;

    ZYQCustomTitleBar* cTitleBar() const { return m_titleBar; }
    // Takes ownership; a replaced widget is hidden, not deleted.
    void cSetCentralWidget(QWidget* widget);
    QWidget* cCentralWidget() const { return m_central; }
    // The central widget scrolls inside a viewport of that size.
    void cSetEnableScrollBar(bool enable, const QSize& viewport = QSize());

    // Modal; 1 = accepted, 0 = rejected. Answerable through ZYQCustom::Test (kind Exec).
    int exec() override;
    // Modal popup where its owner moved it (global coordinates), kept on the screen;
    // an outside click ends it with 0 (kind Popup).
    int cPopup();
    // The same with the top-left corner at a point its owner chose (global coordinates).
    int cPopup(const QPoint& topLeft);

    void cSetTitleVisible(bool visible);
    void cEnableDefualtShadow();
    bool cHasDefaultShadow() const { return m_shadow; }

    void cSetStrechEdges(int edges);
    int cStrechEdges() const { return m_stretchEdges; }
    void cSetMinimumStretchSize(const QSize& size);
    void cAddStretchIgnoreWidget(QWidget* widget);

    // 1 normal, 2 kept above its parent.
    void cSetWindowLever(int level);
    int cWindowLever() const { return m_level; }

    // A program's main window: Escape leaves it alone, only its close ends it. Kit dialogs keep
    // Escape as Cancel, and so does this window while it runs modal.
    void cSetProgramWindow(bool program);
    bool cIsProgramWindow() const { return m_programWindow; }

    void cShowMaximized();
    void cShowNormal();

    void cSetEnableButtonBar(bool enable);
    bool cIsButtonBarEnabled() const;
    // 1 OK, 3 OK + Cancel, 4 custom buttons only. Standard buttons come first (OK 0, Cancel 1),
    // custom buttons follow in the order added.
    void cSetButtons(int buttons);
    int cButtons() const { return m_buttonSet; }
    void cAddCustomButtons(const QStringList& names);
    void cResetCustomButtonNames(const QStringList& names);
    QPushButton* cButton(int index) const;
    int cButtonCount() const { return m_buttons.size(); }
    void cSetMainButton(int index);

public slots:
    // Called after cSigButtonClick for the standard buttons; overrides decide about closing.
    virtual void cOnOKClicked();
    virtual void cOnCancelCliked();

signals:
    // Every button-bar click, standard buttons included (OK 0, Cancel 1).
    void cSigButtonClick(int index);

protected:
    // Runs the real modal loop, bypassing the answer hook (the caller already consulted it).
    int cExecNoHook();
    int cRunModal(ZYQCustom::Test::Kind kind, const QString& call);
    // The request a test handler sees for this window's exec/cPopup.
    virtual ZYQCustom::Test::Request cModalRequest(ZYQCustom::Test::Kind kind, const QString& call) const;
    bool cIsInModal() const { return m_modalDepth > 0; }

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslateTexts();
    void rebuildButtonBar();
    void onBarButtonClicked(QPushButton* button);
    Qt::Edges edgesAt(const QPoint& pos) const;
    void updateGripMargins();

    ZYQCustomTitleBar* m_titleBar = nullptr;
    QVBoxLayout* m_rootLayout = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_buttonBar = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QPointer<QWidget> m_central;
    QScrollArea* m_scroll = nullptr;
    QList<QPushButton*> m_buttons; // standard first, then custom
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QList<QPointer<QWidget>> m_stretchIgnore;
    int m_buttonSet = 0;
    int m_mainButton = -1;
    int m_stretchEdges = 0;
    int m_level = 1;
    int m_modalDepth = 0;
    quint64 m_modalSerial = 0;
    bool m_shadow = false;
    bool m_programWindow = false;
    // Manual resize when the window manager cannot do it (offscreen, no WM).
    Qt::Edges m_resizeEdges;
    QRect m_resizeStartGeometry;
    QPoint m_resizeStartPos;
};
