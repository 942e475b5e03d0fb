/*
 * Shows a small frameless busy notice: a text label beside a spinner that paintEvent draws from
 * m_angle, which a timer advances while the dialog is visible. The static functions keep one
 * reusable dialog per id in a map and show or hide it, whereas exec() runs a nested loop on an
 * instance. Both forms are registered in the set that isAnyModalLoading searches. showLoading
 * decides at each new showing whether the notice is modal or stays in the background, and
 * hideEvent uses that choice when it hands the focus back.
 */
#include "ZYQCustomLoadingDialog.h"

#include "ZYQCustom.h"
#include "ZYQCustomTest_p.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

namespace {

const int kSpinnerSize = 28;
const int kSpinIntervalMs = 60;
const QSize kSize(300, 76);

// A QPointer turns null when a parent deletes its overlay, so showLoading makes a new one instead
// of using a dead pointer.
QMap<int, QPointer<ZYQCustomLoadingDialog>>& overlays()
{
    static QMap<int, QPointer<ZYQCustomLoadingDialog>> map;
    return map;
}

// The constructor adds each dialog and the destructor removes it, so these raw pointers refer to
// live dialogs only.
QSet<ZYQCustomLoadingDialog*>& instances()
{
    static QSet<ZYQCustomLoadingDialog*> all;
    return all;
}

void recordLoading(ZYQCustom::Test::Kind kind, const QString& call, QWidget* widget, const QString& text, int id)
{
    ZYQCustom::Test::Request request;
    request.kind = kind;
    request.call = call;
    request.widget = widget;
    request.text = text;
    request.id = id;
    ZYQCustom::Test::Internal::record(request);
}

} // namespace

