/*
 * Builds a frameless dialog window from a title bar, a body for one central widget and a button
 * bar, and handles its modal runs and edge resizing. exec() and cPopup() both go through
 * cRunModal, which either enters the loop directly or first queues a test hook that may answer
 * from inside it. Button clicks are announced by index and then, for the standard buttons, reach
 * the same OK and Cancel methods that Esc and closing use. The stretch edges set the layout
 * margins, the hit test in edgesAt and the resize itself, so these must agree on kGrip.
 */
#include "ZYQCustomMainWindow.h"

#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest_p.h"
#include "ZYQCustomTitleBar.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <YVSNativeEventFilter.h>

namespace {

const int kGrip = 4; // pixels along a stretch edge that start a resize
const int kButtonWidth = 80;
const int kButtonHeight = 26;
const QColor kShadowColor(0x0b, 0x0b, 0x0c);

// While a kit window runs modal: when another program destroys its X window (xdotool
// windowclose), no one can see or answer it any more, and its loop would hold the whole
// program. It then counts as closed, as by its title bar's close.
class LostModalWatch : public QAbstractNativeEventFilter
{
public:
    // The filter is installed for just the lifetime of this object, which cExecNoHook keeps on its
    // stack around the modal loop.
    explicit LostModalWatch(QWidget* window)
        : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~LostModalWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    LostModalWatch(const LostModalWatch&) = delete;
    LostModalWatch& operator=(const LostModalWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (!YVSNativeEventFilter::isWindowDestroyed(eventType, message, m_window))
            return false;
        // The close is queued so that it runs from the event loop and not in the middle of native
        // event dispatch. By then the window may be gone, hence the check of the captured
        // QPointer. The filter returns false either way, so Qt still handles the event itself.
        QMetaObject::invokeMethod(m_window, [window = m_window] {
            if (window)
                window->close();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

ZYQCustomMainWindow::ZYQCustomMainWindow(QWidget* parent, int style)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(ZYQCustom::themeStyleSheet());
    // Without tracking, moves arrive only while a button is held, and the resize cursor would not
    // follow a plain hover.
    setMouseTracking(true);
    QFont f = font();
    f.setFamily(ZYQCustom::globalFontFamily());
    setFont(f);

    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    m_titleBar = new ZYQCustomTitleBar(this);
    m_rootLayout->addWidget(m_titleBar);

    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_rootLayout->addLayout(m_bodyLayout, 1);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("ZYQButtonBar"));
    m_buttonBar->setAttribute(Qt::WA_StyledBackground, true);
    m_buttonLayout = new QHBoxLayout(m_buttonBar);
    m_buttonLayout->setContentsMargins(12, 8, 12, 8);
    m_buttonLayout->setSpacing(10);
    // The stretch comes first and pushes the buttons added later to the right.
    m_buttonLayout->addStretch(1);
    m_buttonBar->hide();
    m_rootLayout->addWidget(m_buttonBar);
}

ZYQCustomMainWindow::~ZYQCustomMainWindow()
{
    // Clears the global main dialog so that it does not point to a destroyed window.
    if (ZYQCustom::mainDialog() == this)
        ZYQCustom::setMainDialog(nullptr);
}

void ZYQCustomMainWindow::cSetCentralWidget(QWidget* widget)
{
    if (m_central == widget)
        return;
    if (m_central) {
        // The old widget must be taken out first, because QScrollArea::setWidget deletes the
        // widget it replaces. It is hidden, not deleted: once taken from the scroll area it has no
        // parent, while from the plain body it stays a child of this window.
        if (m_scroll && m_scroll->widget() == m_central)
            m_scroll->takeWidget();
        m_bodyLayout->removeWidget(m_central);
        m_central->hide();
    }
    m_central = widget;
    if (!widget)
        return;
    if (m_scroll) {
        m_scroll->setWidget(widget);
    } else {
        widget->setParent(this);
        m_bodyLayout->addWidget(widget);
    }
    widget->show();
}

void ZYQCustomMainWindow::cSetEnableScrollBar(bool enable, const QSize& viewport)
{
    if (enable) {
        if (!m_scroll) {
            m_scroll = new QScrollArea(this);
            m_scroll->setObjectName(QStringLiteral("ZYQCentralScroll"));
            m_scroll->setWidgetResizable(true);
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            m_bodyLayout->addWidget(m_scroll);
            if (m_central) {
                m_bodyLayout->removeWidget(m_central);
                m_scroll->setWidget(m_central);
            }
        }
        // An invalid size leaves the scroll area's present size unchanged.
        if (viewport.isValid())
            m_scroll->setFixedSize(viewport);
    } else if (m_scroll) {
        // The content is taken out before the scroll area is deleted, which would otherwise delete
        // it as well.
        QWidget* content = m_scroll->takeWidget();
        delete m_scroll;
        m_scroll = nullptr;
        if (content) {
            content->setParent(this);
            m_bodyLayout->addWidget(content);
            content->show();
        }
    }
}

ZYQCustom::Test::Request ZYQCustomMainWindow::cModalRequest(ZYQCustom::Test::Kind kind, const QString& call) const
{
    ZYQCustom::Test::Request request;
    request.kind = kind;
    request.call = call;
    request.widget = const_cast<ZYQCustomMainWindow*>(this);
    request.title = m_titleBar->cTitleText();
    request.buttons = m_buttonSet;
    return request;
}

int ZYQCustomMainWindow::cExecNoHook()
{
    ZYQCustom::Test::Internal::ModalGuard guard;
    LostModalWatch watch(this);
    ++m_modalDepth;
    // The base class is named explicitly, since a plain exec() would come back here through
    // cRunModal and recurse.
    const int result = QDialog::exec();
    --m_modalDepth;
    return result;
}

int ZYQCustomMainWindow::cRunModal(ZYQCustom::Test::Kind kind, const QString& call)
{
    if (!ZYQCustom::Test::Internal::active())
        return cExecNoHook();
    // The hook runs inside the loop, so a handler can fill fields and click buttons of the
    // open window; its code ends the loop unless the window already closed itself.
    const quint64 serial = ++m_modalSerial;
    const ZYQCustom::Test::Request request = cModalRequest(kind, call);
    QPointer<ZYQCustomMainWindow> self(this);
    // Queued before the loop starts, the timer fires inside it. It gives up if the window is
    // deleted, if a later run has raised the serial, or if the window is no longer modal.
    QTimer::singleShot(0, this, [self, serial, request]() {
        if (!self || self->m_modalSerial != serial || !self->cIsInModal())
            return;
        const auto outcome = ZYQCustom::Test::Internal::resolve(request, 0);
        // The handler may have closed or even deleted the window, so the state is checked again;
        // the answer, read as an int, becomes the result of the loop.
        if (self && outcome.resolved && self->m_modalSerial == serial && self->isVisible())
            self->done(outcome.answer.toInt());
    });
    const int result = cExecNoHook();
    ++m_modalSerial; // a late timer must not answer a later exec
    return result;
}

int ZYQCustomMainWindow::exec()
{
    return cRunModal(ZYQCustom::Test::Exec, QStringLiteral("exec"));
}

int ZYQCustomMainWindow::cPopup()
{
    // windowFlags() & Qt::Popup holds for every window (the flag shares Qt::Window's bit).
    // Callers move the pop-up to its anchor (in screen coordinates) first; it opens there.
    QPoint pos = this->pos();
    if (windowType() != Qt::Popup) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    }
    // The size must be final before the limits below use width() and height().
    adjustSize();
    if (QScreen* screen = QGuiApplication::screenAt(pos)) {
        const QRect area = screen->availableGeometry();
        // Keeps the pop-up on the screen: with an area from 0 to 1919 and a width of 300, x = 1800
        // becomes 1619. The qMax keeps the upper limit from falling below the lower one when the
        // pop-up is wider than the area, which then opens at the left edge. A position on no
        // screen is used as it is.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width())));
        pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - height())));
    }
    return cPopup(pos);
}

