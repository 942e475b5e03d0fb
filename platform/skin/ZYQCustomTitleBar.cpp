/*
 * Builds a window's title bar as one row and turns clicks and drags on it into actions on
 * window(), the top-level widget around it. While the bar has no parent, window() is the bar
 * itself, and several methods test for that so they do not retitle, maximise or move the bar as if
 * it were the window. m_controls decides which control buttons show and whether a double-click
 * maximises. m_dragging and m_dragOffset carry a manual drag from press through move to release.
 */
#include "ZYQCustomTitleBar.h"

#include "ZYQCustomMainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QWindow>

namespace {
const int kDefaultHeight = 37;
const int kIconSize = 18;
const int kToolSeparatorHeight = 20;
} // namespace

ZYQCustomTitleBar::ZYQCustomTitleBar(QWidget* parent, int style)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(kDefaultHeight);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(10, 0, 4, 0);
    m_layout->setSpacing(6);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("ZYQTitleIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setScaledContents(true);
    m_icon->hide();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ZYQTitleText"));
    // Titles carry camera names: never read as markup.
    m_title->setTextFormat(Qt::PlainText);

    // These nested layouts reserve a place for each group, so buttons added later land in their
    // group whatever the order of calls. The stretch between the left and right menus pushes the
    // rest to the right edge.
    m_leftMenus = new QHBoxLayout;
    m_leftMenus->setSpacing(0);
    m_rightMenus = new QHBoxLayout;
    m_rightMenus->setSpacing(0);
    m_tools = new QHBoxLayout;
    m_tools->setSpacing(4);

    m_layout->addWidget(m_icon);
    m_layout->addWidget(m_title);
    m_layout->addLayout(m_leftMenus);
    m_layout->addStretch(1);
    m_layout->addLayout(m_rightMenus);
    m_layout->addLayout(m_tools);

    // makeControl appends to m_layout, so the order of these calls is the order on the bar, and
    // they must come after the groups above to stay at the far right.
    m_stayOnTopButton = makeControl(QStringLiteral("ZYQTitleStayOnTop"), QStringLiteral(":/SkinCtrl/icons/pin.svg"));
    m_minimize = makeControl(QStringLiteral("ZYQTitleMinimize"), QStringLiteral(":/SkinCtrl/icons/minimize.svg"));
    m_maximize = makeControl(QStringLiteral("ZYQTitleMaximize"), QStringLiteral(":/SkinCtrl/icons/maximize.svg"));
    m_close = makeControl(QStringLiteral("ZYQTitleClose"), QStringLiteral(":/SkinCtrl/icons/close.svg"));

    connect(m_stayOnTopButton, &QPushButton::clicked, this, [this]() { cSetStayOnTop(!m_stayOnTop, true); });
    connect(m_minimize, &QPushButton::clicked, this, [this]() { window()->showMinimized(); });
    connect(m_maximize, &QPushButton::clicked, this, &ZYQCustomTitleBar::toggleMaximized);
    // close() sends a close event, so the window can still refuse.
    connect(m_close, &QPushButton::clicked, this, [this]() { window()->close(); });

    // Runs once all four buttons exist, because it touches each of them. The default flags are 0x1
    // | 0x2 | 0x4 = 0x7, which lacks 0x10, so the stay-on-top button starts hidden.
    cSetTitleControls(m_controls);
    retranslateTexts();
}

QPushButton* ZYQCustomTitleBar::makeControl(const QString& objectName, const QString& icon)
{
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setProperty("ZYQTitleControl", true);
    // Without focus, a click here leaves the keyboard focus in the field the user was editing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(14, 14));
    m_layout->addWidget(button);
    return button;
}

void ZYQCustomTitleBar::cSetTitleText(const QString& text)
{
    m_title->setText(text);
    // A title set before the bar is placed in a window reaches only the label, not the window
    // title.
    if (QWidget* w = window(); w && w != this)
        w->setWindowTitle(text);
}

QString ZYQCustomTitleBar::cTitleText() const
{
    return m_title->text();
}

