#pragma once

#include "ZYQCustomObject.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Title bar of a kit dock: a title and, with control 2, an expand/collapse button.
class ZYQCustomDockTitleBar : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    enum DockControl { ControlNone = 0, ControlExpand = 2, ControlNoButtons = 4 };

    explicit ZYQCustomDockTitleBar(QWidget* parent = nullptr, int style = 0);

    void SetTitle(const QString& title);
    QString title() const;
    void cSetTitleControls(int controls);
    int cTitleControls() const { return m_controls; }
    QPushButton* cExpandButton() const { return m_expand; }
    bool cIsExpanded() const { return m_expanded; }
    // Draws the bar one pixel shorter (it sits on a frame that supplies the last line).
    void SetDrawHeightMinus();

signals:
    void SigExpandBtn(bool bExpand);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QPushButton* m_expand = nullptr;
    int m_controls = ControlNone;
    bool m_expanded = true;
    bool m_heightMinus = false;
};
