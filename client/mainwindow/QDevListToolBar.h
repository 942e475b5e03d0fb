#ifndef QDEVLISTTOOLBAR_H
#define QDEVLISTTOOLBAR_H

#include "ZYQCustomToolBar.h"

class QButtonGroup;
class ZYQCustomPushButton;

// The device list's tool bar: connect or disconnect the current camera, start or
// stop its acquisition, start or stop acquisition on every open camera. A click
// only reports the button's id; the faces follow the current camera.
class QDevListToolBar : public ZYQCustomToolBar
{
    Q_OBJECT
public:
    enum ButtonId { BtnConnect = 38, BtnGrabbing = 39, BtnBatchStart = 41, BtnBatchStop = 42 };

    explicit QDevListToolBar(QWidget* parent = nullptr);
    ~QDevListToolBar() override;

    void updateState(int nCameraID);
    // With false, enabled while any registered camera's task is connected.
    void setBatchEnabled(bool bAny);
    void refreshFaces();
    void setConnectFace(bool bConnected);
    void setGrabFace(bool bGrabbing);

    ZYQCustomPushButton* button(int nId) const;

signals:
    void SigToolBarBtnClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    ZYQCustomPushButton* addButton(int nId, const QString& strObjectName);
    static void setFaceImages(ZYQCustomPushButton* pButton, const QString& strFace);
    // Two spaces and the shortcut's text; empty without a settings store.
    static QString shortcutTip(int nAction);
    void retranslateBatchTips();

    bool m_bConnected = false;
    bool m_bGrabbing = false;
    QButtonGroup* m_pGroup = nullptr;
    ZYQCustomPushButton* m_pConnect = nullptr;
    ZYQCustomPushButton* m_pGrabbing = nullptr;
    ZYQCustomPushButton* m_pBatchStart = nullptr;
    ZYQCustomPushButton* m_pBatchStop = nullptr;
};

#endif // QDEVLISTTOOLBAR_H
