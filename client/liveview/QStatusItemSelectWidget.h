#ifndef QSTATUSITEMSELECTWIDGET_H
#define QSTATUSITEMSELECTWIDGET_H

#include "ZYQCustomMainWindow.h"

class QButtonGroup;
class QVBoxLayout;
class ZYQCustomCheckBox;

// The pop-up check list in which the user chooses the status bar's items; the
// choice is stored as a flag word, one for cameras and one for local files.
class QStatusItemSelectWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static constexpr int kBoxCount = 17;
    static constexpr int kAllBox = 16;

    explicit QStatusItemSelectWidget(QWidget* parent = nullptr);

    void SetLineScan(bool bLineScan);
    void SetGigE(bool bGigE);
    void SetLocalFileMode(bool bSingleFrame);
    int GetStatusFlags() const;
    int GetCameraStatusFlags() const;
    bool IsLineScanShown() const { return m_bLineScan; }
    bool IsGigEShown() const { return m_bGigE; }
    ZYQCustomCheckBox* GetBox(int nIndex) const;

signals:
    void SigItemToggled(int nIndex, bool bChecked);
    void SigStatusChanged(int nFlage);

public slots:
    void OnBtnClicked(int nBtnIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateAndResize();
    void ApplyCameraFlags();
    void UpdateAllBox(const QList<int>& items);
    // The flag bit of a box (boxes 3 and 4 have theirs swapped).
    static int BitOf(int nBox);

    ZYQCustomCheckBox* m_pBoxes[kBoxCount] = {};
    QWidget* m_pCentral = nullptr;
    QButtonGroup* m_pGroup = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    bool m_bLineScan = false;
    bool m_bGigE = true;
    int m_nMode = 0;
};

#endif // QSTATUSITEMSELECTWIDGET_H
