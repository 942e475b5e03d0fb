#pragma once

#include "ZYQCustomSortHeaderView.h"

#include <QMap>

// A sort header with check boxes in chosen sections (section 0 by default).
// A user click on a box toggles unchecked <-> checked (never partial) and emits
// SigCheckStateChange; setCheckState emits only with notify.
class ZYQCustomCheckHeaderView : public ZYQCustomSortHeaderView
{
    Q_OBJECT
public:
    explicit ZYQCustomCheckHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void setCheckBoxVisible(bool visible);
    void setCheckBoxVisible(int section, bool visible);
    bool isCheckBoxVisible(int section = 0) const;
    void setCheckState(int section, int state, bool notify);
    int checkState(int section = 0) const;
    // The box's rectangle inside the section, in header coordinates.
    QRect checkBoxRect(int section) const;

signals:
    void SigCheckStateChange(int nSection);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect boxRectIn(const QRect& sectionRect) const;

    QMap<int, bool> m_visible;
    QMap<int, int> m_states;
    int m_pressedBox = -1;
};
