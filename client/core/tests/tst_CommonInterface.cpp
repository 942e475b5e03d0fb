// The client-wide state: defaults, the camera item types and the forwarders to
// the statistics windows.
#include "CommonInterface.h"
#include "FreshProcess.h"
#include "IYVSCameraTable.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"

#include <QTest>

namespace {

// A statistics window as the forwarders see it.
class TableWindow : public QWidget, public IYVSCameraTable
{
public:
    // Each override writes its arguments down as one line of text, so a test can compare which
    // calls arrived, with what values and in what order.
    void addCamera(long id) override { m_calls << QStringLiteral("add %1").arg(id); }
    void removeCamera(long id) override { m_calls << QStringLiteral("remove %1").arg(id); }
    int setCellText(long id, int column, const QString& text) override
    {
        m_calls << QStringLiteral("cell %1 %2 %3").arg(id).arg(column).arg(text);
        // Camera 1 succeeds and any other id fails, which lets a test see that the window's own
        // result comes back through the forwarder.
        return id == 1 ? 0 : -1;
    }
    void setBandwidth(long id, int value, int minimum, int maximum) override
    {
        m_calls << QStringLiteral("bandwidth %1 %2 %3 %4").arg(id).arg(value).arg(minimum).arg(maximum);
    }
    QStringList m_calls;
};

} // namespace

// The tests share one process-wide state, and Qt Test runs the slots in the order declared here.
// forwardersWithoutWindows() needs that order: it expects that no bandwidth window has been set
// before it.
class tst_CommonInterface : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void itemTypeOfACamera_data();
    void itemTypeOfACamera();
    void forwardersWithoutWindows();
    void forwardersReachTheirWindowUntilItIsGone();
};

void tst_CommonInterface::startsEmpty()
{
    // What a process starts with: checked in a fresh process of its own, whatever ran here before.
    if (!FreshProcess::inside("TST_COMMONINTERFACE_FRESH")) {
        // The parent process only judges the child's run and shows its output on failure; the
        // checks below are for the process in which inside() is true.
        QByteArray output;
        QVERIFY2(FreshProcess::run("startsEmpty", "TST_COMMONINTERFACE_FRESH", "1", &output), output.constData());
        return;
    }
    QCOMPARE(COMMONINTERFACE::GetCurrentCameraId(), -1);
    QVERIFY(!COMMONINTERFACE::GetMainWindow());
    QVERIFY(!COMMONINTERFACE::GetDevListWidget());
    // Starts non-empty so that the isEmpty() check proves the getter overwrote it.
    QString name = QStringLiteral("x");
    QCOMPARE(COMMONINTERFACE::GetRenderLayout(name), RenderLayout::OneWindow);
    QVERIFY(name.isEmpty());
    COMMONINTERFACE::SetRenderLayout(RenderLayout::Custom, QStringLiteral("Mine"));
    QCOMPARE(COMMONINTERFACE::GetRenderLayout(name), RenderLayout::Custom);
    QCOMPARE(name, QStringLiteral("Mine"));

    // A deleted window reads as null.
    auto* pWindow = new QWidget;
    COMMONINTERFACE::SetMainWindow(pWindow);
    QCOMPARE(COMMONINTERFACE::GetMainWindow(), pWindow);
    delete pWindow;
    QVERIFY(!COMMONINTERFACE::GetMainWindow());
}

void tst_CommonInterface::itemTypeOfACamera_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("layer"); // 0: not registered
    QTest::addColumn<int>("type");
    // Id -1 gives 3, while an id that is merely unregistered gives 8, the same as a GigE camera.
    QTest::newRow("no camera") << -1 << 0 << 3;
    QTest::newRow("not registered") << 5 << 0 << 8;
    QTest::newRow("GigE Vision") << 5 << int(YV_GIGE_DEVICE) << 8;
    QTest::newRow("USB3 Vision") << 5 << int(YV_USB_DEVICE) << 9;
    QTest::newRow("Camera Link") << 5 << int(YV_CAMERALINK_DEVICE) << 10;
    QTest::newRow("GenTL") << 5 << int(YV_GENTL_DEVICE) << 11;
}

