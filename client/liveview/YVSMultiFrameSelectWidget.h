#ifndef YVSMULTIFRAMESELECTWIDGET_H
#define YVSMULTIFRAMESELECTWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QString>

class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class ZYQCustomPushButton;

// The pop-up in which the user picks the render area's window division. It only records
// the choice; the central window applies it.
class YVSMultiFrameSelectWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    static constexpr int kButtonCount = 8;
    static constexpr int kFirstCustomButton = 4;

    // Without a settings store it logs the failed check and stays empty: no index is chosen.
    explicit YVSMultiFrameSelectWidget(QWidget* parent = nullptr);

    // -1 closed without a choice, 0..2 the fixed divisions, 3 the editor, 4..7 a saved layout.
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    QString GetSelectedLayoutName() const { return m_strSelectedName; }
    ZYQCustomPushButton* button(int nIndex) const;

public slots:
    void OnBtnClicked(int nIndex);

private:
    void LoadCustomLayouts(bool* pHasLayouts);
    void MarkCurrentLayout();

    int m_nSelectedIndex = -1;
    QString m_strSelectedName;
    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pTopLayout = nullptr;
    QHBoxLayout* m_pBottomLayout = nullptr;
    QButtonGroup* m_pButtonGroup = nullptr;
    ZYQCustomPushButton* m_pButtons[kButtonCount] = {};
    QFrame* m_pSeparator = nullptr;
    QHBoxLayout* m_pSeparatorLayout = nullptr;
};

#endif // YVSMULTIFRAMESELECTWIDGET_H
