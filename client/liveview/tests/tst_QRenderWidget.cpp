// A render view of the virtual camera as the central window drives it: the
// image area shows new frames while grabbing, "NO VIDEO" before the first one.
#include "LiveViewFixture.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "YVSInterface.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const int kCamera = 3;

// True when the picture holds more than one colour.
bool showsPicture(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

class tst_QRenderWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TQLV_ROOT", m_root.path().toLocal8Bit());
        QVERIFY(QFunction::GetInstance());
    }
    void cleanup() { LiveViewFixture::closeCamera(kCamera); }

    void grabbingViewPaintsNewFrames();
};

void tst_QRenderWidget::grabbingViewPaintsNewFrames()
{
    QCameraTask* pTask = LiveViewFixture::openVirtualCamera(kCamera);
    QVERIFY(pTask);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(kCamera);
    QVERIFY(pView && pView->GetCameraID() == kCamera);
    pView->resize(640, 480);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    pView->AttachCamera();
    pView->OnDispalyRateChanged(QLocalCfg::GetInstance()->GetDisplayRate());

    // Before the first frame the preview shows the no-video picture over its fill.
    const QImage idle = pView->GetPreviewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QColor(idle.pixel(2, 2)), QColor(QStringLiteral("#262626")));
    QVERIFY(showsPicture(idle));

    QCOMPARE(pTask->StartGrabbing(), 0);
    pView->OnStartGrabbing();
    QTRY_VERIFY(LiveViewFixture::paintCount(pView) > 2);
    QTRY_VERIFY(pView->GetDisplayWidget()->isVisible());
    const QImage first = LiveViewFixture::imageArea(pView);
    QVERIFY(showsPicture(first));
    QTRY_VERIFY(LiveViewFixture::imageArea(pView) != first);

    QCOMPARE(pTask->StopGrabbing(), 0);
    pView->OnStopGrabbing();
}

QTEST_MAIN(tst_QRenderWidget)
#include "tst_QRenderWidget.moc"
