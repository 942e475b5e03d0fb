/*
 * Declares the crosshair's settings pop-up, which edits the shared store directly and reports back
 * through two signals. The owner calls updateParameters() before showing it and again whenever the
 * stored values change; the slots carry user input the other way. The accessors hand out the
 * controls without giving up ownership.
 */
#ifndef YVSCROSSHELPERWIDGETEDITOR_H
#define YVSCROSSHELPERWIDGETEDITOR_H

#include "ZYQCustomMainWindow.h"

#include <QRect>

class QButtonGroup;
class QVBoxLayout;
class YVSRectRoundWidget;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomRadioButton;
class ZYQCustomSpinBox;

// The crosshair's pop-up: coordinate system, centre, thickness, colour, re-centring and
// the zoom-centre option. Every change goes straight into the store; no OK or Cancel.
class YVSCrossHelperWidgetEditor : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSCrossHelperWidgetEditor(QWidget* parent = nullptr);
    ~YVSCrossHelperWidgetEditor() override;

    // Fills the controls from the store without writing anything back.
    void updateParameters(const QRect& rcRange);
    // updateParameters() calls this with false and then true around its refill, so programmatic
    // changes never reach the slots.
    void connectSignals(bool bConnect);
    // Also recomputes the shared label width, since translated texts differ in length.
    void retranslateUi();

    ZYQCustomRadioButton* widgetCoorBox() const { return WidgetCoorBox; }
    ZYQCustomRadioButton* imageCoorBox() const { return ImageCoorBox; }
    ZYQCustomSpinBox* coordinatesX() const { return CoordinatesX; }
    ZYQCustomSpinBox* coordinatesY() const { return CoordinatesY; }
    ZYQCustomSpinBox* thicknessSpinBox() const { return ThicknessSpinBox; }
    ZYQCustomPushButton* displayBtn() const { return DisplayBtn; }
    ZYQCustomCheckBox* centerZoomBox() const { return CenterZoomBox; }
    YVSRectRoundWidget* colorWidget() const { return m_pColorWidget; }
    QList<ZYQCustomLabel*> labels() const;

signals:
    // Position, thickness or colour was changed; the store already holds the new value.
    void SigCrossParameterChange();
    // Emitted only when the coordinate system really changed.
    void SigCrossCoorChanged();

public slots:
    void on_SpinBoxValueChange(int nValue);
    void on_CheckBox(int nState);
    void on_Clicked();
    void on_BtnGroupClicked(int nId);

protected:
    // Handles presses on the colour field.
    bool eventFilter(QObject* pWatched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* createCell(ZYQCustomLabel* pLabel, QWidget* pControl);
    void addRow(QWidget* pLeft, QWidget* pRight);

    ZYQCustomLabel* m_pLabelWidgetCoor = nullptr;
    ZYQCustomLabel* m_pLabelImageCoor = nullptr;
    ZYQCustomLabel* m_pLabelAxisX = nullptr;
    ZYQCustomLabel* m_pLabelAxisY = nullptr;
    ZYQCustomLabel* m_pLabelPosition = nullptr;
    ZYQCustomLabel* m_pLabelZoomCenter = nullptr;
    ZYQCustomLabel* m_pLabelColor = nullptr;
    ZYQCustomLabel* m_pLabelThickness = nullptr;
    // Makes the two coordinate system buttons exclusive.
    QButtonGroup* m_pBtnGroup = nullptr;
    ZYQCustomRadioButton* WidgetCoorBox = nullptr;
    ZYQCustomRadioButton* ImageCoorBox = nullptr;
    ZYQCustomSpinBox* CoordinatesX = nullptr;
    ZYQCustomSpinBox* CoordinatesY = nullptr;
    ZYQCustomSpinBox* ThicknessSpinBox = nullptr;
    ZYQCustomPushButton* DisplayBtn = nullptr;
    ZYQCustomCheckBox* CenterZoomBox = nullptr;
    YVSRectRoundWidget* m_pColorWidget = nullptr;
    // Belongs to the central widget; addRow() appends to it.
    QVBoxLayout* m_pMainLayout = nullptr;
};

#endif // YVSCROSSHELPERWIDGETEDITOR_H
