// A feature tree over the virtual camera opened through the registry, as the
// central window opens it, and the log lines the client writes meanwhile.
#ifndef FEATURETREEFIXTURE_H
#define FEATURETREEFIXTURE_H

#include "CTreeItemValue.h"
#include "CommonInterface.h"
#include "FavoriteFeatures.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"
#include "VirtualCameraSide.h"
#include "YVSFeatureTree.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

namespace FeatureTreeFixture {

inline QMutex& logLock()
{
    static QMutex lock;
    return lock;
}
inline QStringList& logLines()
{
    static QStringList lines;
    return lines;
}
inline void handler(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker locker(&logLock());
    logLines().append(text);
}
inline void captureLog()
{
    qInstallMessageHandler(handler);
}
inline QStringList takeLog()
{
    QMutexLocker locker(&logLock());
    QStringList lines = logLines();
    logLines().clear();
    return lines;
}

// Makes the client's settings store below a fresh root.
inline bool useFreshRoot(const TestRoot& root)
{
    QThreadPool::globalInstance()->setMaxThreadCount(200);
    return root.isValid() && QLocalCfg::GetInstance() != nullptr;
}

// The camera's tree from the dock, built, after its first full pass; polling stopped.
inline YVSFeatureTree* builtTree(int nId, int nRole)
{
    YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(nId);
    QSignalSpy first(pTree, &YVSFeatureTree::SigFirstEndUpdateFeature);
    pTree->buildFeatureTree(nRole);
    if (!QTest::qWaitFor([&] { return !first.isEmpty(); }, 30000))
        return nullptr;
    // What the pass sent before its end is queued for the tree.
    QCoreApplication::processEvents();
    pTree->pollingTimer()->stop();
    return pTree;
}

// The device connected as registry entry nId.
inline QCameraTask* openDevice(int nId, const YV_CC_DEVICE_INFO& info, int nAccess = 0)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(nId);
    if (!pEntry)
        return nullptr;
    StructDeviceInfo st;
    st.stDevInfo = info;
    pEntry->SetDeviceInfo(nId, st);
    if (pEntry->_ConnectCamera(nAccess) != 0)
        return nullptr;
    return pEntry->GetCameraTask();
}

// The virtual camera connected as registry entry nId, with its tree in the dock.
inline QCameraTask* openCamera(int nId, int nAccess = 0)
{
    return openDevice(nId, VirtualCameraSide::device(), nAccess);
}

// The node names of the tree's favourite copies, in row order.
inline QStringList favoriteNames(YVSFeatureTree* pTree)
{
    QStringList names;
    YVSPropertyTreeItem* pFavorites = pTree->rootItem()->child(0);
    for (int i = 0; i < pFavorites->childCount(); ++i)
        names << pFavorites->child(i)->value()->m_strName;
    return names;
}

// The node names of the client's favourites list.
inline QStringList listNames()
{
    QStringList names;
    for (const FavoriteFeature& record : *COMMONINTERFACE::GetFavoriteFeatures())
        names << record.Name;
    return names;
}

inline void closeCamera(int nId)
{
    if (YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance()) {
        if (pDock->hasFeatureTree(nId)) {
            pDock->featureTree(nId, true)->abortAll();
            pDock->removeFeatureTree(nId);
        }
    }
    if (QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(nId))
        pEntry->_DisConnectCamera();
    QCameraTaskManager::GetInstance()->RemoveCameraTask(nId);
}

} // namespace FeatureTreeFixture

#endif // FEATURETREEFIXTURE_H
