/*
 * Declares a spin box that reports committed values apart from Qt's valueChanged, so a receiver
 * need not save every intermediate step.
 */
#pragma once

#include "ZYQCustomObject.h"
#include "ZYQStepCommit.h"

#include <QDoubleSpinBox>

class QLineEdit;

// SigSaveParam: the value is committed (Enter, or an arrow/wheel step finished).
// SigForceIn/SigForceOut: focus in and out.
class ZYQCustomDoubleSpinBox : public QDoubleSpinBox, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomDoubleSpinBox(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomDoubleSpinBox(QWidget* parent, const QString& style);

    // Makes the protected lineEdit() reachable; the spin box still owns the editor.
    QLineEdit* cInterLineEdit() const { return lineEdit(); }
    void stepBy(int steps) override;

signals:
    void SigSaveParam();
    void SigForceIn();
    void SigForceOut();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shared by stepBy, which records a step, and the key, mouse and wheel handlers, which settle
    // it.
    ZYQStepCommit m_commit;
};
