#ifndef YVSRECTROUNDWIDGET_H
#define YVSRECTROUNDWIDGET_H

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

// A colour swatch: a frame picture with a rounded colour field in its middle.
class YVSRectRoundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSRectRoundWidget(QWidget* parent = nullptr);
    ~YVSRectRoundWidget() override;

    // The widget takes the picture's size.
    void setPixmap(const QPixmap& pixmap);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QPixmap m_pixmap;
    QPainterPath m_path;
};

#endif // YVSRECTROUNDWIDGET_H
