/*
 * Declares the row of buttons a render view works with. QRenderWidget creates two of them for the
 * same id, one floating in the shared area and one docked under its title bar, and pushes every
 * live-view change to both so they stay in step. The setters feed the flags that the Is getters
 * read back. Clicks leave through SigToolBarBtnClicked, and the view either acts on the id itself
 * or passes it on with its own camera id.
 */
#ifndef QRENDERTOOLBAR_H
#define QRENDERTOOLBAR_H

#include "ZYQCustomMainWindow.h"

#include <QPoint>
#include <QPointer>
#include <QString>

// Forward declarations are enough because the header holds these types only through pointers; a
// source file that calls into one needs that type's own header.
class QButtonGroup;
class QLocalTask;
class YVSRecordModeWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomToolBar;

// The tool bar of a render view: fifteen buttons and a zoom read-out. A click
// becomes a tool-bar id; the owner pushes the state flags that decide the faces.
class QRenderToolBar : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The numbers are a contract with code that does not use this enum: QRenderWidget compares
    // clicks with a plain 75 for the grid, and its context menu carries 58 and 62 to 65 as action
    // data. Change a value in both places.
    enum Id {
        IdGrabbing = 39,
        IdDisplay = 40,
        IdLeaveFullScreen = 58,
        IdZoomIn = 62,
        IdZoomOut = 63,
        IdFitToWindow = 64,
        IdActualSize = 65,
        IdSaveImg = 70,
        IdRecord = 71,
        IdRecordEdit = 72,
        IdCrossHelper = 73,
        IdHelperEdit = 74,
        IdGrid = 75,
        IdGridEditor = 76,
        IdHistogram = 77,
        IdSharpness = 78,
        IdRGBExport = 79
    };

    // QRenderWidget passes a camera id from 0 up or a local-file id below -1; its placeholder
    // view, id -1, creates no tool bar.
    explicit QRenderToolBar(int nCameraID, QWidget* parent = nullptr);
    ~QRenderToolBar() override;

    // A local-file view's task, whose state the buttons follow.
    void SetLocalTask(QLocalTask* pTask);
    void SetFullScreen(bool bFull);
    bool IsFullScreen() const { return m_bFullScreen; }
    void CopyStateTo(QRenderToolBar* pTarget) const;

    void SetGrabbingState(bool bOn);
    // Called back by the view in answer to SigLiveViewChanged, so emitting that signal from here
    // could loop.
    void SetLiveViewState(bool bOn);
    void SetRecordingState(bool bOn);
    void SetCrossHelperState(bool bOn);
    void SetGridState(bool bOn);
    void SetHistogramState(bool bOn);
    void SetSharpnessState(bool bOn);
    void SetFitToWindowState(bool bFit);
    void SetZoomInfo(const QString& strZoomRate);

    // The view calls this on both bars once a local file has opened.
    void UpdateToolBarState(int lCameraID);
    void SetButtonsEnabled(bool bEnabled);
    void SetSharpnessEnabled(bool bEnabled);
    void SetCrossHelperBtnVisible(bool bVisible);
    void SetGridBtnVisible(bool bVisible);
    void OnRotationChanged();
    void UpdateShortCutTips();
    QPoint GetCrossHelperEditorPos() const;
    QPoint GetGridEditorPos() const;
    void MoveRecordModeWidget();

    // What the user sees and clicks.
    ZYQCustomPushButton* GetButton(int nId) const;
    QString GetZoomText() const;
    YVSRecordModeWidget* GetRecordModeWidget() const { return m_pRecordModeWidget; }
    bool IsGrabbing() const { return m_bGrabbing; }
    bool IsLiveView() const { return m_bLiveView; }
    bool IsRecordMode() const { return m_bRecordMode; }
    bool IsRecording() const { return m_bRecording; }
    bool IsCrossHelper() const { return m_bCrossHelper; }
    bool IsGrid() const { return m_bGrid; }
    bool IsHistogram() const { return m_bHistogram; }
    bool IsSharpness() const { return m_bSharpness; }
    bool IsFitToWindow() const { return m_bFitToWindow; }

signals:
    void SigToolBarBtnClicked(int nIndex);
    // The live-view button switched the camera's live view on or off.
    void SigLiveViewChanged(bool bOn);

public slots:
    void onRecordModeClicked();
    void onBtnClicked(int nIndex);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLocalTask* LocalTask() const;
    void initUI();
    void initConnect();
    void retranslateUi();
    void LayOut(bool bFull);
    // Background images per item status from a stem; bOn gives status 0 the pressed look.
    void SetFace(ZYQCustomPushButton* pButton, const QString& strPlain, const QString& strSel, const QString& strDis,
        bool bOn, int nWidth, int nHeight);
    void SetStemFace(ZYQCustomPushButton* pButton, const QString& strStem, bool bOn, int nSize);
    void SetSaveImgFace();
    void SetRecordModeFace();
    void SetEditorFaces();
    void SetZoomFaces();
    void SetZoomVisibility();
    void SetRGBExportFace();
    QString TipWithShortcut(const QString& strText, int nAction) const;
    void SetRecordTips();

    bool m_bGrabbing = false;
    // Starts true, unlike the other flags.
    bool m_bRecordMode = true;
    bool m_bRecording = false;
    bool m_bLiveView = false;
    bool m_bCrossHelper = false;
    bool m_bGrid = false;
    bool m_bFullScreen = false;
    bool m_bHistogram = false;
    bool m_bSharpness = false;
    // Has no default value, so a constructor must set it.
    int m_nCameraID;
    // The view owns the task and deletes it before the tool bars; QPointer then turns null instead
    // of dangling.
    QPointer<QLocalTask> m_pLocalTask;
    ZYQCustomToolBar* m_pToolBar = nullptr;
    YVSRecordModeWidget* m_pRecordModeWidget = nullptr;
    QButtonGroup* m_pBtnGroup = nullptr;
    ZYQCustomPushButton* m_pBtnGrabbing = nullptr;
    ZYQCustomPushButton* m_pBtnDisplay = nullptr;
    ZYQCustomPushButton* m_pBtnSaveImg = nullptr;
    ZYQCustomPushButton* m_pBtnRecord = nullptr;
    ZYQCustomPushButton* m_pBtnRecordEdit = nullptr;
    ZYQCustomPushButton* m_pBtnCrossHelper = nullptr;
    ZYQCustomPushButton* m_pBtnHelperEdit = nullptr;
    ZYQCustomPushButton* m_pBtnGrid = nullptr;
    ZYQCustomPushButton* m_pBtnGridEditor = nullptr;
    ZYQCustomPushButton* m_pBtnHistogram = nullptr;
    ZYQCustomPushButton* m_pBtnSharpness = nullptr;
    ZYQCustomPushButton* m_pBtnRGBExport = nullptr;
    bool m_bFitToWindow = false;
    ZYQCustomPushButton* m_pBtnZoomIn = nullptr;
    ZYQCustomLabel* m_pLabelZoom = nullptr;
    ZYQCustomPushButton* m_pBtnZoomOut = nullptr;
    ZYQCustomPushButton* m_pBtnFitToWindow = nullptr;
};

#endif // QRENDERTOOLBAR_H
