#ifndef YVSAWBWIDGET_H
#define YVSAWBWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QRect>
#include <QtGlobal>

class QCheckBox;
class QDataProcessManager;
class QLabel;
class QPreviewWidget;
class QRenderManager;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;

// The modal "White Balance Settings" window of the basic features page. It copies
// the camera's current Bayer frame, shows it as RGB in its "Before" view, works
// out grey-world ratios (1024 = gain 1.0) over the whole image or a drawn region,
// shows the corrected image in its "After" view and hands the chosen ratios back
// to the page's record on "Apply". It deletes itself when it closes.
class YVSAWBWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The buttons' kit user data: what onButtonClicked does.
    enum Button { BtnClose = 0, BtnRegion = 1, BtnWhole = 2, BtnApply = 3, BtnCancel = 4, BtnOptimize = 5,
        BtnRestore = 6, BtnCapture = 7 };

    explicit YVSAWBWidget(QWidget* parent = nullptr);
    ~YVSAWBWidget() override;

    // pRatios: the page's three ratios, red, green and blue; kept, not owned.
    // Captures a frame at once.
    void setBalanceRatios(quint16* pRatios, int nCameraID, int nMinimum, int nMaximum);
    int cameraId() const { return m_nCameraID; }

    // Grey-world ratios of an RGB8 image: each channel's gain to the mean of the
    // three sums, over the region (edges inclusive, cut to the image) or the whole
    // image; 0 for a channel without light.
    static void grayWorldGains(
        const uchar* pRgb, int nWidth, int nHeight, const QRect& region, bool bWholeImage, int gains[3]);

    // 0 red, 1 green, 2 blue.
    ZYQCustomSpinBox* ratioBox(int nChannel) const;
    ZYQCustomPushButton* button(int nTag) const;
    ZYQCustomPushButton* applyButton() const { return button(BtnApply); }
    ZYQCustomPushButton* cancelButton() const { return button(BtnCancel); }
    QCheckBox* neverShowBox() const { return m_pNeverShow; }
    QWidget* promptPanel() const { return m_pPrompt; }
    QPreviewWidget* beforeView() const { return m_pBefore; }
    QPreviewWidget* afterView() const { return m_pAfter; }
    QWidget* beforeOverlay() const { return m_pBeforeOverlay; }
    QWidget* afterOverlay() const { return m_pAfterOverlay; }
    QString beforeReadOut() const;
    QString afterReadOut() const;
    bool wholeImage() const { return m_bWholeImage; }
    QRect region() const { return m_region; }

    bool captureFrame();

public slots:
    void onButtonClicked();
    void onROIChanged(QRect stRect);
    void awb_gain();
    void awb_correct();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initUI();
    QWidget* buildOverlay(bool bBefore);
    void releaseResources();
    void setButtonsEnabled(bool bEnabled);
    void moveOverlays();
    void maskOverlays();
    void retranslateUI();
    void setRegionButtonImages(bool bPressed);
    bool showFrame(QPreviewWidget* pView, QRenderManager*& pManager, const QByteArray& frame);
    QString readOutText(int r, int g, int b) const;

    QPreviewWidget* m_pBefore = nullptr;
    QPreviewWidget* m_pAfter = nullptr;
    // The captured image as RGB8, followed by its 256-byte frame information.
    QByteArray m_captured;
    int m_nImageLength = 0;
    QByteArray m_corrected;
    ZYQCustomLabel* m_pBeforeBadge = nullptr;
    ZYQCustomLabel* m_pAfterBadge = nullptr;
    ZYQCustomLabel* m_pAfterReadOut = nullptr;
    ZYQCustomLabel* m_pBeforeReadOut = nullptr;
    QWidget* m_pPrompt = nullptr;
    ZYQCustomLabel* m_pPromptTitle = nullptr;
    ZYQCustomLabel* m_pTip = nullptr;
    QCheckBox* m_pNeverShow = nullptr;
    ZYQCustomLabel* m_pHint = nullptr;
    ZYQCustomPushButton* m_pButtons[8] = {};
    ZYQCustomPushButton* m_pStatus = nullptr;
    QRenderManager* m_pBeforeRender = nullptr;
    QRenderManager* m_pAfterRender = nullptr;
    ZYQCustomSpinBox* m_pSpinBoxes[3] = {nullptr, nullptr, nullptr};
    ZYQCustomLabel* m_pLabelROI = nullptr;
    ZYQCustomLabel* m_pLabelRecommended = nullptr;
    int m_nCameraID = -1;
    QDataProcessManager* m_pMedia = nullptr;
    QWidget* m_pBeforeOverlay = nullptr;
    QWidget* m_pAfterOverlay = nullptr;
    bool m_bWholeImage = true;
    QRect m_region;
    quint16* m_pRatios = nullptr;
};

#endif // YVSAWBWIDGET_H
