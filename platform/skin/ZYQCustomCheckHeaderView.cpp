/*
 * Adds check boxes to a sort header by keeping a visibility flag and a state for each section in
 * two maps. Painting draws the box on top of the base header's section, and the mouse handlers
 * take over clicks that start on a box, so the base class sees neither their press nor their
 * release. A completed click goes through setCheckState with notify set, which stores, repaints
 * and then signals.
 */
#include "ZYQCustomCheckHeaderView.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {
const int kBoxSize = 14;
const int kBoxMargin = 6;
} // namespace

ZYQCustomCheckHeaderView::ZYQCustomCheckHeaderView(Qt::Orientation orientation, QWidget* parent)
    : ZYQCustomSortHeaderView(orientation, parent)
{
}

void ZYQCustomCheckHeaderView::setCheckBoxVisible(bool visible)
{
    setCheckBoxVisible(0, visible);
}

void ZYQCustomCheckHeaderView::setCheckBoxVisible(int section, bool visible)
{
    m_visible[section] = visible;
    viewport()->update();
}

bool ZYQCustomCheckHeaderView::isCheckBoxVisible(int section) const
{
    return m_visible.value(section, false);
}

void ZYQCustomCheckHeaderView::setCheckState(int section, int state, bool notify)
{
    // A section without an entry counts as unchecked, so setting it to unchecked with notify emits
    // nothing.
    const int old = m_states.value(section, Qt::Unchecked);
    m_states[section] = state;
    viewport()->update();
    if (notify && old != state)
        emit SigCheckStateChange(section);
}

int ZYQCustomCheckHeaderView::checkState(int section) const
{
    return m_states.value(section, Qt::Unchecked);
}

QRect ZYQCustomCheckHeaderView::boxRectIn(const QRect& sectionRect) const
{
    // center() rounds down, hence the + 1: a section 24 high from y 0 has its centre at 11, and 11
    // - 7 + 1 = 5 leaves 5 pixels above and below the 14 pixel box.
    return QRect(sectionRect.left() + kBoxMargin, sectionRect.center().y() - kBoxSize / 2 + 1, kBoxSize, kBoxSize);
}

QRect ZYQCustomCheckHeaderView::checkBoxRect(int section) const
{
    if (orientation() == Qt::Horizontal)
        return boxRectIn(QRect(sectionViewportPosition(section), 0, sectionSize(section), height()));
    return boxRectIn(QRect(0, sectionViewportPosition(section), width(), sectionSize(section)));
}

void ZYQCustomCheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    ZYQCustomSortHeaderView::paintSection(painter, rect, logicalIndex);
    if (!isCheckBoxVisible(logicalIndex))
        return;
    const int state = checkState(logicalIndex);
    const QString icon = state == Qt::Checked ? QStringLiteral(":/SkinCtrl/icons/check_on.svg")
        : state == Qt::PartiallyChecked       ? QStringLiteral(":/SkinCtrl/icons/check_partial.svg")
                                              : QStringLiteral(":/SkinCtrl/icons/check_off.svg");
    QIcon(icon).paint(painter, boxRectIn(rect));
}

void ZYQCustomCheckHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    // The box accepts presses up to 2 pixels outside its drawn edge.
    if (event->button() == Qt::LeftButton && section >= 0 && isCheckBoxVisible(section)
        && checkBoxRect(section).adjusted(-2, -2, 2, 2).contains(event->pos())) {
        m_pressedBox = section;
        event->accept();
        return;
    }
    m_pressedBox = -1;
    ZYQCustomSortHeaderView::mousePressEvent(event);
}

void ZYQCustomCheckHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedBox >= 0) {
        const int section = m_pressedBox;
        m_pressedBox = -1;
        // Only the section is compared, so the pointer may leave the box itself; releasing over
        // another section drops the click and keeps the state.
        if (logicalIndexAt(event->pos()) == section) {
            // Partial counts as unchecked: a click on it checks every row.
            const int next = checkState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            setCheckState(section, next, true);
        }
        event->accept();
        return;
    }
    ZYQCustomSortHeaderView::mouseReleaseEvent(event);
}
