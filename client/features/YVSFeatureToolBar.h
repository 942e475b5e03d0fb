#ifndef YVSFEATURETOOLBAR_H
#define YVSFEATURETOOLBAR_H

#include "ZYQCustomToolBar.h"

class QButtonGroup;
class ZYQCustomPushButton;

// The row of buttons above the feature pages: feature-name language (80),
// expand or collapse all (81), import (82), export (83), file access (84),
// user set control (85) and refresh (86). It carries out only the language
// toggle; every click leaves it as SigToolBarBtnClicked with the button's id.
class YVSFeatureToolBar : public ZYQCustomToolBar
{
    Q_OBJECT
public:
    enum ButtonId {
        BtnLangue = 80,
        BtnExpand = 81,
        BtnImport = 82,
        BtnExport = 83,
        BtnFileAccess = 84,
        BtnSave = 85,
        BtnRefresh = 86
    };

    explicit YVSFeatureToolBar(QWidget* parent = nullptr);

    // Enables 81 to 86 by the camera's task state; 80 is never disabled.
    void updateButtonStates(int nCameraID);
    void setLanguageButtonVisible(bool bVisible);
    // Null for an id outside 80 to 86.
    ZYQCustomPushButton* button(int nId) const;
    bool isExpanded() const { return m_bExpanded; }

signals:
    void SigToolBarBtnClicked(int nIndex);

public slots:
    void OnSigToolBarBtnClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    ZYQCustomPushButton* addButton(int nId, const char* pszObjectName, const char* pszImage);
    // The first call takes the stored language, later ones toggle it.
    void updateLanguageButton();
    void setToolTips();

    bool m_bExpanded = false;
    QButtonGroup* m_pButtonGroup = nullptr;
    ZYQCustomPushButton* m_pBtnLangue = nullptr;
    ZYQCustomPushButton* m_pBtnExpand = nullptr;
    ZYQCustomPushButton* m_pBtnImport = nullptr;
    ZYQCustomPushButton* m_pBtnExport = nullptr;
    ZYQCustomPushButton* m_pBtnFileAccess = nullptr;
    ZYQCustomPushButton* m_pBtnSave = nullptr;
    ZYQCustomPushButton* m_pBtnRefresh = nullptr;
};

#endif // YVSFEATURETOOLBAR_H
