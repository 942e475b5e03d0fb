/*
 * Declares a column chooser that loads and stores its flags through two overridden hooks and fixes
 * its width anew when the language changes.
 */
#ifndef YVSCOLLECTIONSELECTEDWIDGET_H
#define YVSCOLLECTIONSELECTEDWIDGET_H

#include "ColumnSelectedWidget.h"

// The statistics window's column chooser; its choice is "View/MultiStatusShowFlage".
class YVSCollectionSelectedWidget : public ColumnSelectedWidget
{
    Q_OBJECT
public:
    explicit YVSCollectionSelectedWidget(QWidget* parent = nullptr);

protected:
    int loadShowFlags() const override;
    void storeShowFlags(int flags) override;
    void changeEvent(QEvent* event) override;

private:
    void fixWidth();
};

#endif // YVSCOLLECTIONSELECTEDWIDGET_H
