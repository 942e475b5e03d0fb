#ifndef YVSFEATURESAVEWIDGET_H
#define YVSFEATURESAVEWIDGET_H

#include "IYVSFeatureNotify.h"
#include "IYVSListen.h"
#include "ZYQCustomMainWindow.h"

#include <QString>

class YVSFeatureTree;
class YVSPropertyTreeItem;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// Saves the camera's values into a user set, loads a set, picks the set the camera
// starts with and restarts the camera, all through the feature tree's items.
class YVSFeatureSaveWidget : public ZYQCustomMainWindow, public IYVSListen, public IYVSFeatureNotify
{
    Q_OBJECT
public:
    enum { ButtonCount = 12 };

    explicit YVSFeatureSaveWidget(int nCameraId, QWidget* parent = nullptr);
    ~YVSFeatureSaveWidget() override;

    void onFeaturePageRemoved(int nCameraId) override;
    // Items call these from the feature reader threads: only the signals are emitted here.
    void notifySetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible) override;
    void notifyUpdateEditorData(
        long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor) override;

    bool bindFeatureItems();
    void unbindFeatureItems();
    void updateLoadButtons();

    ZYQCustomPushButton* button(int nIndex) const;
    ZYQCustomLabel* currentSetLabel() const { return m_pCurrentSetLabel; }
    ZYQCustomLabel* startSetLabel() const { return m_pStartSetLabel; }
    // The name shown for a set value: "Default", "User Set 1" to "User Set 3", else empty.
    static QString setName(int nValue);

signals:
    void sigSetItemVisible(YVSPropertyTreeItem* pItem, bool bVisible);
    void sigUpdateEditorData(YVSPropertyTreeItem* pItem);

public slots:
    void onBtnClicked();
    void onSetItemVisible(YVSPropertyTreeItem* pItem, bool bVisible);
    void onUpdateEditorData(YVSPropertyTreeItem* pItem);

private:
    enum Node { NodeCurrent, NodeSelector, NodeLoad, NodeSave, NodeDefault, NodeReset, NodeCount };

    void buildContent();
    YVSFeatureTree* featureTree() const;
    static int itemInt(const YVSPropertyTreeItem* pItem);
    static QString nodeName(const YVSPropertyTreeItem* pItem);

    const int m_nCameraId;
    ZYQCustomLabel* m_pCurrentSetLabel = nullptr;
    ZYQCustomLabel* m_pStartSetLabel = nullptr;
    ZYQCustomPushButton* m_buttons[ButtonCount] = {};
    YVSPropertyTreeItem* m_items[NodeCount] = {};
    bool m_bConnected = false;
};

#endif // YVSFEATURESAVEWIDGET_H
