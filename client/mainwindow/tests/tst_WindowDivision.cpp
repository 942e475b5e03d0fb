// The window-division command of a real main window: the pop-up's choice becomes the
// stored and current layout, the render area applies it, and the custom-division
// editor's changes to the current division are applied after it closes.
#include "NetnsProcess.h"
#include "CommonInterface.h"
#include "IYVSListen.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QYvsCentralWindow.h"
#include "QYvsMainWindow.h"
#include "TestRoot.h"
#include "YVSCustomRenderLayout.h"
#include "YVSListenManager.h"
#include "YVSMultiFrameSelectWidget.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;

// Counts layout notifications during its own lifetime: it registers on construction and
// unregisters on destruction. Where a test creates it decides which changes are counted.
class LayoutCodes : public IYVSListen
{
public:
    LayoutCodes() { YVSListenManager::instance()->addListen(this, 0); }
    ~LayoutCodes() override { YVSListenManager::instance()->removeListen(this); }
    void onLayoutChanged() override { ++count; }
    int count = 0;
};

// The division the editor leaves: a 3 x 3 with its top-left 2 x 2 merged.
QString mergedNine()
{
    // Corners are inclusive, so the first ceil covers the squares from (0, 0) to (1, 1). The loop
    // adds the squares outside it: 9 - 4 = 5, which makes 6 ceils in all.
    QList<CeilIndex> ceils{CeilIndex(0, 0, 1, 1)};
    for (const CeilIndex& square : ZYQCustomMultiSquare::toCeilIndexs(3, 3))
        if (!ceils.first().contains(square))
            ceils.append(square);
    return ZYQCustomMultiSquare::toCeilInfos(ceils);
}

} // namespace

