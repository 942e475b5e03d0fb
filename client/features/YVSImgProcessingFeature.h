#ifndef YVSIMGPROCESSINGFEATURE_H
#define YVSIMGPROCESSINGFEATURE_H

#include "IYVSFeatureWidget.h"
#include "IYVSListen.h"

#include <QPointer>

class MyYVSCustomScrollArea;
class QCameraTask;
class QLUTDrawWidget;
class YVSFeatureTree;
enum class DrawRectMode;

// The "Image Processing" tab: ROI, AOI, HDR, CCM and LUT of the current camera
// in one tree, with the LUT curve editor below it. It draws the ROI or AOI on
// the live view together with the preview (the hub's draw events).
class YVSImgProcessingFeature : public IYVSFeatureWidget, public IYVSListen
{
    Q_OBJECT
public:
    explicit YVSImgProcessingFeature(QWidget* parent = nullptr);
    ~YVSImgProcessingFeature() override;

    bool setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value) override;
    bool afterSetFeatureValue(const QString& strNodeName) override;
    void onItemDataUpdated(YVSPropertyTreeItem* pItem) override;
    void onItemVisibleChanged(YVSPropertyTreeItem* pItem) override;
    void onItemExpanded(YVSPropertyTreeItem* pItem, bool bExpanded) override;
    void setCurrentCamera(int nCameraID) override;
    void removeCamera(int nCameraID) override;
    void expandAll(bool bExpand) override;
    void onCameraItemsReused() override { }
    void refreshView() override;
    void retranslateNames() override;
    YVSPropertyTreeItem* createItems() override;
    void onCameraItemsCreated() override { }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void onDrawRect(const StructDrawRectInfo& stInfo) override;
    void onRecordingStateChanged(int nCameraId) override;

    void refreshCCMEditor();
    // Broadcasts a draw record of this page for its current camera.
    void notifyDrawRect(int nValue, bool bUpdateRect);

    QLUTDrawWidget* lutEditor() const { return m_pLUTWidget; }
    MyYVSCustomScrollArea* scrollArea() const { return m_pScrollArea; }
    QWidget* contentWidget() const { return m_pContentWidget; }
    int pendingDrawKind() const { return m_nPendingDrawKind; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rectangle operation flags.
    enum RectFlag { RectWriteMax = 1, RectWriteDrawn = 2, RectLoad = 4, RectShow = 8 };

    YVSFeatureTree* cameraTree() const;
    QCameraTask* cameraTask() const;
    bool isDrawableCamera() const;
    bool isRecordingOrArmed() const;
    void addLUTItems(YVSPropertyTreeItem* pGroup, YVSFeatureTree* pTree);
    void setLUTItemsReadOnly(bool bReadOnly);
    bool lutAction(const QString& strNodeName, const QVariant& value);
    void updateContentHeight();
    void setLUTEditorVisible(bool bVisible);

    bool toggleDrawing(DrawRectMode kind, int nValue);
    bool editDrawValue(const QString& strNodeName, int nValue);
    bool rectOperation(DrawRectMode kind, int nFlags);
    bool restoreMax(DrawRectMode kind);
    bool restoreDirect(DrawRectMode kind);
    void centreDrawRect(DrawRectMode kind);
    void endDrawingSilently();

    // The camera trees whose items each camera's tree borrows.
    QMap<int, QPointer<YVSFeatureTree>> m_sourceTrees;
    int m_nPendingDrawKind = -1;
    QLUTDrawWidget* m_pLUTWidget = nullptr;
    QWidget* m_pContentWidget = nullptr;
    MyYVSCustomScrollArea* m_pScrollArea = nullptr;
};

#endif // YVSIMGPROCESSINGFEATURE_H
