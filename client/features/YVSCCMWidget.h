#ifndef YVSCCMWIDGET_H
#define YVSCCMWIDGET_H

#include "IYVSFeatureNotify.h"

#include <QTableWidget>

class YVSCCMWidgetPrivateData;
class YVSPropertyTreeItem;

// The colour-correction-matrix editor of the image-processing page's "CCM" row:
// nine cells of the 3 x 3 matrix (1024 = 1.0) that the media library applies to
// the camera's Bayer conversion. The matrix and its on/off state live in the
// camera's list file "CCMList_<serial>.ini"; "CCM Enable" switches it.
class YVSCCMWidget : public QTableWidget, public IYVSFeatureNotify
{
    Q_OBJECT
public:
    explicit YVSCCMWidget(YVSPropertyTreeItem* pItem, QWidget* parent = nullptr);
    ~YVSCCMWidget() override;

    // Shows or hides the rows by the pixel format and reloads the list file.
    void startUpdate();
    void notifyUpdateEditorData(
        long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor) override;

    // The list file's path once it is open; empty before.
    QString listFile() const;
    // True while a load job runs.
    bool isLoading() const;

signals:
    void sigUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType);

protected slots:
    void onUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType);

private:
    YVSCCMWidgetPrivateData* m_pData = nullptr;
};

#endif // YVSCCMWIDGET_H