ZYQCustomLoadingDialog::ZYQCustomLoadingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    ZYQCustom::initResources();
    instances().insert(this);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(ZYQCustom::themeStyleSheet());
    setFixedSize(kSize);
    auto* layout = new QHBoxLayout(this);
    // The left margin keeps the text off the spinner: it is 28 + 32 = 60 pixels, with the spinner
    // painted from 16 to 44.
    layout->setContentsMargins(kSpinnerSize + 32, 10, 16, 10);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ZYQLoadingText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_spin = new QTimer(this);
    m_spin->setInterval(kSpinIntervalMs);
    connect(m_spin, &QTimer::timeout, this, [this]() {
        // Twelve steps of 30 degrees make a turn, about 720 ms at the 60 ms interval.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

ZYQCustomLoadingDialog::~ZYQCustomLoadingDialog()
{
    instances().remove(this);
}

void ZYQCustomLoadingDialog::SetLabelText(const QString& text)
{
    m_label->setText(text);
}

QString ZYQCustomLoadingDialog::labelText() const
{
    return m_label->text();
}

int ZYQCustomLoadingDialog::exec()
{
    // Never answered by the hook: it ends when the work it waits for closes it.
    recordLoading(ZYQCustom::Test::LoadingShow, QStringLiteral("exec"), this, labelText(), -1);
    ZYQCustom::Test::Internal::ModalGuard guard;
    return QDialog::exec();
}

void ZYQCustomLoadingDialog::showLoading(const QString& text, int id)
{
    // operator[] adds an empty entry for a new id, and slot refers to that entry, so the
    // assignment below stores the dialog in the map.
    QPointer<ZYQCustomLoadingDialog>& slot = overlays()[id];
    if (!slot) {
        slot = new ZYQCustomLoadingDialog(ZYQCustom::mainDialog());
        slot->setWindowModality(Qt::ApplicationModal);
    }
    slot->SetLabelText(text);
    recordLoading(ZYQCustom::Test::LoadingShow, QStringLiteral("showLoading"), slot, text, id);
    slot->centreOnOwner();
    if (!slot->isVisible()) {
        // The window system activates a modal window as it maps it: in the background
        // the notice stays modeless and leaves the user's window where it is.
        slot->m_bInBackground = QGuiApplication::applicationState() != Qt::ApplicationActive;
        // A change of modality takes effect only when a window is next shown, so it is set before
        // show(); an overlay that is already visible keeps its mode.
        slot->setWindowModality(slot->m_bInBackground ? Qt::NonModal : Qt::ApplicationModal);
        slot->setAttribute(Qt::WA_ShowWithoutActivating, slot->m_bInBackground);
    }
    slot->show();
    if (!slot->m_bInBackground)
        slot->raise();
}

void ZYQCustomLoadingDialog::hideLoading(int id)
{
    ZYQCustomLoadingDialog* dlg = loading(id);
    if (!dlg || !dlg->isVisible())
        return;
    recordLoading(ZYQCustom::Test::LoadingHide, QStringLiteral("hideLoading"), dlg, dlg->labelText(), id);
    dlg->hide();
}

bool ZYQCustomLoadingDialog::isLoading(int id)
{
    ZYQCustomLoadingDialog* dlg = loading(id);
    return dlg && dlg->isVisible();
}

void ZYQCustomLoadingDialog::initLoading(QWidget* parent, int id)
{
    QPointer<ZYQCustomLoadingDialog>& slot = overlays()[id];
    if (slot && slot->parentWidget() == parent)
        return;
    // An overlay with another parent is replaced as a whole, losing its text and hiding it if it
    // was shown.
    delete slot.data();
    slot = new ZYQCustomLoadingDialog(parent);
    slot->setWindowModality(Qt::ApplicationModal);
}

ZYQCustomLoadingDialog* ZYQCustomLoadingDialog::loading(int id)
{
    // value() leaves the map as it is for an unknown id, where operator[] would add an entry.
    return overlays().value(id).data();
}

bool ZYQCustomLoadingDialog::isAnyModalLoading()
{
    for (ZYQCustomLoadingDialog* dlg : qAsConst(instances())) {
        if (dlg->isVisible() && (dlg->isModal() || dlg->m_bInBackground))
            return true;
    }
    return false;
}

void ZYQCustomLoadingDialog::centreOnOwner()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : ZYQCustom::mainDialog();
    // Without a visible owner the position is left alone. An owner frame centred at (500, 400)
    // puts the 300 by 76 dialog at (351, 363), as its own centre is (149, 37).
    if (owner && owner->isVisible())
        move(owner->frameGeometry().center() - rect().center());
}

void ZYQCustomLoadingDialog::showEvent(QShowEvent* event)
{
    m_spin->start();
    QDialog::showEvent(event);
}

void ZYQCustomLoadingDialog::hideEvent(QHideEvent* event)
{
    m_spin->stop();
    QDialog::hideEvent(event);
    // Shown modal, the notice took the focus: the window it covered takes it back
    // (left to the window system, no window of the program may get it).
    QWidget* owner = parentWidget() ? parentWidget()->window() : ZYQCustom::mainDialog();
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!m_bInBackground && owner && owner != this && owner->isVisible() && (!focus || focus == windowHandle()))
        owner->activateWindow();
}

void ZYQCustomLoadingDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x1e, 0x1f, 0x22));
    painter.setPen(QColor(0x4a, 0x4a, 0x4e));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRectF spinner(16, (height() - kSpinnerSize) / 2.0, kSpinnerSize, kSpinnerSize);
    painter.setPen(QPen(QColor(0x3a, 0x3a, 0x3e), 3));
    painter.drawEllipse(spinner);
    painter.setPen(QPen(QColor(0x0f, 0x6a, 0xf3), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree and counter-clockwise, so the minus sign
    // turns the 100-degree arc clockwise.
    painter.drawArc(spinner, -m_angle * 16, 100 * 16);
}

void ZYQCustomLoadingDialog::keyPressEvent(QKeyEvent* event)
{
    // No Esc: only the work it waits for may end it.
    if (event->key() == Qt::Key_Escape) {
        // Returning here keeps the key from QDialog, which would reject the dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
