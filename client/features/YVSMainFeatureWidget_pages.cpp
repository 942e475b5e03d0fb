/*
 * Looks up a feature item by node name: page 0 asks the current camera's existing tree, pages 1 to
 * 3 the child whose panelKind() matches; otherwise the result is null.
 */
#include "IYVSFeatureWidget.h"
#include "YVSFeatureTree.h"
#include "YVSMainFeatureWidget.h"

YVSPropertyTreeItem* YVSMainFeatureWidget::findItem(const QString& strNodeName, int nPage)
{
    if (nPage == 0) {
        if (!hasFeatureTree(m_lCurrentCamera))
            return nullptr;
        return featureTree(m_lCurrentCamera, true)->findItem(strNodeName);
    }
    if (nPage < 1 || nPage > 3)
        return nullptr;
    for (IYVSFeatureWidget* pPage : findChildren<IYVSFeatureWidget*>()) {
        if (pPage->panelKind() == nPage)
            return pPage->findItem(strNodeName);
    }
    return nullptr;
}
