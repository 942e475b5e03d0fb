#ifndef YVSFEATURESCROLLBAR_H
#define YVSFEATURESCROLLBAR_H

#include <QScrollBar>

// The feature view's vertical scroll bar; mouse events also reach the panel behind.
class YVSFeatureScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit YVSFeatureScrollBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

#endif // YVSFEATURESCROLLBAR_H