// Runs the window-division command on one real main window that all tests share. init() restores
// two saved divisions and the one-window layout before each test. choose() then plays the user in
// the pop-up and the editor, and the results are read from the current layout, the stored
// configuration and the render area, with LayoutCodes counting the notifications.
class tst_WindowDivision : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Declared after m_root, so it would also be destroyed before it if cleanupTestCase() had not
    // released it already.
    std::unique_ptr<QYvsMainWindow> m_window;

    QYvsCentralWindow* central() const { return m_window->centralWindow(); }
    YVSMultiRenderWidget* area() const { return central()->renderArea(); }

    // Runs command 57 and clicks the pop-up's button; the editor, when it opens, gets the function.
    void choose(int nButton, const std::function<void(YVSCustomRenderLayout*)>& editorWork = {})
    {
        // Both dialogs ask this handler for their answer, and the widget's type tells them apart.
        // With button 3 it is asked twice within one command: first for the pop-up, then for the
        // editor.
        ZYQCustom::Test::setHandler([nButton, editorWork](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pSelector = qobject_cast<YVSMultiFrameSelectWidget*>(request.widget.data())) {
                // A negative number dismisses the pop-up without a click.
                if (nButton < 0)
                    return 0;
                QTest::mouseClick(pSelector->button(nButton), Qt::LeftButton);
                return 1;
            }
            if (auto* pEditor = qobject_cast<YVSCustomRenderLayout*>(request.widget.data())) {
                if (editorWork)
                    editorWork(pEditor);
                // The editor gets the same answer whatever was done in it, so its effect comes
                // from the buttons that editorWork clicked.
                return 0;
            }
            return QVariant();
        });
        central()->OnToolBarBtnClicked(57, -1);
        // The handler serves this one command only; a later dialog is not answered by it.
        ZYQCustom::Test::clearHandler();
    }
    static void storeLayouts(const CustomLayoutList& layouts) { QLocalCfg::GetInstance()->SetCustomLayouts(layouts); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QFunction::GetInstance());
        m_window = std::make_unique<QYvsMainWindow>();
        QVERIFY(m_window->InitWindow());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanupTestCase() { m_window.reset(); }
    void init()
    {
        // Two saved divisions in this order, which the pop-up offers as buttons 4 and 5. "Wide"
        // has three ceils: one over two squares and two single ones.
        storeLayouts({{QStringLiteral("Mine"), mergedNine()},
            {QStringLiteral("Wide"), QStringLiteral("2x2:0-0-0-1 1-0-1-0 1-1-1-1")}});
        COMMONINTERFACE::SetRenderLayout(RenderLayout::OneWindow, QString());
        // Brings the render area back to one window after the layout was set directly. No
        // LayoutCodes exists yet, so the tests do not count this notification.
        YVSListenManager::instance()->notifyLayoutChanged();
    }

    void builtInChoices_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("state");
        // Each row gives the button to click, then the expected layout value, row count and view
        // state. The last row picks the layout that init() has already set and so covers the
        // choice that changes nothing.
        QTest::newRow("4-Window") << 1 << 1 << 2 << 2;
        QTest::newRow("9-Window") << 2 << 2 << 3 << 2;
        QTest::newRow("1-Window again") << 0 << 0 << 1 << 0;
    }
    void builtInChoices()
    {
        QFETCH(int, button);
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(int, state);
        LayoutCodes codes;
        choose(button);
        // The filler text makes the later isEmpty() check meaningful: the call has to overwrite it
        // with an empty name. strStored works the same way.
        QString strName = QStringLiteral("x");
        QCOMPARE(COMMONINTERFACE::GetRenderLayout(strName), static_cast<RenderLayout>(type));
        QVERIFY(strName.isEmpty());
        int nStored = -1;
        QString strStored = QStringLiteral("x");
        QLocalCfg::GetInstance()->GetFrameShowFlag(nStored, strStored);
        QCOMPARE(nStored, type);
        QVERIFY(strStored.isEmpty());
        QCOMPARE(area()->rowCount(), rows);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), static_cast<RenderViewState>(state));
        // The one-window layout was current already: no layout change is sent for it.
        QCOMPARE(codes.count, type == 0 ? 0 : 1);
        // Choosing the current layout again sends nothing, and dismissing the pop-up afterwards
        // leaves the layout as it is.
        choose(button);
        QCOMPARE(codes.count, type == 0 ? 0 : 1);
        choose(-1);
        QCOMPARE(COMMONINTERFACE::GetRenderLayoutType(), static_cast<RenderLayout>(type));
    }

    void savedDivisionIsAppliedByName()
    {
        LayoutCodes codes;
        choose(4); // the first saved division
        QString strName;
        QCOMPARE(COMMONINTERFACE::GetRenderLayout(strName), RenderLayout::Custom);
        QCOMPARE(strName, QStringLiteral("Mine"));
        QCOMPARE(area()->currentCeilInfo(), mergedNine());
        // Six ceils: the merged one and the five squares left of nine.
        QCOMPARE(area()->ceilIndexs().size(), 6);
        QCOMPARE(codes.count, 1);
        choose(5);
        QCOMPARE(area()->currentCeilInfo(), QStringLiteral("2x2:0-0-0-1 1-0-1-0 1-1-1-1"));
        QCOMPARE(codes.count, 2);
    }

    void editorChangesTheCurrentDivision()
    {
        // Chosen before the counter exists, so the change to "Mine" is not part of the counts
        // below.
        choose(4);
        LayoutCodes codes;
        // Saving the pages unchanged changes nothing on screen.
        choose(3, [](YVSCustomRenderLayout* pEditor) { pEditor->cButton(0)->click(); });
        QCOMPARE(codes.count, 0);
        QCOMPARE(area()->currentCeilInfo(), mergedNine());

        // The current page gets a new grid size: the area takes it after the editor closes.
        choose(3, [](YVSCustomRenderLayout* pEditor) {
            // Entry 0 gives a plain 2 x 2 grid, which also drops the merged ceil.
            pEditor->layoutComboBox()->setCurrentIndex(0);
            pEditor->cButton(0)->click();
        });
        QCOMPARE(codes.count, 1);
        QCOMPARE(area()->ceilIndexs(), ZYQCustomMultiSquare::toCeilIndexs(2, 2));
        // The division keeps its name while its content changes, so the area has to match what is
        // now stored under "Mine".
        QCOMPARE(area()->currentCeilInfo(), QLocalCfg::GetInstance()->GetCustomLayoutInfo(QStringLiteral("Mine")));

        // Closing without saving keeps everything.
        choose(3, [](YVSCustomRenderLayout* pEditor) { pEditor->deletePageButton()->click(); });
        QCOMPARE(codes.count, 1);
        QCOMPARE(COMMONINTERFACE::GetRenderLayoutType(), RenderLayout::Custom);

        // Deleting the current division falls back to one window.
        choose(3, [](YVSCustomRenderLayout* pEditor) {
            // The same deletion followed by saving. The editor opens on the current division, so
            // it is "Mine" that goes and "Wide" that remains.
            pEditor->deletePageButton()->click();
            pEditor->cButton(0)->click();
        });
        QCOMPARE(codes.count, 2);
        QString strName = QStringLiteral("x");
        QCOMPARE(COMMONINTERFACE::GetRenderLayout(strName), RenderLayout::OneWindow);
        QVERIFY(strName.isEmpty());
        QCOMPARE(area()->rowCount(), 1);
        QCOMPARE(COMMONINTERFACE::GetRenderViewState(), RenderViewState::OneWindow);
        QCOMPARE(QLocalCfg::GetInstance()->GetCustomLayouts().size(), 1);
    }
};

NETNS_TEST_MAIN(tst_WindowDivision)
#include "tst_WindowDivision.moc"
