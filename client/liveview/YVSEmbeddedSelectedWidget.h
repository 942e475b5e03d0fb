#ifndef YVSEMBEDDEDSELECTEDWIDGET_H
#define YVSEMBEDDEDSELECTEDWIDGET_H

#include "ColumnSelectedWidget.h"

// The embedded-information window's choice of items; the mask lives in the
// settings store ("View/MultiEmbeddedShowFlage"), saved with it.
class YVSEmbeddedSelectedWidget : public ColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit YVSEmbeddedSelectedWidget(QWidget* parent = nullptr);

protected:
    int loadShowFlags() const override;
    void storeShowFlags(int flags) override;
};

#endif // YVSEMBEDDEDSELECTEDWIDGET_H
