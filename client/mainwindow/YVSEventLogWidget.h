#ifndef YVSEVENTLOGWIDGET_H
#define YVSEVENTLOGWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <atomic>

class ZYQCustomLabel;
class YVSEventLogTableView;
class ZYQCustomCheckBox;
class ZYQCustomFolderSelectWidget;
class ZYQCustomPushButton;
struct YV_EVENT_INFO;

// A camera's event monitor window. One per open camera, kept in a process-wide
// map; the camera task's event callback finds it there from the SDK's thread.
class YVSEventLogWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // The logging bit of the flag word.
    static const int kLogOn = 4;

    // Null without a registry entry for the camera; creates a hidden window only with a parent.
    static YVSEventLogWidget* getInstance(int nCameraId, QWidget* parent);
    static void removeInstance(int nCameraId);
    static void showWindow(int nCameraId);
    static void updateTitle(YVSEventLogWidget* pWidget, const QString& strName);
    // Routes the camera tasks' events here (null handler on false).
    static void installEventHandler(bool bInstall);

    ~YVSEventLogWidget() override;

    // The SDK's thread: one line for the event, when logging is on.
    void addEventLog(const YV_EVENT_INFO* pEventInfo);
    static QString eventLine(const YV_EVENT_INFO& stEvent);

    int cameraId() const { return m_nCameraId; }
    YVSEventLogTableView* logView() const { return m_pView; }
    ZYQCustomCheckBox* logBox() const { return m_pLogBox; }
    ZYQCustomCheckBox* autoSaveBox() const { return m_pAutoSaveBox; }
    ZYQCustomFolderSelectWidget* pathField() const { return m_pPathField; }
    ZYQCustomPushButton* clearButton() const { return m_pClearButton; }

public slots:
    void on_logStateChg(int nState);
    void on_autoSaveStateChg(int nState);
    void on_changeFile();
    void on_clearLogClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    YVSEventLogWidget(int nCameraId, QWidget* parent);
    void retranslateUi();
    static void onCameraEvent(int nCameraId, YV_EVENT_INFO* pEventInfo);

    std::atomic<int> m_nLogState{0};
    const int m_nCameraId;
    ZYQCustomLabel* m_pChannelLabel = nullptr;
    ZYQCustomCheckBox* m_pLogBox = nullptr;
    ZYQCustomPushButton* m_pClearButton = nullptr;
    YVSEventLogTableView* m_pView = nullptr;
    ZYQCustomLabel* m_pPathLabel = nullptr;
    ZYQCustomFolderSelectWidget* m_pPathField = nullptr;
    ZYQCustomLabel* m_pAutoSaveLabel = nullptr;
    ZYQCustomCheckBox* m_pAutoSaveBox = nullptr;
};

#endif // YVSEVENTLOGWIDGET_H
