/*
 * Joins a slider, an integer editor and a hidden spin box into one control with a shared range. A
 * drag moves the slider and mirrors its value into the editor; releasing the slider or committing
 * the editor ends in OnSliderReleased, which snaps the value to the step, stores it in m_nValue
 * and emits SigValueChanged. Values set by code go through setValue and are not reported. Set the
 * range before the value, because the slider clamps to the range it has.
 */
#include "QIntegerParamSetCtrl.h"

#include "QPropertyLineEdit.h"
#include "YVSLog.h"
#include "ZYQCustomSlider.h"
#include "ZYQCustomSpinBox.h"

#include <QHBoxLayout>

QIntegerParamSetCtrl::QIntegerParamSetCtrl(QWidget* parent)
    : QWidget(parent)
{
    m_pSlider = new ZYQCustomSlider(Qt::Horizontal);
    // Kept in step with the slider; never shown.
    m_pSpinBox = new ZYQCustomSpinBox;
    m_pLayout = new QHBoxLayout;
    m_pLineEdit = new QPropertyLineEdit(nullptr, 2);
    m_pLineEdit->setValueText(QStringLiteral("0"), QPropertyLineEdit::TypeInteger);
    m_pSpinBox->setFixedWidth(60);
    m_pLineEdit->setFixedWidth(60);
    m_pLayout->addWidget(m_pSlider);
    m_pLayout->addWidget(m_pLineEdit);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(10);
    setLayout(m_pLayout);

    // The chain stops at the first connection that fails, so the later ones are then not made
    // either.
    const bool bConnected
        = connect(m_pSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), m_pSlider, &QSlider::setValue)
        && connect(m_pSpinBox, &QSpinBox::editingFinished, this, &QIntegerParamSetCtrl::OnSliderReleased)
        && connect(m_pSpinBox, &ZYQCustomSpinBox::SigSaveParam, this, &QIntegerParamSetCtrl::OnSliderReleased)
        && connect(m_pSlider, &QSlider::valueChanged, this, &QIntegerParamSetCtrl::OnValueChanged)
        && connect(m_pSlider, &QSlider::sliderReleased, this, &QIntegerParamSetCtrl::OnSliderReleased)
        && connect(m_pSlider, &ZYQCustomSlider::SigSaveParam, this, &QIntegerParamSetCtrl::OnSliderReleased)
        && connect(m_pLineEdit, &QLineEdit::editingFinished, this, &QIntegerParamSetCtrl::OnIntegerPropertyChanged);
    YVS_CHECK(bConnected);
}

QIntegerParamSetCtrl::~QIntegerParamSetCtrl()
{
    // The spin box has no parent and is in no layout, so nothing else frees it; the laid-out
    // widgets are owned by this one.
    delete m_pSpinBox;
}

void QIntegerParamSetCtrl::setRange(int nMin, int nMax)
{
    if (!m_pSlider || !m_pSpinBox || !m_pLineEdit)
        return;
    m_pSlider->setRange(nMin, nMax);
    m_pSpinBox->setRange(nMin, nMax);
    m_nMin = nMin;
    m_nMax = nMax;
    const QString strTip = tr("Range:%1 to %2").arg(nMin).arg(nMax);
    m_pSlider->setToolTip(strTip);
    m_pSpinBox->setToolTip(strTip);
    // The editor takes the maximum first, unlike the slider and the spin box.
    m_pLineEdit->setIntRange(nMax, nMin);
}

void QIntegerParamSetCtrl::setStep(int nStep)
{
    if (!m_pSlider || !m_pSpinBox)
        return;
    m_pSlider->setTickInterval(nStep);
    m_pSlider->setSingleStep(nStep);
    m_pSlider->setPageStep(nStep);
    m_pSpinBox->setSingleStep(nStep);
    m_nStep = nStep;
}

void QIntegerParamSetCtrl::setValue(int nValue)
{
    // Stored first as the settled value, so a release at the same position reports nothing.
    m_nValue = nValue;
    if (m_pSlider)
        m_pSlider->setValue(nValue);
    if (m_pLineEdit)
        m_pLineEdit->setValueText(QString::number(nValue), QPropertyLineEdit::TypeInteger);
}

int QIntegerParamSetCtrl::value() const
{
    return m_pSlider ? m_pSlider->value() : 0;
}

void QIntegerParamSetCtrl::OnValueChanged(int nValue)
{
    // This also makes the text the editor's last accepted one, so finishing the edit after a drag
    // does not count as a new entry.
    if (m_pLineEdit)
        m_pLineEdit->setValueText(QString::number(nValue), QPropertyLineEdit::TypeInteger);
}

void QIntegerParamSetCtrl::OnSliderReleased()
{
    if (!m_pSlider || m_pSlider->value() == m_nValue)
        return;
    m_nValue = m_pSlider->value();
    // Steps count from the minimum, not from zero: with minimum 10 and step 4, 17 loses 7 % 4 = 3
    // and becomes 14.
    if (m_nStep > 1)
        m_nValue -= (m_nValue - m_nMin) % m_nStep;
    m_pSlider->setValue(m_nValue);
    emit SigValueChanged(m_nValue);
}

void QIntegerParamSetCtrl::OnIntegerPropertyChanged()
{
    QVariant value;
    // False means unchanged or refused text; an accepted value is already clamped to the range.
    if (!m_pLineEdit || !m_pLineEdit->commitValue(&value))
        return;
    m_pSlider->setValue(int(value.toLongLong()));
    OnSliderReleased();
}
