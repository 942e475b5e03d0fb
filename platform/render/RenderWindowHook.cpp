#include "RenderWindowHook.h"

#include "RenderTarget.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

RenderWindowHook::RenderWindowHook(QWidget* pWidget, std::shared_ptr<RenderTarget> pTarget)
    : QObject(pWidget)
    , m_pWidget(pWidget)
    , m_pTarget(std::move(pTarget))
    , m_hWnd(pWidget->winId())
{
    setObjectName(QStringLiteral("RenderWindowHook"));
    {
        QMutexLocker locker(&m_pTarget->m_lock);
        m_pTarget->m_pHook = this;
    }
    RenderTarget::registerWindow(m_hWnd, m_pTarget);
    pWidget->installEventFilter(this);
}

RenderWindowHook::~RenderWindowHook()
{
    // Renderer threads may still hold the target; they only lose the way to the widget.
    m_pTarget->detachHook();
    RenderTarget::unregisterWindow(m_hWnd, m_pTarget.get());
}

void RenderWindowHook::onUpdateRequested()
{
    m_pTarget->m_updatePending = false;
    m_pWidget->update();
}

bool RenderWindowHook::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pWidget)
        return false;
    switch (pEvent->type()) {
    case QEvent::Paint: {
        // Runs inside the widget's paint event, before its own paintEvent draws on top.
        QPainter painter(m_pWidget);
        m_pTarget->paint(painter, m_pWidget->rect());
        break;
    }
    case QEvent::WinIdChange:
        RenderTarget::unregisterWindow(m_hWnd, m_pTarget.get());
        m_hWnd = m_pWidget->internalWinId();
        if (m_hWnd)
            RenderTarget::registerWindow(m_hWnd, m_pTarget);
        break;
    default:
        break;
    }
    return false;
}
