#ifndef QPREVTITLEBAR_H
#define QPREVTITLEBAR_H

#include "IYVSListen.h"

#include <QString>
#include <QWidget>

class QHBoxLayout;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The bar at the top of a render view: its title and, in the multi-view
// states of the render area, a maximise/restore and a close button.
class QPrevTitleBar : public QWidget, public IYVSListen
{
    Q_OBJECT
public:
    explicit QPrevTitleBar(int nCameraID, QWidget* parent = nullptr);
    ~QPrevTitleBar() override;

    void SetTitle(const QString& strTitle);
    QString GetTitle() const { return m_strTitle; }
    void SetMaximizeFace(bool bMaximize);
    bool IsMaximizeFace() const { return m_bMaximizeFace; }
    ZYQCustomPushButton* GetMaximizeButton() const { return m_pBtnMaximize; }
    ZYQCustomPushButton* GetCloseButton() const { return m_pBtnClose; }

    void onRenderViewStateChanged(int nCameraId) override;

signals:
    void SigClose();

public slots:
    void OnMaximumBtn();

private:
    void ShowButtons(bool bShow);

    int m_nCameraID;
    ZYQCustomLabel* m_pLabelTitle = nullptr;
    ZYQCustomPushButton* m_pBtnMaximize = nullptr;
    ZYQCustomPushButton* m_pBtnClose = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
    QString m_strTitle;
    bool m_bMaximizeFace = true;
};

#endif // QPREVTITLEBAR_H
