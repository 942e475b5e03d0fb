/*
 * Edits a lookup table as a plot in which the user drags points, draws freely or views a computed
 * table, and exchanges it with a camera. m_nLineType picks which of four point sets the mouse, the
 * tooltip, painting and currentPoints() work on. Table transfers are left to YVSLUTThread, whose
 * update reaches takeLUT() through UpdateLutInfo() and refills the three editable sets; the fourth
 * comes from rebuildAdaptive(). Mouse positions pass through plotPos() to indexAt() and valueAt(),
 * pixelOf() leads back to pixels, and the window that wheelEvent() moves governs both directions.
 */
#include "QLUTDrawWidget.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "YVSLog.h"
#include "YVSLUTThread.h"
#include "ZYQCustom.h"
#include "ZYQCustomLoadingDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The plot: 240 x 240 pixels from (30, 30); plot y grows upwards from widget y 270.
const int kPlotLeft = 30;
const int kPlotBottom = 270;
const int kPlotSize = 240;
// Mouse input and the paint clip both reach this many pixels beyond the plot, so points on its
// edge can still be grabbed and seen whole.
const int kMargin = 10;
// The vertical distance in screen pixels, whatever the zoom, at which a press still counts as on
// the line.
const int kHitPixels = 9;
const int kTableBytes = QLUTDrawWidget::kTableSize * 2;
// The LUT module's table kind for a 1024-entry table.
const int kTableKind = 9;

const QColor kCurveColour(0x0B, 0xA3, 0x5A);

