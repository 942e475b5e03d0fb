// Binds a RenderTarget to its widget on the GUI thread: paints the target at
// the start of every paint event of the widget (the widget's own paintEvent
// then draws on top, e.g. overlays), turns queued update requests into
// QWidget::update(), and keeps the window-id registry right when the id changes
// or the widget goes away.
#pragma once

#include <QObject>
#include <QtGui/qwindowdefs.h>

#include <memory>

class QWidget;
class RenderTarget;

class RenderWindowHook : public QObject
{
    Q_OBJECT
public:
    RenderWindowHook(QWidget* pWidget, std::shared_ptr<RenderTarget> pTarget);
    ~RenderWindowHook() override;

    const std::shared_ptr<RenderTarget>& target() const { return m_pTarget; }
    WId windowId() const { return m_hWnd; }

public slots:
    void onUpdateRequested();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* m_pWidget;
    std::shared_ptr<RenderTarget> m_pTarget;
    WId m_hWnd;
};
