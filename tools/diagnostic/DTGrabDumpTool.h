#pragma once
// "Acquire Dump Files": gathers the kernel's last crash dump and the suite's own crash
// reports into one folder, TQLVDumps, under a folder the user picks.

#include <ZYQCustomMainWindow.h>

class ZYQCustomFolderSelectWidget;
class ZYQCustomLabel;

class DTGrabDumpTool : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit DTGrabDumpTool(QWidget* parent = nullptr);

    // True for a crash report of one of the suite's programs, by its name's head.
    static bool isSuiteDumpFile(const QString& fileName);
    ZYQCustomFolderSelectWidget* folderEdit() const { return m_pFolderEdit; }

public slots:
    void cOnOKClicked() override;

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    bool createWidgets();
    bool createLayout();
    void retranslateTexts();

    ZYQCustomLabel* m_pPathLabel = nullptr;
    ZYQCustomLabel* m_pDescLabel = nullptr;
    ZYQCustomFolderSelectWidget* m_pFolderEdit = nullptr;
};
