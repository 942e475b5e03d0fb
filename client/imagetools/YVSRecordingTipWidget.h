#ifndef YVSRECORDINGTIPWIDGET_H
#define YVSRECORDINGTIPWIDGET_H

#include "ZYQCustomMainWindow.h"

class QLocalTask;
class QTimer;
class ZYQCustomLabel;

// The floating recording and capturing information panel of a render view,
// with its focus-value bar.
class YVSRecordingTipWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSRecordingTipWidget(QWidget* parent = nullptr, int nCameraID = -1);

    int cameraId() const { return m_nCameraID; }
    // True while its information timer runs or its focus-value bar is shown.
    bool isActive() const;
    void setLocalTask(QLocalTask* pTask) { m_pLocalTask = pTask; }
    QLocalTask* localTask() const { return m_pLocalTask; }
    void setRunning(bool bRecording, bool bRunning);
    bool isRunning() const;
    void toggleSharpness();
    bool isSharpnessShown() const { return m_bSharpness; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    int m_nCameraID;
    QLocalTask* m_pLocalTask = nullptr;
    QTimer* m_pInfoTimer = nullptr;
    ZYQCustomLabel* m_pLabel = nullptr;
    bool m_bRecording = true;
    bool m_bSharpness = false;
};

#endif // YVSRECORDINGTIPWIDGET_H