void ZYQCustomTitleBar::cSetTitleIcon(const QString& path)
{
    // Asks for up to 36 x 36 pixels for the 18 x 18 label, which scales its contents; the extra
    // detail helps on high-DPI screens.
    m_icon->setPixmap(QIcon(path).pixmap(kIconSize * 2, kIconSize * 2));
    m_icon->setVisible(!path.isEmpty());
}

void ZYQCustomTitleBar::cSetTitleControls(int controls)
{
    // ControlMainWindow has no button; it is only kept here for the double-click test.
    m_controls = controls;
    m_minimize->setVisible(controls & ControlMinimize);
    m_maximize->setVisible(controls & ControlMaximize);
    m_close->setVisible(controls & ControlClose);
    m_stayOnTopButton->setVisible(controls & ControlStayOnTop);
}

QPushButton* ZYQCustomTitleBar::cControlButton(int control) const
{
    QPushButton* button = nullptr;
    switch (control) {
    case ControlMinimize:
        button = m_minimize;
        break;
    case ControlMaximize:
        button = m_maximize;
        break;
    case ControlClose:
        button = m_close;
        break;
    case ControlStayOnTop:
        button = m_stayOnTopButton;
        break;
    default:
        break;
    }
    // Tests the flag and not isVisible(), which would be false until the window is shown. Combined
    // flags such as 0x3 match no case and give null.
    return (button && (m_controls & control)) ? button : nullptr;
}

QPushButton* ZYQCustomTitleBar::cAddMenu(const QString& text, QMenu* menu)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("ZYQTitleMenuButton"));
    button->setFocusPolicy(Qt::NoFocus);
    if (menu) {
        // Not QPushButton::setMenu: that draws an arrow and keeps the button pressed oddly.
        connect(button, &QPushButton::clicked, menu,
            [button, menu]() { menu->exec(button->mapToGlobal(QPoint(0, button->height()))); });
    }
    // The list keeps the call order, from which cSetMenuPosition rebuilds the row.
    m_menuButtons.append(button);
    (m_menuAlign & Qt::AlignRight ? m_rightMenus : m_leftMenus)->addWidget(button);
    return button;
}

void ZYQCustomTitleBar::cSetMenuPosition(Qt::Alignment align)
{
    // Stored as well as applied, so menus added later go to the same side. Only the AlignRight bit
    // counts; other values mean left.
    m_menuAlign = align;
    QHBoxLayout* target = (align & Qt::AlignRight) ? m_rightMenus : m_leftMenus;
    for (QPushButton* button : qAsConst(m_menuButtons))
        target->addWidget(button); // addWidget moves it out of the other layout
}

QPushButton* ZYQCustomTitleBar::cAddToolButton()
{
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("ZYQTitleToolButton"));
    button->setFocusPolicy(Qt::NoFocus);
    m_tools->addWidget(button);
    return button;
}

void ZYQCustomTitleBar::cAddToolSeparatorLine()
{
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("ZYQTitleSeparator"));
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setFixedSize(1, kToolSeparatorHeight);
    m_tools->addWidget(line);
}

// With apply false, only the stored state and the icon follow, for a window whose flag is handled
// elsewhere. The signal is sent in both cases, even if the value is unchanged, so a slot that
// calls back unconditionally would recurse.
void ZYQCustomTitleBar::cSetStayOnTop(bool on, bool apply)
{
    m_stayOnTop = on;
    m_stayOnTopButton->setIcon(
        QIcon(on ? QStringLiteral(":/SkinCtrl/icons/pin_on.svg") : QStringLiteral(":/SkinCtrl/icons/pin.svg")));
    if (apply) {
        QWidget* w = window();
        if (w && w != this) {
            // Must be read before the flag changes; a window that was hidden then stays hidden.
            const bool visible = w->isVisible();
            w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
            if (visible)
                w->show(); // changing flags hides the window
        }
    }
    emit cSigStayOnTopChanged(on);
}

