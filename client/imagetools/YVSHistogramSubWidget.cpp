#include "YVSHistogramSubWidget.h"

#include "HistogramPlotStyle_p.h"
#include "ImageToolsResources_p.h"
#include "IYVSPreviewTarget.h"
#include "MyQCustomPlot.h"
#include "ZYQCustomPushButton.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

const int kWidth = 215;
const int kHeight = 136;

} // namespace

YVSHistogramSubWidget::YVSHistogramSubWidget(QWidget* parent)
    : QWidget(parent)
{
    initImageToolsResources();
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color:%1;").arg(QStringLiteral("white")));
    m_pPlot = new MyQCustomPlot(this);
    m_pPlot->setFixedSize(kWidth, kHeight);
    const char* const colours[4] = {"#4DC8C8C8", "#4DFF0000", "#4D0AEC0A", "#4D0052FF"};
    for (int g = 0; g < 7; ++g)
        addChannelGraph(m_pPlot, g < 4 ? QColor(QString::fromLatin1(colours[g])) : QColor());
    styleHistogramAxes(m_pPlot);
    m_pPlot->setInteractions(QCP::Interactions());
    connect(m_pPlot, &MyQCustomPlot::sigMousePressEvent, this, &YVSHistogramSubWidget::onMousePressEvent);
    connect(m_pPlot, &MyQCustomPlot::sigMouseMoveEvent, this, &YVSHistogramSubWidget::onMouseMoveEvent);
    connect(m_pPlot, &MyQCustomPlot::sigMouseReleaseEvent, this, &YVSHistogramSubWidget::onMouseReleaseEvent);
    connect(m_pPlot, &QCustomPlot::afterReplot, this, &YVSHistogramSubWidget::onafterReplot);

    m_pCloseButton = new ZYQCustomPushButton(this, 0);
    m_pCloseButton->setFixedSize(16, 16);
    m_pCloseButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ic_unfold_normal.png"), 0);
    m_pCloseButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ic_unfold_click.png"), 1);
    m_pCloseButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ic_unfold_click.png"), 2);
    m_pCloseButton->move(191, 8);
    connect(m_pCloseButton, &QPushButton::clicked, this, &YVSHistogramSubWidget::onButtonClicked);
    hide();
}

QRect YVSHistogramSubWidget::imageArea() const
{
    QWidget* pParent = parentWidget();
    if (!pParent)
        return QRect();
    // The view's preview widget (its child that previews frames) holds the image;
    // without one the whole parent.
    for (QWidget* pChild : pParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dynamic_cast<IYVSPreviewTarget*>(pChild))
            return pChild->geometry();
    return pParent->rect();
}

QPoint YVSHistogramSubWidget::clamped(QPoint pos) const
{
    const QRect a = imageArea();
    const int x = std::min(a.right() - width() - 9, std::max(pos.x(), a.left()));
    const int y = std::min(a.bottom() - height() - 9, std::max(pos.y(), a.top()));
    return QPoint(x, y);
}

void YVSHistogramSubWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit sigShow(true);
    if (m_bFirstShow) {
        const QRect a = imageArea();
        move(a.right() - width() - 10, a.bottom() - height() - 10);
        m_bFirstShow = false;
    }
}

void YVSHistogramSubWidget::onResize()
{
    move(clamped(pos()));
}

void YVSHistogramSubWidget::onHistogramShow(bool bShow)
{
    setVisible(!bShow);
}

void YVSHistogramSubWidget::onMousePressEvent(QMouseEvent* event)
{
    m_bDragging = true;
    m_ptDragOffset = event->globalPos() - pos();
}

void YVSHistogramSubWidget::onMouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging || event->buttons() != Qt::LeftButton)
        return;
    const QPoint n = event->globalPos() - m_ptDragOffset;
    if (n.manhattanLength() <= QApplication::startDragDistance())
        return;
    move(clamped(n));
    m_ptDragOffset = event->globalPos() - pos();
}

void YVSHistogramSubWidget::onMouseReleaseEvent(QMouseEvent*)
{
    m_bDragging = false;
}

void YVSHistogramSubWidget::onButtonClicked()
{
    hide();
    emit sigShow(false);
}

void YVSHistogramSubWidget::onPlotDataIn(
    QVector<double> vecX, QVector<double> vecY, QCPRange stRange, int nType, bool bvisible, bool bIsHistogram)
{
    if (!m_pPlot || m_bReplotPending || nType < 0 || nType >= m_pPlot->graphCount())
        return;
    m_bReplotPending = true;
    QCPGraph* pGraph = m_pPlot->graph(nType);
    if (bvisible) {
        if (stRange.lower != m_stKeyRange.lower || stRange.upper != m_stKeyRange.upper) {
            m_pPlot->xAxis->setRange(stRange);
            m_stKeyRange = stRange;
        }
        pGraph->setData(vecX, vecY, true);
        if (bIsHistogram && pGraph->lineStyle() != QCPGraph::lsLine) {
            pGraph->setLineStyle(QCPGraph::lsLine);
            pGraph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, 6));
        } else if (!bIsHistogram && pGraph->lineStyle() != QCPGraph::lsNone) {
            pGraph->setLineStyle(QCPGraph::lsNone);
            pGraph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 1.5));
        }
    } else {
        pGraph->data()->clear();
    }
    m_pPlot->yAxis->rescale(true);
    m_pPlot->replot(QCustomPlot::rpRefreshHint);
}

void YVSHistogramSubWidget::onafterReplot()
{
    m_bReplotPending = false;
}
