#ifndef QINTEGERPARAMSETCTRL_H
#define QINTEGERPARAMSETCTRL_H

#include <QWidget>

class QHBoxLayout;
class QPropertyLineEdit;
class ZYQCustomSlider;
class ZYQCustomSpinBox;

// A slider beside an integer line edit that snaps to its step and reports the
// value the user settles on.
class QIntegerParamSetCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit QIntegerParamSetCtrl(QWidget* parent = nullptr);
    ~QIntegerParamSetCtrl() override;

    void setRange(int nMin, int nMax);
    void setStep(int nStep);
    void setValue(int nValue);
    int value() const;

signals:
    void SigValueChanged(int nValue);

public slots:
    void OnValueChanged(int nValue);
    void OnSliderReleased();
    void OnIntegerPropertyChanged();

private:
    int m_nValue = -1;
    int m_nStep = 1;
    int m_nMin = 0;
    int m_nMax = 0;
    ZYQCustomSpinBox* m_pSpinBox = nullptr;
    ZYQCustomSlider* m_pSlider = nullptr;
    QPropertyLineEdit* m_pLineEdit = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

#endif // QINTEGERPARAMSETCTRL_H
