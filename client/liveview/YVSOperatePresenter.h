#ifndef YVSOPERATEPRESENTER_H
#define YVSOPERATEPRESENTER_H

#include "YVSOperateCameraThread.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// Shows what the operate-camera worker reports: the loading dialog while a run
// with loading on works, the focus back on the render area after it, and the
// boxes of failed operations over the window given.
class YVSOperatePresenter : public QObject
{
    Q_OBJECT
public:
    explicit YVSOperatePresenter(QWidget* pWindow, QObject* pParent = nullptr);

private slots:
    void onShowLoading(int nOperate);
    void onShowingEnded();
    void onShowBox(YVSOperateCameraThread::OperateResultInfo oOperateInfo);

private:
    QPointer<QWidget> m_pWindow;
};

#endif // YVSOPERATEPRESENTER_H
