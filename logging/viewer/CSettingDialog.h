#ifndef CSETTINGDIALOG_H
#define CSETTINGDIALOG_H

#include <ZYQCustomMainWindow.h>

#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;

// "Log Settings": the modules shown, the table's limits and the log service's size and
// levels. Nothing is written before OK; the three flags then say what the table must apply.
class CSettingDialog : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit CSettingDialog(QWidget* parent = nullptr);
    ~CSettingDialog() override;

    bool isDllSelectionChanged() const { return m_bSelectionChanged; }
    bool isMaximumCountChanged() const { return m_bMaximumChanged; }
    bool isUpdateIntervalChanged() const { return m_bIntervalChanged; }

    // The module grid as shown: one box per name, a delete button per added name.
    QList<QCheckBox*> moduleBoxes() const;
    QList<QPushButton*> deleteButtons() const;
    int moduleRowCount() const;

    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    void rebuildModuleGrid();
    void onAdd();
    void onDelete();
    void onModuleChecked(int state);
    void retranslateTexts();
    ZYQCustomLabel* newLabel(bool header);
    ZYQCustomSpinBox* newSpinBox(const char* name);

    QStringList m_allModules;
    QStringList m_selectedModules;
    QList<ZYQCustomCheckBox*> m_moduleBoxes;
    QList<ZYQCustomPushButton*> m_deleteButtons;
    QVBoxLayout* m_pModuleGrid = nullptr;
    ZYQCustomLineEdit* m_pAddField = nullptr;
    ZYQCustomPushButton* m_pAddButton = nullptr;
    ZYQCustomSpinBox* m_pMaxDisplayed = nullptr;
    ZYQCustomSpinBox* m_pInterval = nullptr;
    ZYQCustomSpinBox* m_pStorageSize = nullptr;
    ZYQCustomCheckBox* m_pErrorBox = nullptr;
    ZYQCustomCheckBox* m_pWarningBox = nullptr;
    ZYQCustomCheckBox* m_pInfoBox = nullptr;
    ZYQCustomLabel* m_pViewHeader = nullptr;
    ZYQCustomLabel* m_pModulesLabel = nullptr;
    ZYQCustomLabel* m_pMaxDisplayedLabel = nullptr;
    ZYQCustomLabel* m_pIntervalLabel = nullptr;
    ZYQCustomLabel* m_pServiceHeader = nullptr;
    ZYQCustomLabel* m_pStorageSizeLabel = nullptr;
    ZYQCustomLabel* m_pStorageTypeLabel = nullptr;
    bool m_bSelectionChanged = false;
    bool m_bMaximumChanged = false;
    bool m_bIntervalChanged = false;
};

#endif // CSETTINGDIALOG_H
