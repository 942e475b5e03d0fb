#include "YVSMainFeatureWidget.h"

#include "QCameraTaskManager.h"
#include "YVSFeatureSaveWidget.h"
#include "YVSFeatureTree.h"
#include "YVSFileAccessDialog.h"
#include "YVSListenManager.h"
#include "ZYQCustomDockTitleBar.h"

#include <QEvent>
#include <QStackedLayout>

YVSMainFeatureWidget* YVSMainFeatureWidget::s_pInstance = nullptr;

YVSMainFeatureWidget* YVSMainFeatureWidget::instance(QWidget* parent)
{
    if (!s_pInstance)
        s_pInstance = new YVSMainFeatureWidget(parent);
    return s_pInstance;
}

YVSMainFeatureWidget::YVSMainFeatureWidget(QWidget* parent)
    : QWidget(parent)
    , m_pTitleBar(new ZYQCustomDockTitleBar(this))
    , m_pStack(new QStackedLayout(this))
{
    setMinimumWidth(280);
    retranslateUi();
}

YVSMainFeatureWidget::~YVSMainFeatureWidget()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

YVSFeatureTree* YVSMainFeatureWidget::featureTree(long lCameraID, bool bSkipCheck)
{
    if (!bSkipCheck) {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        if (!pRegistry || !pRegistry->FindCameraTask(int(lCameraID)))
            lCameraID = -1;
    }
    if (YVSFeatureTree* pTree = m_trees.value(lCameraID))
        return pTree;
    auto* pTree = new YVSFeatureTree(lCameraID, this);
    m_trees.insert(lCameraID, pTree);
    m_pStack->addWidget(pTree);
    return pTree;
}

void YVSMainFeatureWidget::setCurrentCamera(long lCameraID)
{
    m_lCurrentCamera = lCameraID;
    if (YVSFeatureTree* pTree = featureTree(lCameraID))
        m_pStack->setCurrentWidget(pTree);
}

void YVSMainFeatureWidget::removeFeatureTree(long lCameraID)
{
    YVSFeatureTree* pTree = m_trees.take(lCameraID);
    if (!pTree)
        return;
    delete pTree;
    int nId = int(lCameraID);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyAll(YVSListenCode::FeaturePageRemoved, &nId);
}

void YVSMainFeatureWidget::releaseAllFeatureTrees()
{
    const QMap<long, YVSFeatureTree*> trees = m_trees;
    m_trees.clear();
    qDeleteAll(trees);
}

void YVSMainFeatureWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSMainFeatureWidget::retranslateUi()
{
    m_pTitleBar->SetTitle(tr("Features"));
}

void YVSMainFeatureWidget::showFileAccessDialog()
{
    YVSFileAccessDialog dialog(static_cast<int>(m_lCurrentCamera), this);
    dialog.exec();
}

void YVSMainFeatureWidget::showFeatureSaveDialog()
{
    YVSFeatureSaveWidget dialog(static_cast<int>(m_lCurrentCamera), this);
    dialog.exec();
}