// Opens exactly at the given point, without fitting it to the screen. The window type is tested
// first because setWindowFlags hides the window and sets it up again.
int ZYQCustomMainWindow::cPopup(const QPoint& topLeft)
{
    if (windowType() != Qt::Popup) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    }
    adjustSize();
    move(topLeft);
    return cRunModal(ZYQCustom::Test::Popup, QStringLiteral("cPopup"));
}

void ZYQCustomMainWindow::cSetTitleVisible(bool visible)
{
    m_titleBar->setVisible(visible);
}

// The shadow is a one-pixel outline drawn by paintEvent, with a margin kept free for it.
void ZYQCustomMainWindow::cEnableDefualtShadow()
{
    m_shadow = true;
    setProperty("ZYQShadow", true);
    updateGripMargins();
    update();
}

void ZYQCustomMainWindow::cSetStrechEdges(int edges)
{
    m_stretchEdges = edges;
    updateGripMargins();
}

void ZYQCustomMainWindow::updateGripMargins()
{
    const int shadow = m_shadow ? 1 : 0;
    // A stretch edge gets a four-pixel margin, so that no widget in the layout covers the strip
    // and its mouse events reach this window. Other edges get one pixel for the outline, or none
    // without a shadow.
    auto grip = [&](int flag) { return (m_stretchEdges & flag) ? kGrip : shadow; };
    m_rootLayout->setContentsMargins(grip(StretchLeft), grip(StretchTop), grip(StretchRight), grip(StretchBottom));
}

