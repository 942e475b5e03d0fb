/*
 * Declares a pop-up editor that pairs a spacing combo, a size spin box and a colour widget with a
 * label each. Combo and spin box changes arrive through two slots that take an int. The change
 * signal carries no values, so a receiver has to read the new settings itself.
 */
#ifndef YVSGRIDWIDGETEDITOR_H
#define YVSGRIDWIDGETEDITOR_H

#include "ZYQCustomMainWindow.h"

// Forward declarations suffice because only pointers are held here; a caller that uses a returned
// control must include that control's header.
class YVSRectRoundWidget;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomSpinBox;

// The grid's pop-up: three preset spacings, a custom one and a colour, each applied at once.
class YVSGridWidgetEditor : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSGridWidgetEditor(QWidget* parent = nullptr);
    ~YVSGridWidgetEditor() override;

    // Fills the controls from the store without writing anything back.
    void updateParameters();

    YVSRectRoundWidget* colorWidget() const { return m_pColorWidget; }
    ZYQCustomComboBox* comboGap() const { return m_pComboGap; }
    ZYQCustomSpinBox* spinSize() const { return m_pSpinSize; }
    ZYQCustomLabel* labelSpacing() const { return m_pLabelSpacing; }
    ZYQCustomLabel* labelSize() const { return m_pLabelSize; }
    ZYQCustomLabel* labelColor() const { return m_pLabelColor; }

signals:
    void sigGridChanged();

public slots:
    void onComboChanged(int nIndex);
    void onValueChanged(int nValue);

protected:
    bool eventFilter(QObject* pWatched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initUI();
    void retranslateUi();
    void updateCustomVisible();
    QStringList gapItems() const;

    // These start as null, so an accessor called before the controls are created returns null.
    YVSRectRoundWidget* m_pColorWidget = nullptr;
    ZYQCustomComboBox* m_pComboGap = nullptr;
    ZYQCustomSpinBox* m_pSpinSize = nullptr;
    ZYQCustomLabel* m_pLabelSpacing = nullptr;
    ZYQCustomLabel* m_pLabelSize = nullptr;
    ZYQCustomLabel* m_pLabelColor = nullptr;
};

#endif // YVSGRIDWIDGETEDITOR_H