void ZYQCustomTitleBar::toggleMaximized()
{
    QWidget* w = window();
    if (!w || w == this)
        return;
    // Kit windows have their own show methods, which are used in place of the QWidget ones; other
    // windows get the plain calls.
    auto* kit = qobject_cast<ZYQCustomMainWindow*>(w);
    if (w->isMaximized()) {
        if (kit)
            kit->cShowNormal();
        else
            w->showNormal();
    } else {
        if (kit)
            kit->cShowMaximized();
        else
            w->showMaximized();
    }
    cUpdateMaximizeButton();
}

void ZYQCustomTitleBar::cUpdateMaximizeButton()
{
    const bool maximized = window() && window()->isMaximized();
    m_maximize->setIcon(QIcon(
        maximized ? QStringLiteral(":/SkinCtrl/icons/restore.svg") : QStringLiteral(":/SkinCtrl/icons/maximize.svg")));
    // Icon and tip name what the next click will do, not the present state.
    m_maximize->setToolTip(maximized ? QCoreApplication::translate("SkinCtrl", "Restore")
                                     : QCoreApplication::translate("SkinCtrl", "Maximize"));
}

void ZYQCustomTitleBar::mousePressEvent(QMouseEvent* event)
{
    QWidget* w = window();
    // A maximised window is not dragged. Other buttons go to the base class too, which leaves the
    // event for the parent.
    if (event->button() != Qt::LeftButton || !w || w == this || w->isMaximized()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can (X11); otherwise we move it by hand.
    if (w->windowHandle() && w->windowHandle()->startSystemMove())
        return;
    // Reached only when the system did not take over the move; otherwise mouseMoveEvent would
    // compete with it.
    m_dragging = true;
    // Distance from the window's frame corner to the cursor. A press at (500, 210) on a window at
    // (400, 200) stores (100, 10); moving to (530, 250) then puts the window at (430, 240).
    m_dragOffset = event->globalPos() - w->frameGeometry().topLeft();
}

void ZYQCustomTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // Checking the held button too stops the window from following the cursor if the release never
    // arrived here.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void ZYQCustomTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void ZYQCustomTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Either flag is enough: with ControlClose | ControlMainWindow (0xC) a double-click still
    // maximises, though no maximise button is shown.
    if (event->button() == Qt::LeftButton && (m_controls & (ControlMainWindow | ControlMaximize)))
        toggleMaximized();
    QWidget::mouseDoubleClickEvent(event);
}

void ZYQCustomTitleBar::changeEvent(QEvent* event)
{
    // Only the control tool tips are renewed; title and menu texts come from the callers, who must
    // translate them.
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QWidget::changeEvent(event);
}

void ZYQCustomTitleBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent has to draw PE_Widget for style sheet backgrounds
    // and borders to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}

void ZYQCustomTitleBar::cAttributeChanged(const QString& name)
{
    if (name != QLatin1String("LeftIconMargin") && name != QLatin1String("RightIconMargin"))
        return;
    // Starts from the current margins, so a side whose attribute is not a number keeps its value.
    // From the initial 10 and 4, a LeftIconMargin of 16 alone gives 16 and 4.
    QMargins m = m_layout->contentsMargins();
    bool ok = false;
    const int left = cAttributeValue(QStringLiteral("LeftIconMargin")).toInt(&ok);
    if (ok)
        m.setLeft(left);
    const int right = cAttributeValue(QStringLiteral("RightIconMargin")).toInt(&ok);
    if (ok)
        m.setRight(right);
    m_layout->setContentsMargins(m);
}

void ZYQCustomTitleBar::retranslateTexts()
{
    m_minimize->setToolTip(QCoreApplication::translate("SkinCtrl", "Minimize"));
    m_close->setToolTip(QCoreApplication::translate("SkinCtrl", "Close"));
    m_stayOnTopButton->setToolTip(QCoreApplication::translate("SkinCtrl", "Stay on Top"));
    // The maximise button's tip depends on the window state, so it is set there.
    cUpdateMaximizeButton();
}
