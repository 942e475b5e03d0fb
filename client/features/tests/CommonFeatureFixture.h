// Looks at the basic features page as a user does: its rows, whether they show,
// and the editors in them.
#ifndef COMMONFEATUREFIXTURE_H
#define COMMONFEATUREFIXTURE_H

#include "CTreeCustomWaterMarkItemValue.h"
#include "YVSCommonFeature.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomCheckBox.h"

#include <QStringList>

namespace CommonFeatureFixture {

inline QModelIndex indexOf(YVSCommonFeature& page, YVSPropertyTreeItem* pItem, int nColumn = 0)
{
    return page.treeView()->propertyModel()->indexForItem(pItem, nColumn);
}

// Shown when neither the row nor any row above it is hidden.
inline bool isShown(YVSCommonFeature& page, YVSPropertyTreeItem* pItem)
{
    if (!pItem)
        return false;
    for (QModelIndex index = indexOf(page, pItem); index.isValid(); index = index.parent()) {
        if (page.treeView()->isRowHidden(index.row(), index.parent()))
            return false;
    }
    return true;
}

inline bool isShown(YVSCommonFeature& page, const char* name)
{
    return isShown(page, page.findItem(QString::fromLatin1(name)));
}

inline YVSPropertyTreeItem* section(YVSCommonFeature& page, int nIndex)
{
    YVSPropertyTreeItem* pRoot = page.itemsFor(-1, false);
    return pRoot ? pRoot->child(nIndex) : nullptr;
}

inline QStringList rowNames(YVSPropertyTreeItem* pSection)
{
    QStringList names;
    for (int i = 0; pSection && i < pSection->childCount(); ++i)
        names << pSection->child(i)->value()->m_strName;
    return names;
}

inline QWidget* editorOf(YVSCommonFeature& page, YVSPropertyTreeItem* pItem, int nColumn = 1)
{
    return page.treeView()->indexWidget(indexOf(page, pItem, nColumn));
}

// The check box of an embedded-information entry, found by its entry text.
inline ZYQCustomCheckBox* entryBox(YVSCommonFeature& page, const QString& strEntry)
{
    YVSPropertyTreeItem* pSection = page.findItem("Custom_WaterMark");
    for (int i = 0; pSection && i < pSection->childCount(); ++i) {
        auto* pMark = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pSection->child(i)->value());
        if (!pMark)
            continue;
        if (pMark->m_strName0 == strEntry)
            return qobject_cast<ZYQCustomCheckBox*>(editorOf(page, pSection->child(i), 0));
        if (pMark->m_strName1 == strEntry)
            return qobject_cast<ZYQCustomCheckBox*>(editorOf(page, pSection->child(i), 1));
    }
    return nullptr;
}

// The rows after the first as (first entry, second entry) pairs of entry texts.
inline QStringList entryRows(YVSCommonFeature& page)
{
    QStringList rows;
    YVSPropertyTreeItem* pSection = page.findItem("Custom_WaterMark");
    for (int i = 1; pSection && i < pSection->childCount(); ++i) {
        auto* pMark = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pSection->child(i)->value());
        rows << (pMark ? pMark->m_strName0 + "|" + pMark->m_strName1 : QString());
    }
    return rows;
}

} // namespace CommonFeatureFixture

#endif // COMMONFEATUREFIXTURE_H
