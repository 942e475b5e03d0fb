#include "YVSFeatureTree.h"

#include "QLocalCfg.h"

YVSFeatureTree::YVSFeatureTree(long lCameraID, QWidget* parent)
    : QWidget(parent)
    , m_lCameraID(lCameraID)
{
}

void YVSFeatureTree::loadUserLevel()
{
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_nUserLevel = pCfg->GetUserLevel();
}