// Gives null when the registry, the entry or its task is absent, so callers have to test the
// result.
QCameraTask* taskOf(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

QLUTDrawWidget::QLUTDrawWidget(QWidget* parent)
    : QWidget(parent)
{
    m_pFreeTable = new QPoint[kTableSize];
    m_pTable = new quint16[kTableSize]();
    m_pThread = new YVSLUTThread(this);
    float fFactor = 1.0f;
    // Step k holds 1.05 to the power k; step 0 is exactly 1, the whole table.
    for (int k = 0; k < kZoomSteps; ++k) {
        m_zoomFactors[k] = fFactor;
        fFactor *= 1.05f;
    }
    m_stCreate.flags = YVPIX_ENHANCE_FLAG_LUT;
    m_stCreate.option = 1;
    m_stLutIn.gamma = 1.0f;
    m_stLutIn.pixelType = kTableKind;
    m_stLutOut.lut.table = m_pTable;
    resetFoldPoints();

    // Saving and loading are queued, so their slots run from the event loop after the emitting
    // code has returned. The && chain stops at the first connection that fails, and the check
    // below then sees false.
    const bool bConnected = connect(this, &QLUTDrawWidget::SigSaveToFile, this, &QLUTDrawWidget::OnSaveToFile,
                                Qt::QueuedConnection)
        && connect(this, &QLUTDrawWidget::SigLoadFromFile, this, &QLUTDrawWidget::OnLoadFromFile, Qt::QueuedConnection)
        && connect(m_pThread, &YVSLUTThread::SigUpdateLUTInfo, this, &QLUTDrawWidget::UpdateLutInfo)
        && connect(m_pThread, &YVSLUTThread::SigLoadFromCameraFinished, this, &QLUTDrawWidget::OnFinshLoadFromCamera)
        && connect(m_pThread, &YVSLUTThread::SigSetToCameraFinished, this, &QLUTDrawWidget::OnFinishSetToCamera)
        && connect(m_pThread, &YVSLUTThread::SigThreadEnd, this, &QLUTDrawWidget::OnThreadEnd);
    YVS_CHECK(bConnected);
    setFixedSize(300, 300);
    setMouseTracking(true);
}

QLUTDrawWidget::~QLUTDrawWidget()
{
    if (m_nCameraID != -1) {
        m_nCameraID = -1;
        m_pThread->setCameraId(-1);
    }
    // The thread is a child, but its pass must not outlive the tables.
    m_pThread->setMode(-1);
    releaseModule();
    delete[] m_pFreeTable;
    delete[] m_pTable;
}

QPoint QLUTDrawWidget::freePoint(int nIndex) const
{
    // An index outside the table yields (0, 0), so readOut() can pass its computed index without a
    // check of its own.
    return nIndex >= 0 && nIndex < kTableSize ? m_pFreeTable[nIndex] : QPoint();
}

QRect QLUTDrawWidget::visibleWindow() const
{
    return QRect(QPoint(m_nIMin, m_nVMin), QPoint(m_nIMax, m_nVMax));
}

void QLUTDrawWidget::setCameraId(int nCameraID)
{
    if (nCameraID == m_nCameraID)
        return;
    m_nCameraID = nCameraID;
    // The thread learns of the change before the exit below, so that it also hears when the camera
    // is taken away with -1.
    m_pThread->setCameraId(nCameraID);
    if (nCameraID == -1)
        return;
    // The default shapes stand in until the refresh started below delivers the camera's table
    // through UpdateLutInfo().
    resetFoldPoints();
    resetCurvePoints();
    resetFreeTable();
    rebuildAdaptive();
    update();
    startThread(YVSLUTThread::ModeRefresh);
}

void QLUTDrawWidget::setLineType(int nType)
{
    if (nType == m_nLineType)
        return;
    m_nLineType = nType;
    // m_nSelected indexes the fold points in one mode and the curve in another: 500 is a valid
    // curve entry but far beyond the five fold points. The selection therefore cannot survive a
    // change of type.
    m_nSelected = 0;
    m_bPointPressed = false;
    update();
}

void QLUTDrawWidget::setGamma(float fGamma)
{
    m_stLutIn.gamma = fGamma;
    rebuildAdaptive();
}

void QLUTDrawWidget::setContrast(float fContrast)
{
    m_stLutIn.contrast = fContrast;
    rebuildAdaptive();
}

void QLUTDrawWidget::setLuminance(float fLuminance)
{
    m_stLutIn.luminance = fLuminance;
    rebuildAdaptive();
}

void QLUTDrawWidget::startThread(int nMode)
{
    // When the thread refuses the mode, neither the loading dialog nor a new run is started. The
    // dialog opened below is closed by OnThreadEnd().
    if (!m_pThread->setMode(nMode))
        return;
    ZYQCustomLoadingDialog::showLoading(tr("LUT Operating..."), 0);
    m_pThread->start();
}

void QLUTDrawWidget::loadFromCamera()
{
    if (m_nCameraID == -1)
        return;
    startThread(YVSLUTThread::ModeLoad);
}

void QLUTDrawWidget::setToCamera()
{
    // The mode is claimed first, and the points are handed over before start(), so the run finds
    // both in place.
    if (m_nCameraID == -1 || !m_pThread->setMode(YVSLUTThread::ModeApply))
        return;
    const QVector<QPoint> points = currentPoints();
    ZYQCustomLoadingDialog::showLoading(tr("LUT Operating..."), 0);
    m_pThread->setPoints(points);
    m_pThread->start();
}

void QLUTDrawWidget::resetFoldPoints()
{
    m_foldPoints.resize(5);
    // With maxima 1023 and 4095 the points are (255, 1023), (511, 2047), (767, 3071) and (1023,
    // 4095). The formula gives -1 as the value for k = 0, which is why the first point is set
    // again afterwards.
    for (int k = 0; k < 5; ++k)
        m_foldPoints[k] = QPoint(k * m_nIndexMax / 4, k == 4 ? m_nValueMax : k * (m_nValueMax + 1) / 4 - 1);
    m_foldPoints[0] = QPoint(0, 0);
}

void QLUTDrawWidget::resetCurvePoints()
{
    const int n = m_curvePoints.size();
    if (n < YVSLUTThread::kMinEntries)
        return;
    // Only the three control points are set; generateCurve() fills in the entries between them at
    // the next paint or read. For 1024 entries the middle is 511. Clearing the selection makes
    // generateCurve() choose this same middle.
    m_nCurveMiddle = n / 2 - 1;
    m_curvePoints[0] = QPoint(0, 0);
    m_curvePoints[m_nCurveMiddle] = QPoint(m_nCurveMiddle, (m_nValueMax + 1) / 2 - 1);
    m_curvePoints[n - 1] = QPoint(n - 1, m_nValueMax);
    m_nSelected = 0;
}

// The diagonal, for as many entries as the LUT has.
void QLUTDrawWidget::resetFreeTable()
{
    const int n = std::min<int>(m_lutPoints.size(), kTableSize);
    // With maxima 1023 and 4095 entry 512 becomes 512 * 4096 / 1024 = 2048. The product is formed
    // in 64 bits so that large maxima do not overflow it, and the result is capped at the largest
    // value.
    for (int i = 0; i < n; ++i)
        m_pFreeTable[i] = QPoint(i, std::min(m_nValueMax, int(qint64(i) * (m_nValueMax + 1) / (m_nIndexMax + 1))));
}

void QLUTDrawWidget::clearLUT()
{
    // m_lutPoints keeps the table last received; only the editable shapes made from it go back to
    // their defaults.
    resetFoldPoints();
    if (!m_lutPoints.isEmpty())
        resetCurvePoints();
    resetFreeTable();
    rebuildAdaptive();
    update();
}

// Fold points at the quarters of the table, the curve and free table copies of it.
void QLUTDrawWidget::takeLUT()
{
    const int n = std::min<int>(m_lutPoints.size(), kTableSize);
    for (int i = 0; i < n; ++i)
        m_pFreeTable[i] = m_lutPoints.at(i);
    if (n >= YVSLUTThread::kMinEntries) {
        // For 1024 entries the fold points are taken from 0, 255, 511, 767 and 1023. A shorter
        // table than the minimum leaves the old fold points in place.
        for (int k = 0; k < 5; ++k)
            m_foldPoints[k] = m_lutPoints.at(k * (n - 1) / 4);
    }
    m_curvePoints = m_lutPoints.mid(0, n);
    // The new table can be shorter than the old one, and a selection beyond its end would be used
    // as an index later.
    if (m_nSelected >= m_curvePoints.size())
        m_nSelected = 0;
}

void QLUTDrawWidget::setLUTPoints(int nIndexMax, int nValueMax, const QVector<QPoint>& points, int nType)
{
    // The maxima and the line type are taken over even when the points are then rejected; the
    // rates and tables change only with a usable table.
    m_nIndexMax = nIndexMax;
    m_nValueMax = nValueMax;
    m_nLineType = nType;
    if (nIndexMax == 0 || nValueMax == 0 || points.size() < YVSLUTThread::kMinEntries)
        return;
    // Pixels per entry at zoom 1. Using 239 puts the largest index and value on the last of the
    // 240 pixels.
    m_fxRate = 239.0f / float(nIndexMax);
    m_fyRate = 239.0f / float(nValueMax);
    m_lutPoints = points.mid(0, kTableSize);
    takeLUT();
    rebuildAdaptive();
    update();
}

void QLUTDrawWidget::UpdateLutInfo(int nIndexMax, int nValueMax, float fxRate, float fyRate)
{
    const QVector<QPoint> points = m_pThread->points();
    // The table is checked before any member changes, so a bad update leaves the display as it
    // was.
    if (nIndexMax < 1 || nValueMax < 1 || points.size() < YVSLUTThread::kMinEntries)
        return;
    m_lutPoints = points.mid(0, kTableSize);
    m_nIndexMax = nIndexMax;
    m_nValueMax = nValueMax;
    m_fxRate = fxRate;
    m_fyRate = fyRate;
    takeLUT();
    update();
    refreshLUTIndex();
}

void QLUTDrawWidget::refreshLUTIndex()
{
    if (m_nCameraID != -1)
        emit SigRefreshLUTIndex(m_nCameraID);
}

void QLUTDrawWidget::OnFinshLoadFromCamera(bool bSuccess)
{
    refreshLUTIndex();
    if (bSuccess)
        QFunction::ShowMessageBox(this, tr("Loading from camera completed."), QString(), QString(), 5);
    else
        QFunction::ShowMessageBox(this, tr("Failed to load from camera."), QString(), QString(), 3);
}

void QLUTDrawWidget::OnFinishSetToCamera(bool bSuccess)
{
    refreshLUTIndex();
    if (bSuccess)
        QFunction::ShowMessageBox(this, tr("Applied to camera successfully."), QString(), QString(), 5);
    else
        QFunction::ShowMessageBox(this, tr("Failed to apply to camera."), QString(), QString(), 3);
    // Show what the camera holds now, whichever way the write went.
    if (m_nCameraID != -1)
        startThread(YVSLUTThread::ModeRefresh);
}

void QLUTDrawWidget::OnThreadEnd()
{
    ZYQCustomLoadingDialog::hideLoading(0);
}

QVector<QPoint> QLUTDrawWidget::expandFoldLine() const
{
    QVector<QPoint> points;
    if (m_foldPoints.size() != 5)
        return points;
    points.reserve(kTableSize);
    // The first point is added alone and each segment then starts one past its left end, so a
    // point shared by two segments appears once.
    points.append(m_foldPoints.at(0));
    for (int k = 0; k < 4; ++k) {
        const QPoint& p0 = m_foldPoints.at(k);
        const QPoint& p1 = m_foldPoints.at(k + 1);
        if (p1.x() <= p0.x())
            continue;
        // Each segment is y = s * x + c, cut to a whole number. From (0, 0) to (255, 1023) s is
        // about 4.01, so index 100 gets 401.
        const float s = float(p1.y() - p0.y()) / float(p1.x() - p0.x());
        const float c = float(p0.y()) - float(p0.x()) * s;
        for (int j = p0.x() + 1; j <= p1.x() && points.size() < kTableSize; ++j)
            points.append(QPoint(j, int(float(j) * s + c)));
    }
    return points;
}

QVector<QPoint> QLUTDrawWidget::currentPoints()
{
    switch (m_nLineType) {
    case FoldLine:
        return expandFoldLine();
    case Curve:
        // The curve is rebuilt here because a drag changes one entry only; its neighbours follow
        // in generateCurve().
        generateCurve();
        return m_curvePoints;
    case FreeLine:
        return QVector<QPoint>(m_pFreeTable, m_pFreeTable + kTableSize);
    case Adaptive:
        return m_adaptivePoints;
    default:
        return QVector<QPoint>();
    }
}

// Two quadratic halves through the first, the middle and the last point.
void QLUTDrawWidget::generateCurve()
{
    const int n = m_curvePoints.size();
    if (n < 3)
        return;
    // A selected inner entry becomes the point where the halves meet, so the bend follows the
    // user's grip. With an end point or nothing inner selected it is n / 2 - 1.
    const int m = (m_nSelected > 0 && m_nSelected < n - 1) ? m_nSelected : n / 2 - 1;
    m_nCurveMiddle = m;
    const QPoint p0 = m_curvePoints.at(0);
    const QPoint p1 = m_curvePoints.at(m);
    const QPoint p2 = m_curvePoints.at(n - 1);
    const double y0 = p0.y();
    const double y1 = p1.y();
    const double y2 = p2.y();
    QVector<QPoint> curve;
    curve.reserve(n);
    // The nested interpolation rises quickly and flattens towards the middle: with y0 = 0, y1 =
    // 2000 and t = 0.5, a is 1000 and the entry 1500.
    for (int i = 0; i <= m; ++i) {
        const double t = double(i) / double(m + 1);
        const double a = y0 + (y1 - y0) * t;
        curve.append(QPoint(i, int(a + (y1 - a) * t)));
    }
    // This half leaves the middle flat and steepens: from 2000 to 4000 at t = 0.5 it gives 2500.
    // It adds n - m - 1 entries to the m + 1 above, so the size stays n.
    for (int j = 0; j <= n - m - 2; ++j) {
        const double t = double(j) / double(n - m - 1);
        curve.append(QPoint(m + 1 + j, int(y1 + (y2 - y1) * t * t)));
    }
    // Neither half reaches t = 1, so the control points are written back exactly; without this
    // they would drift a little at each repaint.
    curve[0] = p0;
    curve[m] = p1;
    curve[n - 1] = p2;
    m_curvePoints = curve;
}

void QLUTDrawWidget::releaseModule()
{
    if (!m_hModule)
        return;
    // The module was created on the memory in m_memTab, so it is destroyed before that memory is
    // freed.
    YVPIX_ENHANCE_Destroy(m_hModule);
    m_hModule = nullptr;
    YVPIX_FreeMemTab(m_memTab, YVPIX_MEM_TAB_COUNT);
}

void QLUTDrawWidget::rebuildAdaptive()
{
    if (m_nCameraID == -1)
        return;
    QCameraTask* pTask = taskOf(m_nCameraID);
    if (!pTask)
        return;
    _YVCC_INTVALUE_EX_T stWidth{};
    _YVCC_INTVALUE_EX_T stHeight{};
    // Both sizes are read before the old module is released, so a failed read keeps the module and
    // the points as they are.
    if (!pTask->GetNodeAccess().getInteger(QStringLiteral("WidthMax"), &stWidth, nullptr, true)
        || !pTask->GetNodeAccess().getInteger(QStringLiteral("HeightMax"), &stHeight, nullptr, true))
        return;
    // From here on a failing step leaves no module or an unprocessed one, while m_adaptivePoints
    // keeps its last content. The sizes filled in by YVPIX_ENHANCE_GetMemSize() drive the
    // allocation, and Create() needs that memory.
    releaseModule();
    m_stCreate.width = int32_t(stWidth.nCurValue);
    m_stCreate.height = int32_t(stHeight.nCurValue);
    if (YVPIX_ENHANCE_GetMemSize(&m_stCreate, m_memTab) != YVPIX_OK)
        return;
    if (YVPIX_AllocMemTab(m_memTab, YVPIX_MEM_TAB_COUNT) != YVPIX_OK)
        return;
    if (YVPIX_ENHANCE_Create(&m_stCreate, m_memTab, &m_hModule) != YVPIX_OK) {
        m_hModule = nullptr;
        YVPIX_FreeMemTab(m_memTab, YVPIX_MEM_TAB_COUNT);
        return;
    }
    m_stLutOut.lut.table = m_pTable;
    if (YVPIX_ENHANCE_Process(m_hModule, YVPIX_ENHANCE_PROC_BUILD_LUT, &m_stLutIn, int32_t(sizeof(m_stLutIn)),
            &m_stLutOut, int32_t(sizeof(m_stLutOut)))
        != YVPIX_OK)
        return;
    // The size is in bytes with two to an entry, so 2048 bytes make 1024 points. The cap keeps the
    // loop within m_pTable.
    const int nEntries = std::min(m_stLutOut.lut.size, kTableBytes) / 2;
    m_adaptivePoints.resize(nEntries);
    for (int k = 0; k < nEntries; ++k)
        m_adaptivePoints[k] = QPoint(k, m_pTable[k]);
    update();
}

// ---- coordinates

QPoint QLUTDrawWidget::plotPos(const QPoint& widgetPos)
{
    // Widget position (150, 150) becomes (120, 120); the y axis is turned round so that values
    // grow upwards.
    return QPoint(widgetPos.x() - kPlotLeft, kPlotBottom - widgetPos.y());
}

bool QLUTDrawWidget::inAcceptedArea(const QPoint& plot)
{
    return plot.x() >= -kMargin && plot.x() <= kPlotSize + kMargin && plot.y() >= -kMargin
        && plot.y() <= kPlotSize + kMargin;
}

int QLUTDrawWidget::indexAt(int px) const
{
    // In a window of 0 to 1023 pixel 120 gives 511.5, cut to 511. Pixels in the margin give
    // indexes outside the window, so callers clamp or reject them.
    return int(float(m_nIMin) + float(px) * float(m_nIMax - m_nIMin) / float(kPlotSize));
}

int QLUTDrawWidget::valueAt(int py) const
{
    return int(float(m_nVMin) + float(py) * float(m_nVMax - m_nVMin) / float(kPlotSize));
}

float QLUTDrawWidget::valuesPerPixel() const
{
    return float(m_nVMax - m_nVMin) / float(kPlotSize);
}

bool QLUTDrawWidget::nearValue(int v, int w) const
{
    // A window with no height has no scale to divide by, so only equal values match.
    const float vpp = valuesPerPixel();
    if (vpp <= 0.0f)
        return v == w;
    // With 4095 values on 240 pixels one pixel is about 17 values. A difference of 160 is 9.4
    // pixels, cut to 9 and a hit; 171 is just over 10 and a miss.
    const int nPixels = int(float(v - w) / vpp);
    return nPixels >= -kHitPixels && nPixels <= kHitPixels;
}

QPoint QLUTDrawWidget::pixelOf(int i, int v) const
{
    // The result is in plot pixels with y growing upwards; paintEvent() sets up the painter to
    // match.
    return QPoint(int(float(i - m_nIMin) * m_fZoom * m_fxRate), int(float(v - m_nVMin) * m_fZoom * m_fyRate));
}

bool QLUTDrawWidget::visible(int i, int v) const
{
    return i >= m_nIMin && i <= m_nIMax && v >= m_nVMin && v <= m_nVMax;
}

// ---- mouse

bool QLUTDrawWidget::pressFoldPoint(const QPoint& plot)
{
    if (m_foldPoints.size() != 5 || plot.x() < -kMargin || plot.x() > kPlotSize + kMargin)
        return false;
    const int c = indexAt(plot.x());
    const int v = valueAt(plot.y());
    // The two end points can be grabbed only from the plot's edge or the margin beside it, and
    // they keep their index.
    if (plot.x() <= 0 && nearValue(v, m_foldPoints.at(0).y())) {
        m_nSelected = 0;
        return true;
    }
    if (plot.x() >= kPlotSize && nearValue(v, m_foldPoints.at(4).y())) {
        m_nSelected = 4;
        return true;
    }
    int k = 0;
    // Finds the segment holding c: k ends at the last point not to the right of it, and 4 means
    // that c is at or past the final point.
    while (k < 4 && c >= m_foldPoints.at(k + 1).x())
        ++k;
    if (k == 4)
        return false;
    const QPoint& pk = m_foldPoints.at(k);
    const QPoint& pk1 = m_foldPoints.at(k + 1);
    // The height of the line at c, since a press may hit anywhere on the line and not only at a
    // point. Equal x values would divide by zero and use the left value.
    const int h = pk1.x() == pk.x()
        ? pk.y()
        : int(float(pk.y()) + float(pk1.y() - pk.y()) / float(pk1.x() - pk.x()) * float(c - pk.x()));
    if (!nearValue(v, h))
        return false;
    // The halfway marks between inner points decide which one is taken. With points at 255, 511
    // and 767 they are 383 and 639, so a press at 400 takes point 2.
    const int m1 = (m_foldPoints.at(1).x() + m_foldPoints.at(2).x()) / 2;
    const int m2 = (m_foldPoints.at(2).x() + m_foldPoints.at(3).x()) / 2;
    int nPoint = 3;
    if (c <= m1)
        nPoint = 1;
    else if (c <= m2)
        nPoint = 2;
    else if (c < 0 || c >= m_nIndexMax)
        return false;
    // An inner point stays strictly between its neighbours, so no segment is ever empty.
    const int nLow = m_foldPoints.at(nPoint - 1).x() + 1;
    const int nHigh = m_foldPoints.at(nPoint + 1).x() - 1;
    if (nLow > nHigh)
        return false;
    // The point jumps along the line to the place pressed. This is where its index changes; the
    // drag that follows alters the value alone.
    m_foldPoints[nPoint] = QPoint(std::clamp(c, nLow, nHigh), std::clamp(h, 0, m_nValueMax));
    m_nSelected = nPoint;
    return true;
}

bool QLUTDrawWidget::pressCurvePoint(const QPoint& plot)
{
    const int n = m_curvePoints.size();
    if (n == 0 || plot.x() < -kMargin || plot.x() > kPlotSize + kMargin)
        return false;
    // The left and right margins select the first and last entry; in between the column pressed is
    // selected, and generateCurve() then uses it as the middle.
    int c = plot.x() <= 0 ? 0 : plot.x() >= kPlotSize ? n - 1 : indexAt(plot.x());
    c = std::clamp(c, 0, n - 1);
    if (!nearValue(valueAt(plot.y()), m_curvePoints.at(c).y()))
        return false;
    m_nSelected = c;
    return true;
}

void QLUTDrawWidget::drawFree(const QPoint& plot)
{
    if (!inAcceptedArea(plot))
        return;
    const int nIndex = indexAt(plot.x());
    if (nIndex < 0 || nIndex >= kTableSize)
        return;
    // One event sets one entry, so a fast stroke leaves the entries it skipped at their old
    // values. Clamping to the visible window keeps a stroke in the margin from writing values
    // beyond it.
    m_pFreeTable[nIndex] = QPoint(nIndex, std::clamp(valueAt(plot.y()), m_nVMin, m_nVMax));
}

void QLUTDrawWidget::moveSelected(const QPoint& plot)
{
    if (!inAcceptedArea(plot))
        return;
    // The margin reaches past the window, so the value is held within what is shown. Outside the
    // accepted area the point stays at its last value.
    const int v = std::clamp(valueAt(plot.y()), m_nVMin, m_nVMax);
    if (m_nLineType == FoldLine && m_nSelected >= 0 && m_nSelected < m_foldPoints.size())
        m_foldPoints[m_nSelected].setY(v);
    else if (m_nLineType == Curve && m_nSelected >= 0 && m_nSelected < m_curvePoints.size())
        m_curvePoints[m_nSelected].setY(v);
}

void QLUTDrawWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint plot = plotPos(event->pos());
    if (m_nLineType == FreeLine) {
        m_bDrawing = true;
        drawFree(plot);
        update();
        return;
    }
    bool bHit = false;
    if (m_nLineType == FoldLine)
        bHit = pressFoldPoint(plot);
    else if (m_nLineType == Curve)
        bHit = pressCurvePoint(plot);
    if (!bHit)
        return;
    m_bDrawing = true;
    m_bPointPressed = true;
    // A hit is possible in these two types alone, so the else side is always the curve. The copy
    // fixes the index of the dotted guide that paintEvent() draws during the drag.
    m_pressPoint = m_nLineType == FoldLine ? m_foldPoints.at(m_nSelected) : m_curvePoints.at(m_nSelected);
    update();
}

void QLUTDrawWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint plot = plotPos(event->pos());
    if ((m_nLineType == FoldLine || m_nLineType == Curve) && m_bPointPressed) {
        moveSelected(plot);
        update();
    } else if (m_nLineType == FreeLine && m_bDrawing) {
        drawFree(plot);
        update();
    }
    // Mouse tracking is on, so the read-out follows the cursor without a button held down.
    if (inAcceptedArea(plot))
        QToolTip::showText(event->globalPos(), readOut(event->pos()), this);
}

void QLUTDrawWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint plot = plotPos(event->pos());
    if (m_nLineType == FoldLine || m_nLineType == Curve) {
        if (!m_bPointPressed)
            return;
        // The final position is applied before the flags are cleared, so a release away from the
        // last move still counts.
        moveSelected(plot);
        m_bPointPressed = false;
        m_bDrawing = false;
        update();
    } else if (m_nLineType == FreeLine) {
        m_bDrawing = false;
        update();
    }
}

QString QLUTDrawWidget::readOut(const QPoint& pos) const
{
    const QPoint plot = plotPos(pos);
    // The index is rounded up here, unlike in indexAt(): pixel 120 in a window of 0 to 1023 reads
    // 512. Positions in the margin are held at the plot's edges.
    const int f = m_nIMin
        + int(std::ceil(float(std::clamp(plot.x(), 0, kPlotSize)) * float(m_nIMax - m_nIMin) / float(kPlotSize)));
    int g = 0;
    const auto at = [f](const QVector<QPoint>& table) { return f >= 0 && f < table.size() ? table.at(f).y() : 0; };
    switch (m_nLineType) {
    case FoldLine:
        if (m_bPointPressed && m_nSelected < m_foldPoints.size()) {
            return QStringLiteral("%1,%2").arg(m_foldPoints.at(m_nSelected).x()).arg(m_foldPoints.at(m_nSelected).y());
        }
        for (int k = 0; k + 1 < m_foldPoints.size(); ++k) {
            const QPoint& p0 = m_foldPoints.at(k);
            const QPoint& p1 = m_foldPoints.at(k + 1);
            // Segments without width are passed over, which keeps the division below from dividing
            // by zero. When no segment matches, the value shown is 0.
            if (p0.x() <= f && f <= p1.x() && p1.x() > p0.x()) {
                g = int(float(f - p0.x()) * float(p1.y() - p0.y()) / float(p1.x() - p0.x()) + float(p0.y()));
                break;
            }
        }
        break;
    case Curve:
        if (m_bPointPressed && m_nSelected < m_curvePoints.size()) {
            return QStringLiteral("%1,%2").arg(m_curvePoints.at(m_nSelected).x()).arg(
                m_curvePoints.at(m_nSelected).y());
        }
        g = at(m_curvePoints);
        break;
    case FreeLine:
        g = freePoint(f).y();
        break;
    case Adaptive:
        g = at(m_adaptivePoints);
        break;
    default:
        break;
    }
    return QStringLiteral("%1,%2").arg(f).arg(g);
}

