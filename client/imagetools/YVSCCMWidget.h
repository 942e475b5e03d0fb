#ifndef YVSCCMWIDGET_H
#define YVSCCMWIDGET_H

#include <QWidget>

class YVSPropertyTreeItem;

// The colour-correction-matrix editor of a feature row. It writes the camera
// itself; the feature tree only creates it and asks it to update. The item stays
// opaque here: this folder does not link the feature tree.
class YVSCCMWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSCCMWidget(YVSPropertyTreeItem* pItem, QWidget* parent = nullptr);

    YVSPropertyTreeItem* item() const { return m_pItem; }
    // Reads the matrix from the camera unless an update runs already.
    void startUpdate();
    int updateRequests() const { return m_nUpdateRequests; }

private:
    YVSPropertyTreeItem* m_pItem = nullptr;
    int m_nUpdateRequests = 0;
};

#endif // YVSCCMWIDGET_H
