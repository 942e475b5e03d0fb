#ifndef YVSCCMWIDGETPRIVATEDATA_H
#define YVSCCMWIDGETPRIVATEDATA_H

#include "IYVSFeatureNotify.h"

#include <QObject>

class QPropertyLineEdit;
class QSettings;
class QTableWidget;
class YVSCCMUpdateThread;
class YVSPropertyTreeItem;

// The colour-correction editor's state and behaviour: its enable item, its load
// job and the list file's settings object that both share.
class YVSCCMWidgetPrivateData : public QObject
{
public:
    YVSCCMWidgetPrivateData(QTableWidget* pTable, IYVSFeatureNotify* pNotify);
    ~YVSCCMWidgetPrivateData() override;

    void attach(YVSPropertyTreeItem* pEnableItem, int nCameraID, bool bCameraMode);
    void startUpdate();
    void onUpdateFinished();
    void onValueEdited(QPropertyLineEdit* pEdit);
    void applyEnable(bool bOn);
    void detachItem();

    bool m_bCameraMode = false;
    int m_nCameraID = -1;
    QTableWidget* m_pTable = nullptr;
    YVSPropertyTreeItem* m_pEnableItem = nullptr;
    YVSCCMUpdateThread* m_pJob = nullptr;
    QSettings** m_ppSettings = nullptr;

private:
    // An edit or toggle during a load comes after the load and its finish step.
    void finishRunningLoad();
    void applyMatrix(bool bOn);

    IYVSFeatureNotify* m_pNotify = nullptr;
};

#endif // YVSCCMWIDGETPRIVATEDATA_H