// Zoom about the cursor, keeping the window inside the table.
void QLUTDrawWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint plot = plotPos(event->position().toPoint());
    // The cursor's place as a fraction of the table, taken with the old window; it has to be
    // computed before the zoom step changes.
    const float rI = (float(m_nIMin) + float(plot.x()) * float(m_nIMax - m_nIMin) / float(kPlotSize)) / 1024.0f;
    const float rV = (float(m_nVMin) + float(plot.y()) * float(m_nVMax - m_nVMin) / float(kPlotSize)) / 4096.0f;
    if (event->angleDelta().y() > 0) {
        if (m_nZoomStep >= kZoomSteps - 1)
            return;
        ++m_nZoomStep;
    } else {
        if (m_nZoomStep <= 0)
            return;
        --m_nZoomStep;
    }
    event->accept();
    m_fZoom = m_zoomFactors[m_nZoomStep];
    const int I = m_nIndexMax;
    const int V = m_nValueMax;
    // Puts the entry under the cursor back under it at the new zoom. From 0 to 1023 with the
    // cursor at pixel 120 and zoom 1.05 the start is 511.0 - 487.1, cut to 23, and the end is
    // 974.3 + 23, cut to 997.
    m_nIMin = int(float(I) * rI - float(I * plot.x()) / (m_fZoom * float(kPlotSize)));
    m_nIMax = int(float(I) / m_fZoom + float(m_nIMin));
    m_nVMin = int(float(V) * rV - float(V * plot.y()) / (m_fZoom * float(kPlotSize)));
    m_nVMax = int(float(V) / m_fZoom + float(m_nVMin));
    // Shifts a window that sticks out instead of cutting it, so its width and thus the zoom
    // survive: -5 to 900 becomes 0 to 905. The last line stops rounding from pushing the start
    // below 0.
    const auto keepInside = [](int& nMin, int& nMax, int nTop) {
        if (nMin < 0) {
            nMax -= nMin;
            nMin = 0;
        }
        if (nMax > nTop) {
            nMin -= nMax - nTop;
            nMax = nTop;
        }
        nMin = std::max(nMin, 0);
    };
    keepInside(m_nIMin, m_nIMax, I);
    keepInside(m_nVMin, m_nVMax, V);
    update();
}

