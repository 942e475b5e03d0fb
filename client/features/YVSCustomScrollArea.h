#ifndef YVSCUSTOMSCROLLAREA_H
#define YVSCUSTOMSCROLLAREA_H

#include <QScrollArea>

// The transparent, frameless scroll container of the feature pages.
class YVSCustomScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit YVSCustomScrollArea(QWidget* parent = nullptr);
};

#endif // YVSCUSTOMSCROLLAREA_H
