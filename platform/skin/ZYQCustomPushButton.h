#pragma once

#include "ZYQCustomObject.h"

#include <QPushButton>

// Styles: 0 framed button, 1 flat image button, 2 link-like text button.
class ZYQCustomPushButton : public QPushButton, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomPushButton(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomPushButton(const QString& text, QWidget* parent = nullptr, int style = 0);

    // A stored flag (pointing-hand cursor while on); never suppresses clicked().
    void cSetControlClickEvent(bool on);
    bool cControlClickEvent() const { return m_controlClick; }
    // With the icon aligned to the top (cSetIconAlign), where the icon and the text
    // below it are drawn.
    QRect iconRect() const;
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_controlClick = false;
};