// ---- painting

void QLUTDrawWidget::paintLabels(QPainter& painter)
{
    painter.fillRect(QRect(kPlotLeft, kPlotLeft, kPlotSize, kPlotSize), QColor(0x42, 0x43, 0x47));
    QFont font(ZYQCustom::globalFontFamily());
    font.setPointSize(9);
    painter.setFont(font);
    // Lighter than the plot, so the numbers read on the page.
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawText(QPoint(0, 270), QString::number(m_nVMin));
    painter.drawText(QPoint(30, 280), QString::number(m_nIMin));
    painter.drawText(QPoint(260, 280), QString::number(m_nIMax));
    // The middle label of a window from 0 to 1023 is 1024 / 2 - 1 = 511, the same middle that the
    // reset shapes use.
    painter.drawText(QPoint(140, 280), QString::number((m_nIMin + m_nIMax + 1) / 2 - 1));
    painter.drawText(QPoint(0, 35), QString::number(m_nVMax));
    painter.drawText(QPoint(0, 155), QString::number((m_nVMin + m_nVMax + 1) / 2 - 1));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor(0xAF, 0xB0, 0xB3));
    painter.drawText(QPoint(260, 290), tr("Index"));
    painter.drawText(QPoint(0, 50), tr("Value"));
    painter.setPen(QColor(0x26, 0x28, 0x29));
    for (int k = 0; k <= 4; ++k) {
        // The grid lines stand at 0, 60, 120, 180 and 239; the last is pulled in by one to stay on
        // the filled square.
        const int d = std::min(k * kPlotSize / 4, kPlotSize - 1);
        painter.drawLine(kPlotLeft + d, kPlotLeft, kPlotLeft + d, kPlotBottom - 1);
        painter.drawLine(kPlotLeft, kPlotLeft + d, kPlotLeft + kPlotSize - 1, kPlotLeft + d);
    }
}

