#pragma once
// The one-key page's result tree: three category rows, ten item rows with a severity
// icon and an action button, and the check items' vocabulary. It shows the thread's
// result records but never owns them.

#include <ZYQCustomTreeWidget.h>

#include <QMap>

class CDetectInfo;
class ZYQCustomPushButton;

// The tool's pictures (a static library's resources are registered by hand).
void dtInitResources();
int categoryItemCount(int nCategory);
bool isOptimizableItem(int nItem);

class DTOneKeyResultTree : public ZYQCustomTreeWidget
{
    Q_OBJECT
public:
    enum Role {
        ItemBitRole = Qt::UserRole + 1,
        CategoryRole,
        DetectInfoRole,
        SeverityRole,
        ExceptionTextRole
    };

    explicit DTOneKeyResultTree(QWidget* parent = nullptr);

    static QString itemName(int nItem);
    static QString categoryName(int nCategory);
    static QString actionName(bool bIsNormal, int nItem, bool* pEnable);

    void setItemResult(CDetectInfo* pInfo);
    // Marks an item whose repair failed, with why, after its name; a new result or a
    // reset takes the mark away.
    void setItemFailure(int nItem, const QString& strWhy);
    void resetResults();
    void setCategoriesVisible(int nCategories);
    void setButtonsEnabled(bool bEnable);
    int countBySeverity(int nSeverity) const;
    QStringList resultLines(QTreeWidgetItem* pItem);
    // The report text as exportResult writes it.
    QString reportText();
    void exportResult(const QString& strPath);

    QTreeWidgetItem* findItem(int nItem) const;
    ZYQCustomPushButton* actionButton(int nItem);
    // The thread whose runner the driver installs use is the page's; none is needed here.

signals:
    void sigRemoveOptimizeItem(int nItem);

public slots:
    void onDealWithBtnClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void initTree();
    CDetectInfo* itemDetectInfo(QTreeWidgetItem* pItem) const;
    void updateCategoryCount(QTreeWidgetItem* pCategory);
    void clearItemFailure(QTreeWidgetItem* pItem);
    void setButtonActive(bool bActive, ZYQCustomPushButton* pButton);
    void retranslateItems();
    void retranslateItem(QTreeWidgetItem* pItem, int nItem);
    QSize buttonSize() const;

    QMap<int, ZYQCustomPushButton*> m_mapButtons;
};
