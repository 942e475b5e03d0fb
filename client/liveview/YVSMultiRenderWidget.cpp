#include "YVSMultiRenderWidget.h"

#include "CommonInterface.h"
#include "QRenderWidget.h"

#include <QGridLayout>
#include <QLayoutItem>

namespace {

// Render view states of the area's full-screen forms.
bool isFullScreenState(int nState)
{
    return nState == 1 || nState == 4 || nState == 5;
}

} // namespace

YVSMultiRenderWidget::YVSMultiRenderWidget(QWidget* parent)
    : QWidget(parent)
    , m_pLayout(new QGridLayout(this))
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(2);
    if (QWidget* pMain = COMMONINTERFACE::GetMainWindow()) {
        if (pMain->metaObject()->indexOfSignal("SigOpenLocal()") >= 0)
            connect(pMain, SIGNAL(SigOpenLocal()), this, SLOT(OnFileOpenLocal()));
    }
}

YVSMultiRenderWidget::~YVSMultiRenderWidget()
{
    // The registry owns the views: give them back before the layout's widgets go with us.
    for (int i = m_pLayout->count() - 1; i >= 0; --i) {
        if (QWidget* pView = m_pLayout->itemAt(i)->widget()) {
            m_pLayout->removeWidget(pView);
            pView->hide();
            pView->setParent(nullptr);
        }
    }
}

void YVSMultiRenderWidget::addRenderWidget(int row, int column, QRenderWidget* pView)
{
    if (!pView || row < 0 || column < 0)
        return;
    if (QRenderWidget* pOld = GetRenderWidget(row, column)) {
        if (pOld == pView)
            return;
        m_pLayout->removeWidget(pOld);
        pOld->hide();
        pOld->setParent(nullptr);
    }
    m_pLayout->removeWidget(pView);
    m_pLayout->addWidget(pView, row, column);
    pView->show();
    if (QWidget* pCentral = COMMONINTERFACE::GetCentralWindow())
        QMetaObject::invokeMethod(pCentral, "renderWidgetAdded");
}

void YVSMultiRenderWidget::removeRenderWidget(long lCameraID)
{
    if (IsFullScreen())
        ChangeFullScreen();
    for (int i = m_pLayout->count() - 1; i >= 0; --i) {
        auto* pView = qobject_cast<QRenderWidget*>(m_pLayout->itemAt(i)->widget());
        if (pView && pView->GetCameraId() == lCameraID) {
            m_pLayout->removeWidget(pView);
            pView->hide();
            pView->setParent(nullptr);
        }
    }
}

QRenderWidget* YVSMultiRenderWidget::GetRenderWidget(int row, int column) const
{
    QLayoutItem* pItem = m_pLayout->itemAtPosition(row, column);
    return pItem ? qobject_cast<QRenderWidget*>(pItem->widget()) : nullptr;
}

void YVSMultiRenderWidget::SetCurrentCeil(int row, int column)
{
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
}

void YVSMultiRenderWidget::CloseCurrentLocalFile()
{
    QRenderWidget* pView = GetRenderWidget(m_nCurrentRow, m_nCurrentColumn);
    if (pView && pView->GetCameraId() < -1)
        removeRenderWidget(pView->GetCameraId());
}

void YVSMultiRenderWidget::ChangeFullScreen()
{
    const int nState = COMMONINTERFACE::GetRenderViewState();
    // 0 -> 1, 2 -> 4, 3 -> 5 and back.
    static const int kToggled[] = {1, 0, 4, 5, 2, 3};
    if (nState >= 0 && nState < 6)
        COMMONINTERFACE::SetRenderViewState(kToggled[nState]);
}

bool YVSMultiRenderWidget::IsFullScreen() const
{
    return isFullScreenState(COMMONINTERFACE::GetRenderViewState());
}

int YVSMultiRenderWidget::viewCount() const
{
    int nCount = 0;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (qobject_cast<QRenderWidget*>(m_pLayout->itemAt(i)->widget()))
            ++nCount;
    }
    return nCount;
}
