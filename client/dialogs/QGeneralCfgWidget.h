#ifndef QGENERALCFGWIDGET_H
#define QGENERALCFGWIDGET_H

#include <QWidget>

class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomFolderSelectWidget;
class ZYQCustomRadioButton;

// The settings dialog's General page: user level, device-list auto-refresh, the
// encoding of device names and the GenTL producer path. Reads the store when
// built, writes it only on the dialog's OK.
class QGeneralCfgWidget : public QWidget
{
public:
    explicit QGeneralCfgWidget(QWidget* parent = nullptr);

    void LoadSettings();
    // False after the page's own warning.
    bool CheckSettings();
    void ApplySettings();

private:
    ZYQCustomRadioButton* m_pBeginner = nullptr;
    ZYQCustomRadioButton* m_pExpert = nullptr;
    ZYQCustomRadioButton* m_pGuru = nullptr;
    ZYQCustomCheckBox* m_pAutoRefresh = nullptr;
    ZYQCustomComboBox* m_pEncoding = nullptr;
    ZYQCustomFolderSelectWidget* m_pCtiPath = nullptr;
    ZYQCustomCheckBox* m_pUseCtiPath = nullptr;
};

#endif // QGENERALCFGWIDGET_H
