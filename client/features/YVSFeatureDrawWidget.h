#ifndef YVSFEATUREDRAWWIDGET_H
#define YVSFEATUREDRAWWIDGET_H

#include <QWidget>

class ZYQCustomPushButton;

// The editor of a page's draw rows: "ReDraw" and "Edit", at most one active.
class YVSFeatureDrawWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSFeatureDrawWidget(int nKind, QWidget* parent = nullptr);

    // -1 none, 0 "ReDraw", 1 "Edit".
    int currentButton() const { return m_nCurrentButton; }
    int activeButton() const { return currentButton(); }
    // Index 0 is "ReDraw", any other "Edit"; activating one deactivates the other.
    void setButtonState(bool bActive, int nIndex);
    void setButtonActive(bool bActive, int nIndex) { setButtonState(bActive, nIndex); }
    void setReDrawEnabled(bool bEnabled);
    void setEditEnabled(bool bEnabled);
    void retranslateUi();
    int kind() const { return m_nKind; }

signals:
    void SigButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onButtonClicked();

    ZYQCustomPushButton* m_pBtnReDraw = nullptr;
    ZYQCustomPushButton* m_pBtnEdit = nullptr;
    int m_nCurrentButton = -1;
    int m_nKind = 0;
};

#endif // YVSFEATUREDRAWWIDGET_H