void tst_CommonInterface::itemTypeOfACamera()
{
    QFETCH(int, id);
    QFETCH(int, layer);
    QFETCH(int, type);
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    // Layer 0 skips the registration, so those rows ask about an id the registry does not hold.
    if (layer) {
        StructDeviceInfo st;
        st.setTransportLayer(layer);
        pRegistry->AddCameraTask(id)->SetDeviceInfo(id, st);
    }
    QCOMPARE(COMMONINTERFACE::GetCameraItemType(id), type);
    // Most rows use id 5, so it has to leave the registry before the next row registers it with
    // another layer.
    pRegistry->RemoveCameraTask(id);
}

void tst_CommonInterface::forwardersWithoutWindows()
{
    // With no window to reach, the forwarder returns the camera id it was given, here 7.
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetValue(7, 100, 0, 1000), 7);
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetCellText(7, 2, QStringLiteral("x")), 7);
    // A window that is no camera table is not reached either.
    QWidget plain;
    COMMONINTERFACE::SetBandwidthWidget(&plain);
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetValue(7, 100, 0, 1000), 7);
    // The plain widget lives on the stack and is gone after this function, so it is taken out
    // first.
    COMMONINTERFACE::SetBandwidthWidget(nullptr);
}

void tst_CommonInterface::forwardersReachTheirWindowUntilItIsGone()
{
    // On the heap because it is deleted halfway through, while still set; the other two windows
    // last until the end.
    auto* pBandwidth = new TableWindow;
    TableWindow status;
    TableWindow embedded;
    COMMONINTERFACE::SetBandwidthWidget(pBandwidth);
    COMMONINTERFACE::SetCollectionWidget(&status);
    COMMONINTERFACE::SetImgInfoWidget(&embedded);

    COMMONINTERFACE::BandwidthWidgetAddCamera(1);
    // 0 tells that the window was reached, as setBandwidth() itself returns nothing.
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetValue(1, 500, 10, 900), 0);
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetCellText(1, 3, QStringLiteral("a")), 0);
    // The -1 comes from the window, not from the forwarder, which would have returned 2 without
    // one. The call is recorded all the same.
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetCellText(2, 3, QStringLiteral("a")), -1);
    COMMONINTERFACE::BandwidthWidgetRemoveCamera(1);
    COMMONINTERFACE::CollectionWidgetAddCamera(1);
    COMMONINTERFACE::CollectionWidgetSetCellText(1, 4, QStringLiteral("25 fps"));
    COMMONINTERFACE::ImgInfoWidgetAddCamera(1);
    COMMONINTERFACE::ImgInfoWidgetRemoveCamera(1);
    QCOMPARE(
        pBandwidth->m_calls, (QStringList{"add 1", "bandwidth 1 500 10 900", "cell 1 3 a", "cell 2 3 a", "remove 1"}));
    QCOMPARE(status.m_calls, (QStringList{"add 1", "cell 1 4 25 fps"}));
    QCOMPARE(embedded.m_calls, (QStringList{"add 1", "remove 1"}));

    // The bandwidth window is never reset: once deleted it is simply not reached.
    delete pBandwidth;
    // Back to the answer for a missing window: the id, 4.
    QCOMPARE(COMMONINTERFACE::BandwidthWidgetSetValue(4, 1, 0, 2), 4);
    COMMONINTERFACE::ResetCollectionWidget();
    COMMONINTERFACE::CollectionWidgetAddCamera(2);
    // Still the two calls from before the reset; the add for camera 2 did not arrive.
    QCOMPARE(status.m_calls.size(), 2);
    // Done before the embedded window goes out of scope.
    COMMONINTERFACE::ResetImgInfoWidget();
}

QTEST_MAIN(tst_CommonInterface)
#include "tst_CommonInterface.moc"
