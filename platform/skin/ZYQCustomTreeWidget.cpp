/*
 * Takes over the copy key of a tree: the press ends here, and text reaches the clipboard only if
 * copying is on, a current index exists and isItemEnableCopy agrees. Other keys go on to
 * QTreeWidget.
 */
#include "ZYQCustomTreeWidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

ZYQCustomTreeWidget::ZYQCustomTreeWidget(QWidget* parent, int style)
    : QTreeWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

void ZYQCustomTreeWidget::setEnableCopy(bool enable)
{
    m_enableCopy = enable;
}

bool ZYQCustomTreeWidget::isItemEnableCopy(const QModelIndex& index)
{
    Q_UNUSED(index)
    return true;
}

void ZYQCustomTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // Qt's views copy on their own; the kit decides instead.
    if (event->matches(QKeySequence::Copy)) {
        const QModelIndex index = currentIndex();
        if (m_enableCopy && index.isValid() && isItemEnableCopy(index))
            QGuiApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
        // Accepted even when nothing was copied, so the base view does not copy instead.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
