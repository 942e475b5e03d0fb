/*
 * Declares a slider whose event handlers work in pairs: press and release share m_valueAtPress,
 * key press and key release share m_commit.
 */
#pragma once

#include "ZYQCustomObject.h"
#include "ZYQStepCommit.h"

#include <QSlider>

// SigSaveParam: the value has settled (mouse release or a finished key step). SigForceOut: focus out.
class ZYQCustomSlider : public QSlider, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomSlider(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomSlider(Qt::Orientation orientation, QWidget* parent = nullptr, int style = 0);

signals:
    void SigSaveParam();
    void SigForceOut();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Compared on release, so a drag that ends where it began emits no SigSaveParam.
    int m_valueAtPress = 0;
    ZYQStepCommit m_commit;
};
