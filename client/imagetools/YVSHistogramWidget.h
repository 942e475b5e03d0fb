#ifndef YVSHISTOGRAMWIDGET_H
#define YVSHISTOGRAMWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QPoint>
#include <QRect>
#include <QVariant>

class QLocalTask;
class ZYQCustomCheckBox;

// The histogram window of one render view. It keeps what the view gives it
// (grabbing state, local task, pointer position, ROI) and tells the view when
// its ROI tool is switched and when it closes.
class YVSHistogramWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSHistogramWidget(int nCameraID, QWidget* parent = nullptr);

    int cameraId() const { return m_nCameraID; }
    void bindLocalTask(QLocalTask* pTask) { m_pLocalTask = pTask; }
    QLocalTask* localTask() const { return m_pLocalTask; }
    void setGrabbing(bool bGrabbing) { m_bGrabbing = bGrabbing; }
    bool isGrabbing() const { return m_bGrabbing; }
    QPoint mousePos() const { return m_ptMouse; }
    QRect roi() const { return m_rcROI; }
    bool isSubHistogramShown() const { return m_bSubShown; }
    ZYQCustomCheckBox* roiBox() const { return m_pROIBox; }

signals:
    void sigROIVisible(bool bVisible);
    void sigShow(bool bShow);
    void sigPlotDataOut(QVariant oData);
    void SigCloseHistogram();

public slots:
    void onMousePos(QPoint pt) { m_ptMouse = pt; }
    void onROIChanged(QRect rc) { m_rcROI = rc; }
    void onSubHistogramShow(bool bShow) { m_bSubShown = bShow; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    int m_nCameraID;
    QLocalTask* m_pLocalTask = nullptr;
    bool m_bGrabbing = false;
    bool m_bSubShown = false;
    QPoint m_ptMouse;
    QRect m_rcROI;
    ZYQCustomCheckBox* m_pROIBox = nullptr;
};

#endif // YVSHISTOGRAMWIDGET_H