void ZYQCustomMainWindow::cSetMinimumStretchSize(const QSize& size)
{
    setMinimumSize(size);
}

void ZYQCustomMainWindow::cAddStretchIgnoreWidget(QWidget* widget)
{
    m_stretchIgnore.append(widget);
}

void ZYQCustomMainWindow::cSetWindowLever(int level)
{
    m_level = level;
}

void ZYQCustomMainWindow::cSetProgramWindow(bool program)
{
    m_programWindow = program;
    // Without a window manager the window stays inactive once a pop-up or dialog has
    // come and gone; its buttons still explain themselves.
    setAttribute(Qt::WA_AlwaysShowToolTips, program);
}

void ZYQCustomMainWindow::cShowMaximized()
{
    showMaximized();
    m_titleBar->cUpdateMaximizeButton();
}

void ZYQCustomMainWindow::cShowNormal()
{
    showNormal();
    m_titleBar->cUpdateMaximizeButton();
}

void ZYQCustomMainWindow::cSetEnableButtonBar(bool enable)
{
    m_buttonBar->setVisible(enable);
}

bool ZYQCustomMainWindow::cIsButtonBarEnabled() const
{
    // isHidden() reports the bar's own state, so the answer is right even before the window is
    // shown, when isVisible() would be false.
    return !m_buttonBar->isHidden();
}

void ZYQCustomMainWindow::cSetButtons(int buttons)
{
    m_buttonSet = buttons;
    const bool wantOk = buttons == ButtonsOK || buttons == ButtonsOKCancel;
    const bool wantCancel = buttons == ButtonsOKCancel;
    // Creates or deletes one standard button through a reference to its member pointer. The lambda
    // captures the copy b, because slot is a reference local to this call.
    auto makeStandard = [this](QPushButton*& slot, bool wanted) {
        if (wanted && !slot) {
            slot = new ZYQCustomPushButton(m_buttonBar);
            slot->setFixedSize(kButtonWidth, kButtonHeight);
            QPushButton* b = slot;
            connect(b, &QPushButton::clicked, this, [this, b]() { onBarButtonClicked(b); });
        } else if (!wanted && slot) {
            // Taken off the list before the delete, so that m_buttons holds no dangling pointer
            // for the loop below.
            m_buttons.removeAll(slot);
            delete slot;
            slot = nullptr;
        }
    };
    makeStandard(m_okButton, wantOk);
    makeStandard(m_cancelButton, wantCancel);
    // Standard buttons first, custom ones after, in the order added.
    QList<QPushButton*> custom;
    for (QPushButton* b : qAsConst(m_buttons)) {
        if (b != m_okButton && b != m_cancelButton)
            custom.append(b);
    }
    // An index is a position in this list, so custom buttons shift when standard ones are added:
    // one reported as 0 becomes 2 after ButtonsOKCancel.
    m_buttons.clear();
    if (m_okButton)
        m_buttons.append(m_okButton);
    if (m_cancelButton)
        m_buttons.append(m_cancelButton);
    m_buttons += custom;
    // OK becomes the main button only if none has been chosen yet.
    if (m_mainButton < 0 && m_okButton)
        m_mainButton = 0;
    retranslateTexts();
    rebuildButtonBar();
    if (buttons > 0)
        cSetEnableButtonBar(true);
}

