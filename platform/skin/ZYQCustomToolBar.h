#pragma once

#include "ZYQCustomObject.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A horizontal strip of buttons and labels. cClear empties it without deleting anything, so a
// caller can rebuild it from the same widgets.
class ZYQCustomToolBar : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomToolBar(QWidget* parent = nullptr, int style = 0);

    QPushButton* cAddButton();
    void cAddButton(QPushButton* button);
    QLabel* cAddLabel();
    void cAddLabel(QLabel* label);
    void cAddWidget(QWidget* widget);
    // Shrinks where the strip lacks room.
    void cAddSpacing(int size);
    void cAddSeparator();
    // What follows goes to the far end.
    void cAddEnd();
    void cClear();
    int cItemCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
};
