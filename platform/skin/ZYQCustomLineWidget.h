#pragma once

#include "ZYQCustomObject.h"

#include <QWidget>

// A separator line; its background colour (cSetBackgroundColor) is the line colour.
// Horizontal when wider than high.
class ZYQCustomLineWidget : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    enum LineType { DottedLine = 0, SolidLine = 1 };

    explicit ZYQCustomLineWidget(int lineType = SolidLine, QWidget* parent = nullptr);

    int lineType() const { return m_lineType; }
    QColor lineColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_lineType = SolidLine;
};
