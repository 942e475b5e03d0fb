#ifndef QPREVSTATUSBAR_H
#define QPREVSTATUSBAR_H

#include <QString>
#include <QWidget>

#include <functional>

class QLayout;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The status bar under a render view's preview: one label per status item, the
// item selector's button and the overview button. The view writes the texts.
class QPrevStatusBar : public QWidget
{
    Q_OBJECT
public:
    enum Item {
        ItemLineRate = 0,
        ItemAcquisitionRate,
        ItemImageNumber,
        ItemBandwidth,
        ItemResolution,
        ItemErrors,
        ItemPacketsLost,
        ItemResendRequested,
        ItemResent,
        ItemDisplayRate,
        ItemLocation,
        ItemRGB,
        ItemYUV,
        ItemZoom,
        ItemTemperature,
        ItemFrames,
        ItemCount,
        ItemAll = ItemCount
    };

    explicit QPrevStatusBar(QWidget* parent = nullptr);

    // Whether the view's item selector has an item ticked; the camera and
    // local-file layouts follow it. Without it the bar keeps its layout.
    void SetItemCheck(std::function<bool(int)> isChecked) { m_isChecked = std::move(isChecked); }

    void SetLineRateText(const QString& strText) { SetItemText(ItemLineRate, strText); }
    void SetAcquisitionRateText(const QString& strText) { SetItemText(ItemAcquisitionRate, strText); }
    void SetResolutionText(const QString& strText) { SetItemText(ItemResolution, strText); }
    void SetBandwidthText(const QString& strText) { SetItemText(ItemBandwidth, strText); }
    void SetErrorsText(const QString& strText) { SetItemText(ItemErrors, strText); }
    void SetPacketsLostText(const QString& strText) { SetItemText(ItemPacketsLost, strText); }
    void SetResendRequestedText(const QString& strText) { SetItemText(ItemResendRequested, strText); }
    void SetResentText(const QString& strText) { SetItemText(ItemResent, strText); }
    void SetDisplayRateText(const QString& strText) { SetItemText(ItemDisplayRate, strText); }
    void SetLocationText(const QString& strText) { SetItemText(ItemLocation, strText); }
    void SetZoomText(const QString& strText) { SetItemText(ItemZoom, strText); }
    void SetTemperatureText(const QString& strText) { SetItemText(ItemTemperature, strText); }
    void SetImageNumber(unsigned int n);
    void SetFrameCount(unsigned int nCurrent, unsigned int nTotal);
    void SetRGB(unsigned int r, unsigned int g, unsigned int b);
    void SetYUV(unsigned int y, unsigned int u, unsigned int v);
    void ResetTexts();
    void SetLineScan(bool bLineScan) { m_bLineScan = bLineScan; }
    void SetCameraMode(bool bShow);
    void SetLocalFileMode(bool bShow, bool bSingleFrame);
    void ToggleSubViewButton();
    bool IsSubViewShown() const { return m_bSubViewShown; }
    QPoint GetGlobalPos() const;

    // Sets a label's text as given (the colour read-out where no pixel can be read).
    void SetItemTextRaw(int nItem, const QString& strText) { SetItemText(nItem, strText); }
    // What the user sees.
    QString ItemText(int nItem) const;
    bool IsItemShown(int nItem) const;
    ZYQCustomPushButton* GetItemSelectButton() const { return m_pBtnItemSelect; }
    ZYQCustomPushButton* GetSubViewButton() const { return m_pBtnSubView; }

signals:
    void SigSubViewBtnPressed();
    void SigItemSelectBtnPressed();

public slots:
    void OnItemSelectWidgetToggled(int nIndex, bool bChecked);
    void OnBtnSubView();

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetItemText(int nItem, const QString& strText);
    bool IsChecked(int nItem) const;
    void SetSubViewFace();
    void FixFramesWidth();
    static QString PlaceholderText(int nItem);

    std::function<bool(int)> m_isChecked;
    bool m_bSubViewShown = false;
    ZYQCustomPushButton* m_pBtnItemSelect = nullptr;
    ZYQCustomPushButton* m_pBtnSubView = nullptr;
    ZYQCustomLabel* m_pLabels[ItemCount] = {};
    QLayout* m_pLayout = nullptr; // wraps the items into further rows where one row is too narrow
    bool m_bLineScan = false;
    int m_nMode = 0; // 0 camera, 1 single-frame local file, 2 multi-frame local file
};

#endif // QPREVSTATUSBAR_H
