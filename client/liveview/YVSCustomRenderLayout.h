/*
 * Keeps the pages' state apart from the widgets that show it. The name list gives the order, one
 * map holds each page's cells and the other its grid size, and the three gain and lose a name
 * together. The selection refers to the shown page alone. Private slots carry the edits from the
 * controls into this state, while the public getters only read it.
 */
#ifndef YVSCUSTOMRENDERLAYOUT_H
#define YVSCUSTOMRENDERLAYOUT_H

#include "ZYQCustomMainWindow.h"
#include "ZYQCustomMultiSquare.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CCeilWidget;
class QMouseEvent;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomListWidget;
class ZYQCustomPushButton;

// The "Custom Division" dialog: up to four named pages, each a 2 x 2, 3 x 3 or 4 x 4
// grid whose adjacent squares merge into rectangular cells. Only "Save" stores them,
// as the settings store's custom layout list, in page order.
class YVSCustomRenderLayout : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
    // Reaching this count disables Add; it does not limit how many stored pages are loaded.
    static constexpr int kMaxPages = 4;

    explicit YVSCustomRenderLayout(QWidget* parent = nullptr);

    // What the user sees and presses.
    ZYQCustomPushButton* splitButton() const { return m_pSplitBtn; }
    ZYQCustomPushButton* mergeButton() const { return m_pMergeBtn; }
    ZYQCustomPushButton* addPageButton() const { return m_pAddPageBtn; }
    ZYQCustomPushButton* deletePageButton() const { return m_pDeletePageBtn; }
    ZYQCustomComboBox* layoutComboBox() const { return m_pLayoutComboBox; }
    ZYQCustomListWidget* pageList() const { return m_pPageList; }
    CCeilWidget* ceilWidget() const { return m_pCeilWidget; }
    QStringList pageNames() const { return m_lstPageNames; }
    // An unknown name gives an empty list.
    QList<CeilIndex> pageCeils(const QString& strName) const { return m_mapPageCeils.value(strName); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onAddClicked();
    void onDeleteClicked();
    void onMergeClicked();
    void onSplitCliked();
    void onSaveClicked();
    // Also called directly after a deletion, so it must not depend on sender().
    void onChangeListIndex();
    void onChangeComboIndex(int nIndex);
    void onItemClicked();

private:
    void initUI();
    void initConnect();
    void retranslateUi();
    void loadLayouts();
    // Overloads the public getter of the same name; this one appends a row.
    void addPageButton(const QString& strName);
    QString currentPageName() const;
    void showPage(const QString& strName, int nSize);
    void clearSelection();
    void updateButtons();
    // The selection's bounding box, (4, 4, -1, -1) for none.
    CeilIndex selectionBounds() const;

    ZYQCustomPushButton* m_pSplitBtn = nullptr;
    ZYQCustomPushButton* m_pMergeBtn = nullptr;
    ZYQCustomPushButton* m_pAddPageBtn = nullptr;
    ZYQCustomPushButton* m_pDeletePageBtn = nullptr;
    ZYQCustomComboBox* m_pLayoutComboBox = nullptr;
    ZYQCustomListWidget* m_pPageList = nullptr;
    CCeilWidget* m_pCeilWidget = nullptr;
    ZYQCustomLabel* m_pDivisionLabel = nullptr;
    QMap<QString, QList<CeilIndex>> m_mapPageCeils;
    // Entry n names row n of m_pPageList.
    QStringList m_lstPageNames;
    // Cells of the shown page, equal to entries in its cell list.
    QList<CeilIndex> m_lstSelected;
    // Holds the combo box index, not the side length: 0 for 2 x 2, 2 for 4 x 4.
    QMap<QString, int> m_mapPageSize;
};

#endif // YVSCUSTOMRENDERLAYOUT_H
