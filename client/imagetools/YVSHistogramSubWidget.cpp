#include "YVSHistogramSubWidget.h"

#include "HistogramPlotStyle_p.h"
#include "ImageToolsResources_p.h"
#include "IYVSPreviewTarget.h"
#include "MyQCustomPlot.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace {

const int kWidth = 215;
const int kHeight = 136;

// The small plot stands on white: its tick labels get a grey that reads there and a
// size at which three of them fit the key axis; each curve's line is its channel's
// colour, opaque, crisp and dark enough to show over white, above the translucent fill.
void readOnWhite(QCustomPlot* pPlot)
{
    const QColor white(Qt::white);
    pPlot->setBackground(QBrush(white));
    for (QCPAxis* pAxis : {pPlot->xAxis, pPlot->yAxis}) {
        pAxis->setTickLabelColor(QColor(QStringLiteral("#666666")));
        QFont font = pAxis->tickLabelFont();
        font.setPixelSize(10);
        pAxis->setTickLabelFont(font);
    }
    pPlot->xAxis->ticker()->setTickCount(3);
    for (int g = 0; g < pPlot->graphCount(); ++g) {
        QCPGraph* pGraph = pPlot->graph(g);
        QColor line = pGraph->brush().color();
        if (!line.isValid())
            continue;
        line.setAlpha(255);
        while (ZYQCustom::contrastRatio(line, white) < 4.5)
            line = line.darker(115);
        pGraph->setPen(QPen(line));
        // Smoothed, a one-pixel line fades to half its colour.
        pGraph->setAntialiased(false);
    }
}

} // namespace

YVSHistogramSubWidget::YVSHistogramSubWidget(QWidget* parent)
    : QWidget(parent)
{
    initImageToolsResources();
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground);
    // The white reaches every child, the close button's tool tip too, whose light theme
    // text would vanish on it: the tip keeps the white and takes dark text.
    setStyleSheet(QStringLiteral("* { background-color:%1; } QToolTip { color:%2; }")
                      .arg(QStringLiteral("white"), QStringLiteral("#1f2329")));
    m_pPlot = new MyQCustomPlot(this);
    m_pPlot->setFixedSize(kWidth, kHeight);
    const char* const colours[4] = {"#4DC8C8C8", "#4DFF0000", "#4D0AEC0A", "#4D0052FF"};
    for (int g = 0; g < 7; ++g)
        addChannelGraph(m_pPlot, g < 4 ? QColor(QString::fromLatin1(colours[g])) : QColor());
    styleHistogramAxes(m_pPlot);
    readOnWhite(m_pPlot);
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
    m_pCloseButton->setToolTip(tr("Restore Histogram Window"));
    hide();
}

void YVSHistogramSubWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pCloseButton)
        m_pCloseButton->setToolTip(tr("Restore Histogram Window"));
    QWidget::changeEvent(event);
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
    // Counts start at zero: a flat histogram under one tall bin (the moving
    // pattern's) would otherwise lie on the axis itself.
    if (bIsHistogram && m_pPlot->yAxis->range().lower > 0)
        m_pPlot->yAxis->setRangeLower(0);
    m_pPlot->replot(QCustomPlot::rpRefreshHint);
}

void YVSHistogramSubWidget::onafterReplot()
{
    m_bReplotPending = false;
}
