/*
 * Lays widgets out in one horizontal row and paints its own style sheet background. The cAddButton
 * and cAddLabel forms without an argument create a kit widget and pass it to their pointer
 * overloads, which end in cAddWidget; there it is adopted, appended and shown. Spacings,
 * separators and the end stretch go straight into the layout.
 */
#include "ZYQCustomToolBar.h"

#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>

namespace {
const int kSeparatorHeight = 18;
}

ZYQCustomToolBar::ZYQCustomToolBar(QWidget* parent, int style)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(4);
}

QPushButton* ZYQCustomToolBar::cAddButton()
{
    auto* button = new ZYQCustomPushButton(this, 1);
    cAddButton(button);
    return button;
}

void ZYQCustomToolBar::cAddButton(QPushButton* button)
{
    cAddWidget(button);
}

QLabel* ZYQCustomToolBar::cAddLabel()
{
    auto* label = new ZYQCustomLabel(this);
    cAddLabel(label);
    return label;
}

void ZYQCustomToolBar::cAddLabel(QLabel* label)
{
    cAddWidget(label);
}

void ZYQCustomToolBar::cAddWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    m_layout->addWidget(widget);
    // setParent hides a widget and so does cClear, so one added again would stay invisible without
    // this.
    widget->show();
}

void ZYQCustomToolBar::cAddSpacing(int size)
{
    // A spacing gives way where the strip is narrower than its content, before widgets overlap.
    m_layout->addSpacerItem(new QSpacerItem(size, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
}

void ZYQCustomToolBar::cAddSeparator()
{
    auto* line = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine, this);
    line->setFixedSize(1, kSeparatorHeight);
    m_layout->addWidget(line);
}

void ZYQCustomToolBar::cAddEnd()
{
    m_layout->addStretch(1);
}

void ZYQCustomToolBar::cClear()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->hide();
        delete item; // the layout item only; the widget stays with its parent
    }
}

// Spacings, separators and stretches count too: a button, cAddEnd and another button make 3.
int ZYQCustomToolBar::cItemCount() const
{
    return m_layout->count();
}

void ZYQCustomToolBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption opt;
    // With paintEvent overridden, the style sheet background appears only because PE_Widget is
    // drawn here.
    opt.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}
