#ifndef YVSAWBWIDGET_H
#define YVSAWBWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QtGlobal>

class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;

// The "White Balance Settings" window of the basic features page: three balance
// ratios (red, green, blue, 1024 = gain 1.0) that "Apply" hands back to the page's
// record and "Cancel" drops. Run with exec: 1 after "Apply", 0 otherwise.
class YVSAWBWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSAWBWidget(QWidget* parent = nullptr);
    ~YVSAWBWidget() override;

    // pRatios: the page's three ratios, red, green and blue; kept, not owned.
    void setBalanceRatios(quint16* pRatios, int nCameraID, int nMinimum, int nMaximum);
    int cameraId() const { return m_nCameraID; }
    // 0 red, 1 green, 2 blue.
    ZYQCustomSpinBox* ratioBox(int nChannel) const;
    ZYQCustomPushButton* applyButton() const { return m_pBtnApply; }
    ZYQCustomPushButton* cancelButton() const { return m_pBtnCancel; }

public slots:
    void onButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUI();

    ZYQCustomSpinBox* m_pSpinBoxes[3] = {nullptr, nullptr, nullptr};
    ZYQCustomLabel* m_pLabelRecommended = nullptr;
    ZYQCustomPushButton* m_pBtnApply = nullptr;
    ZYQCustomPushButton* m_pBtnCancel = nullptr;
    quint16* m_pRatios = nullptr;
    int m_nCameraID = -1;
};

#endif // YVSAWBWIDGET_H
