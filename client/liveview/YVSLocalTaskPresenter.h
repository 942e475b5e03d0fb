#ifndef YVSLOCALTASKPRESENTER_H
#define YVSLOCALTASKPRESENTER_H

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalTask;

// Shows what a local-file task reports: its error boxes and the loading dialog
// while a renamed raw file is copied. The task only emits; one presenter per task.
class YVSLocalTaskPresenter : public QObject
{
    Q_OBJECT
public:
    explicit YVSLocalTaskPresenter(QLocalTask* pTask, QObject* pParent = nullptr);

private slots:
    void onErrorInfo(QString strInfo, int nErrorCode);
    void onShowLoading(bool bShow);

private:
    QPointer<QLocalTask> m_pTask;
};

#endif // YVSLOCALTASKPRESENTER_H