void ZYQCustomMainWindow::cAddCustomButtons(const QStringList& names)
{
    for (const QString& name : names) {
        auto* b = new ZYQCustomPushButton(name, m_buttonBar);
        b->setMinimumSize(kButtonWidth, kButtonHeight);
        connect(b, &QPushButton::clicked, this, [this, b]() { onBarButtonClicked(b); });
        m_buttons.append(b);
    }
    rebuildButtonBar();
    if (!names.isEmpty())
        cSetEnableButtonBar(true);
}

// Names go to the custom buttons in order, skipping OK and Cancel. Surplus names are ignored, and
// buttons without a name keep their text.
void ZYQCustomMainWindow::cResetCustomButtonNames(const QStringList& names)
{
    int k = 0;
    for (QPushButton* b : qAsConst(m_buttons)) {
        if (b == m_okButton || b == m_cancelButton)
            continue;
        if (k >= names.size())
            break;
        b->setText(names.at(k++));
    }
}

QPushButton* ZYQCustomMainWindow::cButton(int index) const
{
    // An index out of range gives null.
    return m_buttons.value(index, nullptr);
}

void ZYQCustomMainWindow::cSetMainButton(int index)
{
    m_mainButton = index;
    rebuildButtonBar();
}

void ZYQCustomMainWindow::rebuildButtonBar()
{
    for (QPushButton* b : qAsConst(m_buttons)) {
        // Removing and adding again moves each button to the end, so after the loop the layout
        // follows the order of m_buttons, behind the stretch.
        m_buttonLayout->removeWidget(b);
        m_buttonLayout->addWidget(b);
        b->show();
        const bool main = m_buttons.indexOf(b) == m_mainButton;
        // Style sheet rules that test a property are not evaluated again when it changes, so the
        // button is repolished, but only on a real change.
        if (b->property("MainButton").toBool() != main) {
            b->setProperty("MainButton", main);
            ZYQCustomQssHelper::cRepolish(b);
        }
        b->setDefault(main);
        // In a dialog, push buttons are auto-default, and one with the focus would take Enter from
        // the main button; switching it off elsewhere prevents that.
        b->setAutoDefault(main);
    }
}

void ZYQCustomMainWindow::onBarButtonClicked(QPushButton* button)
{
    const int index = m_buttons.indexOf(button);
    if (index < 0)
        return;
    // A listener may delete the window while handling the signal, so the pointer is checked before
    // any member is used again.
    QPointer<ZYQCustomMainWindow> self(this);
    emit cSigButtonClick(index);
    if (!self)
        return;
    if (button == m_okButton)
        cOnOKClicked();
    else if (button == m_cancelButton)
        cOnCancelCliked();
}

void ZYQCustomMainWindow::cOnOKClicked()
{
    accept();
}

void ZYQCustomMainWindow::cOnCancelCliked()
{
    reject();
}

void ZYQCustomMainWindow::retranslateTexts()
{
    if (m_okButton)
        m_okButton->setText(QCoreApplication::translate("SkinCtrl", "OK"));
    if (m_cancelButton)
        m_cancelButton->setText(QCoreApplication::translate("SkinCtrl", "Cancel"));
}

// The window manager can maximize or restore the window without cShowMaximized or cShowNormal, so
// the title bar button is updated here too.
void ZYQCustomMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    else if (event->type() == QEvent::WindowStateChange)
        m_titleBar->cUpdateMaximizeButton();
    QDialog::changeEvent(event);
}

void ZYQCustomMainWindow::closeEvent(QCloseEvent* event)
{
    // The title-bar close, Alt+F4 and close() act as Cancel; an override may keep the window open.
    if (isVisible())
        cOnCancelCliked();
    // reject() hides the window, so a modal one still visible here was kept open by an override
    // and the close is refused. Outside a modal run the event is accepted whatever the override
    // did.
    if (cIsInModal() && isVisible())
        event->ignore();
    else
        event->accept();
}

void ZYQCustomMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A program window ignores Esc unless it runs modal. The key is accepted in both cases, so
        // QDialog does not reject the window on its own.
        if (!m_programWindow || cIsInModal())
            cOnCancelCliked();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns the enabled edges under a point in window coordinates. At a width of 200, x from 0 to 3
// is the left edge and 196 to 199 the right one; a maximized window has none.
Qt::Edges ZYQCustomMainWindow::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (m_stretchEdges == 0 || isMaximized())
        return edges;
    if ((m_stretchEdges & StretchLeft) && pos.x() < kGrip)
        edges |= Qt::LeftEdge;
    if ((m_stretchEdges & StretchRight) && pos.x() >= width() - kGrip)
        edges |= Qt::RightEdge;
    if ((m_stretchEdges & StretchTop) && pos.y() < kGrip)
        edges |= Qt::TopEdge;
    if ((m_stretchEdges & StretchBottom) && pos.y() >= height() - kGrip)
        edges |= Qt::BottomEdge;
    // Where two enabled edges meet without StretchCorners, the point counts as no edge at all, not
    // as one of the two.
    const bool corner = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
    if (corner && !(m_stretchEdges & StretchCorners))
        edges = Qt::Edges();
    // geometry() is relative to a widget's parent, so this comparison with window coordinates fits
    // direct children of this window.
    for (const QPointer<QWidget>& w : m_stretchIgnore) {
        if (w && w->isVisible() && w->geometry().contains(pos))
            return Qt::Edges();
    }
    return edges;
}

void ZYQCustomMainWindow::mousePressEvent(QMouseEvent* event)
{
    // A press outside a pop-up closes it (Qt's own handling), never resizes it.
    if (windowType() == Qt::Popup && !rect().contains(event->pos())) {
        QDialog::mousePressEvent(event);
        return;
    }
    const Qt::Edges edges = edgesAt(event->pos());
    if (event->button() == Qt::LeftButton && edges) {
        // The window system is asked to run the resize first. Only if it declines are the start
        // values kept, and mouseMoveEvent then does the work.
        if (windowHandle() && windowHandle()->startSystemResize(edges))
            return;
        m_resizeEdges = edges;
        m_resizeStartGeometry = geometry();
        m_resizeStartPos = event->globalPos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ZYQCustomMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizeEdges && (event->buttons() & Qt::LeftButton)) {
        // Each move is measured from the press and applied to the starting geometry, so rounding
        // and limits do not add up over a drag.
        const QPoint d = event->globalPos() - m_resizeStartPos;
        QRect g = m_resizeStartGeometry;
        // The floor is 48 by 28 pixels, even if no larger minimum size was set.
        const QSize minimum = minimumSize().expandedTo(QSize(2 * kGrip + 40, 2 * kGrip + 20));
        // The opposite edge stays put while the limit holds. QRect's right() is left + width - 1,
        // hence the 1: with left 100, right 299 and a minimum of 100, a drag by 150 stops at 200,
        // leaving a width of 100.
        if (m_resizeEdges & Qt::LeftEdge)
            g.setLeft(qMin(g.left() + d.x(), g.right() - minimum.width() + 1));
        if (m_resizeEdges & Qt::RightEdge)
            g.setRight(qMax(g.right() + d.x(), g.left() + minimum.width() - 1));
        if (m_resizeEdges & Qt::TopEdge)
            g.setTop(qMin(g.top() + d.y(), g.bottom() - minimum.height() + 1));
        if (m_resizeEdges & Qt::BottomEdge)
            g.setBottom(qMax(g.bottom() + d.y(), g.top() + minimum.height() - 1));
        setGeometry(g);
        return;
    }
    const Qt::Edges edges = edgesAt(event->pos());
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QDialog::mouseMoveEvent(event);
}

void ZYQCustomMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_resizeEdges = Qt::Edges();
    QDialog::mouseReleaseEvent(event);
}

void ZYQCustomMainWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    // A widget with its own paintEvent must draw this primitive itself, or its style sheet
    // background and border would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
    if (m_shadow) {
        painter.setPen(kShadowColor);
        // An outline covers one pixel more than its rectangle's size, so the rectangle is shrunk
        // by one to keep the right and bottom lines inside the window.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