// Each segment clipped to the visible window, then the visible fold points.
void QLUTDrawWidget::paintFoldLine(QPainter& painter)
{
    for (int k = 0; k + 1 < m_foldPoints.size(); ++k) {
        double x0 = m_foldPoints.at(k).x();
        double y0 = m_foldPoints.at(k).y();
        double x1 = m_foldPoints.at(k + 1).x();
        double y1 = m_foldPoints.at(k + 1).y();
        double t0 = 0.0;
        double t1 = 1.0;
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        // Each pair p, q describes one side of the window, in the order left, right, bottom, top.
        // The segment runs from t = 0 to 1, and t0 and t1 close in on the visible part.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - m_nIMin, m_nIMax - x0, y0 - m_nVMin, m_nVMax - y0};
        bool bVisible = true;
        for (int e = 0; e < 4 && bVisible; ++e) {
            if (p[e] == 0.0) {
                // The segment is parallel to this side, so it is either wholly on the inner side
                // or not visible at all.
                bVisible = q[e] >= 0.0;
                continue;
            }
            // A negative p means the line enters across this side, a positive one that it leaves.
            // A segment from 0 to 255 in a window starting at 51 gives -51 / -255, so t0 becomes
            // 0.2.
            const double r = q[e] / p[e];
            if (p[e] < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            bVisible = t0 <= t1;
        }
        if (!bVisible)
            continue;
        const QPoint a = pixelOf(int(x0 + t0 * dx), int(y0 + t0 * dy));
        const QPoint b = pixelOf(int(x0 + t1 * dx), int(y0 + t1 * dy));
        painter.drawLine(a, b);
    }
    painter.setPen(QPen(kCurveColour, 6));
    for (const QPoint& point : m_foldPoints) {
        if (visible(point.x(), point.y()))
            painter.drawPoint(pixelOf(point.x(), point.y()));
    }
}

// One segment per plot column.
void QLUTDrawWidget::paintColumns(QPainter& painter, const QVector<QPoint>& table)
{
    const int n = table.size();
    for (int i = 1; i < kPlotSize; ++i) {
        // The entries for two neighbouring columns: in a window of 0 to 1023 column 120 joins
        // entries 507 and 511. Entries between them are not drawn until the user zooms in.
        const int a = m_nIMin + int(float(i - 1) * float(m_nIMax - m_nIMin) / float(kPlotSize));
        const int b = m_nIMin + int(float(i) * float(m_nIMax - m_nIMin) / float(kPlotSize));
        if (a < 0 || b >= n)
            continue;
        const QPoint& pa = table.at(a);
        const QPoint& pb = table.at(b);
        if (!visible(pa.x(), pa.y()) || !visible(pb.x(), pb.y()))
            continue;
        const QPoint ca = pixelOf(pa.x(), pa.y());
        const QPoint cb = pixelOf(pb.x(), pb.y());
        // Curves are always joined. In other tables a jump of more than one pixel is left as a
        // dot, so that abrupt changes do not turn into tall strokes.
        if (m_nLineType == Curve || std::abs(ca.y() - cb.y()) <= 1)
            painter.drawLine(ca, cb);
        else
            painter.drawPoint(ca);
    }
}

void QLUTDrawWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLabels(painter);
    // Without positive rates pixelOf() has no usable scale, so only the labels and the grid are
    // painted.
    if (m_fxRate <= 0.0f || m_fyRate <= 0.0f)
        return;
    // The clip is set in widget coordinates and so has to come before the translation and the
    // flip.
    painter.setClipRect(QRect(kPlotLeft - kMargin, kPlotLeft - kMargin, kPlotSize + 2 * kMargin, kPlotSize + 2 * kMargin));
    painter.translate(kPlotLeft, kPlotBottom);
    // The flip makes y grow upwards as in pixelOf(). Text would come out mirrored, which is why
    // the labels are painted beforehand.
    painter.scale(1.0, -1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kCurveColour, 2));
    switch (m_nLineType) {
    case FoldLine:
        paintFoldLine(painter);
        break;
    case Curve: {
        // Painting rewrites m_curvePoints: this is the step that bends the whole curve to the one
        // entry moved by a drag.
        generateCurve();
        paintColumns(painter, m_curvePoints);
        painter.setPen(QPen(kCurveColour, 6));
        const int n = m_curvePoints.size();
        if (n >= 3) {
            for (int k : {0, m_nCurveMiddle, n - 1}) {
                const QPoint& point = m_curvePoints.at(k);
                if (visible(point.x(), point.y()))
                    painter.drawPoint(pixelOf(point.x(), point.y()));
            }
        }
        break;
    }
    case FreeLine:
        paintColumns(painter, QVector<QPoint>(m_pFreeTable, m_pFreeTable + kTableSize));
        break;
    case Adaptive:
        paintColumns(painter, m_adaptivePoints);
        break;
    default:
        break;
    }
    if (m_bPointPressed) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(kCurveColour, 1, Qt::DotLine));
        // The guide marks the index held and spans the full height of the window, independent of
        // the value being dragged.
        const int x = pixelOf(m_pressPoint.x(), m_nVMin).x();
        painter.drawLine(QPoint(x, 0), QPoint(x, pixelOf(m_pressPoint.x(), m_nVMax).y()));
    }
}

void QLUTDrawWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}
