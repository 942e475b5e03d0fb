/*
 * Lays out a fixed-height bar with a title on the left and an optional expand button on the right,
 * and paints its background through the style. The button only flips m_expanded, swaps its icon
 * and emits SigExpandBtn; resizing or hiding the content is left to whoever receives the signal.
 */
#include "ZYQCustomDockTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
const int kHeight = 28;
}

ZYQCustomDockTitleBar::ZYQCustomDockTitleBar(QWidget* parent, int style)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 6, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ZYQDockTitle"));
    // Plain text keeps a title such as "<b>x</b>" literal instead of rendering it as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_expand = new QPushButton(this);
    m_expand->setObjectName(QStringLiteral("ZYQDockExpand"));
    m_expand->setFocusPolicy(Qt::NoFocus);
    m_expand->setFlat(true);
    m_expand->setFixedSize(20, 20);
    m_expand->setIcon(QIcon(QStringLiteral(":/SkinCtrl/icons/collapse.svg")));
    m_expand->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0px; }"));
    m_expand->hide();
    connect(m_expand, &QPushButton::clicked, this, [this]() {
        // Flipped before the signal, so cIsExpanded() already agrees with the emitted value inside
        // a slot.
        m_expanded = !m_expanded;
        m_expand->setIcon(QIcon(m_expanded ? QStringLiteral(":/SkinCtrl/icons/collapse.svg")
                                           : QStringLiteral(":/SkinCtrl/icons/expand.svg")));
        emit SigExpandBtn(m_expanded);
    });
    layout->addWidget(m_title, 1);
    layout->addWidget(m_expand);
}

void ZYQCustomDockTitleBar::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString ZYQCustomDockTitleBar::title() const
{
    return m_title->text();
}

void ZYQCustomDockTitleBar::cSetTitleControls(int controls)
{
    m_controls = controls;
    // This is an equality test, not a bit test: 2 shows the button, and every other value hides
    // it.
    m_expand->setVisible(controls == ControlExpand);
}

void ZYQCustomDockTitleBar::SetDrawHeightMinus()
{
    m_heightMinus = true;
    update();
}

void ZYQCustomDockTitleBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption opt;
    opt.initFrom(this);
    // With the 28 pixel bar the style is given a 27 pixel high rectangle, leaving out the bottom
    // line.
    if (m_heightMinus)
        opt.rect.setHeight(opt.rect.height() - 1);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}
