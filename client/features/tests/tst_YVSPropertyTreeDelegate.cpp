// The property delegate inside a real view: which editor each row gets, how values
// load, and which commits reach the panel.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "TestFeaturePanel.h"

#include "CTreeCustomDrawItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "QLocalCfg.h"
#include "QPropertyLineEdit.h"
#include "TestRoot.h"
#include "YVSCCMWidget.h"
#include "YVSFeatureDrawWidget.h"
#include "YVSPropertySpinBox.h"
#include "YVSPropertyTreeDelegate.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomPushButton.h"

#include <QTest>
#include <QSignalSpy>

namespace {

// A hand-built tree in a panel of kind 0 shown for camera 7, with one editor per row.
struct Fixture {
    // The view gets its root while the category is still empty, which is why open() hands the root
    // to the model again once the rows exist.
    Fixture()
        : panel(0)
    {
        view()->setRootItem(7, &root);
    }
    // Members are destroyed in reverse order, so root dies before panel. Taking it out of the view
    // first keeps the view from holding a pointer to a dead item.
    ~Fixture() { view()->setRootItem(-1, nullptr); }

    YVSFeatureTreeView* view() { return panel.treeView(); }
    // Adds a writable row below the category. The type is set before the value is used, because
    // the class of the value object depends on it; a case can then fill in limits and values
    // before it calls open().
    YVSPropertyTreeItem* add(const QString& strType, const QString& strName)
    {
        auto* pItem = new YVSPropertyTreeItem(&category, 0);
        pItem->setType(strType);
        pItem->value()->setName(strName);
        pItem->setReadOnly(false);
        pItem->addNotify(view());
        return pItem;
    }
    // Editors are created and loaded here, so what a case sets on a row afterwards reaches its
    // editor no sooner than the next load.
    void open()
    {
        view()->propertyModel()->setRootItem(&root);
        view()->openEditors(&root, false);
    }
    // Gives null for a cell without an editor, which several cases test for. Column 1 is the value
    // column; the watermark row has its check box in column 0.
    QWidget* editor(YVSPropertyTreeItem* pItem, int nColumn = 1)
    {
        return view()->indexWidget(view()->propertyModel()->indexForItem(pItem, nColumn));
    }

    TestFeaturePanel panel;
    YVSPropertyTreeItem root;
    // Declared after root because members are initialised in that order and this item takes root
    // as its parent.
    YVSPropertyTreeItem& category = *new YVSPropertyTreeItem(&root, 0);
};

// The cast is not checked, so this may be used just on rows added with an integer type.
CTreeIntergerItemValue* intOf(YVSPropertyTreeItem* pItem)
{
    return static_cast<CTreeIntergerItemValue*>(pItem->value());
}

} // namespace

// Each case builds its own panel and tree, so the language setting is the one thing here that
// carries over from case to case.
class tst_YVSPropertyTreeDelegate : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QLocalCfg::GetInstance());
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    // lineEditKind is compared for line edits alone, and -1 fills the column for the rest. An
    // empty editorClass marks a row that must have no editor at all.
    void editorByTypeAndRepresentation_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("representation");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<int>("lineEditKind");

        QTest::newRow("boolean") << "Boolean"
                                 << "ReverseX"
                                 << ""
                                 << "ZYQCustomCheckBox" << -1;
        QTest::newRow("command") << "Command"
                                 << "AcquisitionStart"
                                 << ""
                                 << "ZYQCustomPushButton" << -1;
        QTest::newRow("plain integer") << "Integer"
                                       << "Width"
                                       << ""
                                       << "YVSPropertySpinBox" << -1;
        QTest::newRow("linear integer") << "IntReg"
                                        << "Width"
                                        << "Linear"
                                        << "YVSPropertySpinBox" << -1;
        // The representation decides between a spin box and a line edit for the same integer type,
        // and then picks the kind of line edit.
        QTest::newRow("pure number") << "Integer"
                                     << "Width"
                                     << "PureNumber"
                                     << "QPropertyLineEdit" << 2;
        QTest::newRow("hex number") << "Integer"
                                    << "Reg"
                                    << "HexNumber"
                                    << "QPropertyLineEdit" << 3;
        // Type and representation equal those of the row above; the name alone turns kind 3 into
        // kind 4.
        QTest::newRow("address") << "Integer"
                                 << "GevSCDA"
                                 << "HexNumber"
                                 << "QPropertyLineEdit" << 4;
        QTest::newRow("enumeration") << "Enumeration"
                                     << "PixelFormat"
                                     << ""
                                     << "ZYQCustomComboBox" << -1;
        QTest::newRow("float") << "Float"
                               << "Gain"
                               << ""
                               << "QPropertyLineEdit" << 1;
        QTest::newRow("string") << "StringReg"
                                << "DeviceUserID"
                                << ""
                                << "QPropertyLineEdit" << 0;
        QTest::newRow("draw") << "CustomTagNameDraw"
                              << "Custom_ROIDraw"
                              << ""
                              << "YVSFeatureDrawWidget" << -1;
        QTest::newRow("colour matrix") << "CustomTagNameCCM"
                                       << "Custom_CCM"
                                       << ""
                                       << "YVSCCMWidget" << -1;
        QTest::newRow("category") << "Category"
                                  << "Root"
                                  << ""
                                  << "" << -1;
    }
    void editorByTypeAndRepresentation()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, representation);
        QFETCH(QString, editorClass);
        QFETCH(int, lineEditKind);

        Fixture f;
        YVSPropertyTreeItem* pItem = f.add(type, name);
        // The dynamic cast succeeds for the integer rows and skips the others. The representation
        // must be in place before open(), since the editor is chosen there.
        if (auto* p = dynamic_cast<CTreeIntergerItemValue*>(pItem->value())) {
            p->m_strRepresentation = representation;
            p->m_nMinValue = 0;
            p->m_nMaxValue = 1000;
            p->m_nIncValue = 1;
            p->m_nValue = 10;
        }
        f.open();
        QWidget* pEditor = f.editor(pItem);
        if (editorClass.isEmpty()) {
            QVERIFY(!pEditor);
            return;
        }
        QVERIFY(pEditor);
        QCOMPARE(QString(pEditor->metaObject()->className()), editorClass);
        if (auto* pLine = qobject_cast<QPropertyLineEdit*>(pEditor))
            QCOMPARE(pLine->editType(), lineEditKind);
        // The colour matrix editor stands apart: it has a height of its own and is not given the
        // row's name.
        if (type == "CustomTagNameCCM") {
            QCOMPARE(pEditor->height(), 122);
            QVERIFY(qobject_cast<YVSCCMWidget*>(pEditor));
            QVERIFY(pEditor->objectName().isEmpty());
        } else {
            QCOMPARE(pEditor->objectName(), name);
            // Loading enabled the writable row.
            QVERIFY(pEditor->isEnabled());
            // Loading stores a text of the row's state, which later tells whether the editor is
            // out of date. The argument is the read-only flag, false for this writable row.
            QCOMPARE(pItem->value()->m_strDebugSnapshot, pItem->value()->debugText(false));
        }
    }

    // The draw row of the table above does get an editor; drawing kind 2 is what leaves this one
    // without.
    void rowsWithoutEditors()
    {
        Fixture f;
        YVSPropertyTreeItem* pDraw = f.add("CustomTagNameDraw", "Custom_AOIDraw");
        static_cast<CTreeCustomDrawItemValue*>(pDraw->value())->m_nDrawKind = 2;
        YVSPropertyTreeItem* pMark = f.add("CustomTagNameWatermark", "Custom_Mark");
        auto* pMarkValue = static_cast<CTreeCustomWaterMarkItemValue*>(pMark->value());
        pMarkValue->m_strText0 = "Time";
        // 2 is the value of Qt::Checked, so the box must come up ticked.
        pMarkValue->m_nCheckState0 = 2;
        f.open();
        QVERIFY(!f.editor(pDraw));
        QVERIFY(!f.editor(pMark, 1));
        auto* pBox = qobject_cast<ZYQCustomCheckBox*>(f.editor(pMark, 0));
        QVERIFY(pBox);
        QCOMPARE(pBox->text(), QString("Time"));
        QVERIFY(pBox->isChecked());
    }

    // Follows one value from the spin box to the panel, then checks the two ways that must not
    // write: the view's standard commit and a read-only row.
    void spinBoxCommitsTheSnappedValue()
    {
        // The arguments are value, minimum, maximum and step. 17 lies between the steps 15 and 20
        // and goes to 15; 150 is cut to the maximum 98 although that is no multiple of 5; -3 is
        // raised to 0; with a step of 0.5 the 7 stays as it is.
        QCOMPARE(YVSPropertyTreeDelegate::snappedValue(17, 0, 100, 5), qint64(15));
        QCOMPARE(YVSPropertyTreeDelegate::snappedValue(150, 0, 98, 5), qint64(98));
        QCOMPARE(YVSPropertyTreeDelegate::snappedValue(-3, 0, 100, 5), qint64(0));
        QCOMPARE(YVSPropertyTreeDelegate::snappedValue(7, 2, 100, 0.5), qint64(7));

        Fixture f;
        YVSPropertyTreeItem* pItem = f.add("Integer", "Custom_Step");
        intOf(pItem)->m_nMinValue = 0;
        intOf(pItem)->m_nMaxValue = 100;
        intOf(pItem)->m_nIncValue = 5;
        intOf(pItem)->m_nValue = 10;
        f.open();
        auto* pSpin = qobject_cast<YVSPropertySpinBox*>(f.editor(pItem));
        QVERIFY(pSpin);
        QCOMPARE(pSpin->toolTip(), QString("Min:0; Max:100; Step Value:5"));
        pSpin->setValue(17);
        // The correction reaches three places: the panel is sent 15, the row stores 15 and the box
        // itself stops showing 17.
        emit pSpin->SigSaveParam();
        QCOMPARE(f.panel.values, QVariantList({QVariant(qint64(15))}));
        QCOMPARE(intOf(pItem)->m_nValue, qint64(15));
        QCOMPARE(pSpin->value(), 15.0);

        // The view's own commits (focus change, close) write nothing.
        f.panel.values.clear();
        // Qt's item views call setModelData() by themselves, for instance when an editor loses the
        // focus. Writing to the camera there would send values nobody confirmed.
        pSpin->setValue(40);
        f.view()->propertyDelegate()->setModelData(
            pSpin, f.view()->propertyModel(), f.view()->propertyModel()->indexForItem(pItem, 1));
        QVERIFY(f.panel.values.isEmpty());
        // A read-only row never writes, whatever its editor signals.
        pItem->setReadOnly(true);
        // The box still holds 40 while the row holds 15, so there is a change to write and the
        // read-only flag is what stops it.
        emit pSpin->SigSaveParam();
        QVERIFY(f.panel.values.isEmpty());
    }

    // Editors whose signal no other case drives; a reload must not connect a second time.
    void editorSignalCommitsOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("check box clicked") << "Boolean"
                                           << "Custom_Flag";
        QTest::newRow("command button clicked") << "Command"
                                                << "Custom_Run";
        QTest::newRow("spin box editing finished") << "Integer"
                                                   << "Custom_Width";
    }
    // The panel logs a write as type and name, so one signal must leave exactly one entry.
    void editorSignalCommitsOnce()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        Fixture f;
        YVSPropertyTreeItem* pItem = f.add(type, name);
        if (type == "Integer") {
            intOf(pItem)->m_nMinValue = 0;
            intOf(pItem)->m_nMaxValue = 100;
            intOf(pItem)->m_nIncValue = 1;
            intOf(pItem)->m_nValue = 10;
        }
        f.open();
        QWidget* pEditor = f.editor(pItem);
        QVERIFY(pEditor);
        // Acts on the editor as its user would, by a click or by a new value with the editing
        // finished. It runs twice, before and after a reload.
        const auto signal = [pEditor] {
            if (auto* pBox = qobject_cast<ZYQCustomCheckBox*>(pEditor))
                pBox->click();
            else if (auto* pButton = qobject_cast<ZYQCustomPushButton*>(pEditor))
                pButton->click();
            else if (auto* pSpin = qobject_cast<YVSPropertySpinBox*>(pEditor)) {
                pSpin->setValue(pSpin->value() + 1); // an unchanged value writes nothing
                emit pSpin->editingFinished();
            }
        };
        signal();
        QCOMPARE(f.panel.writes, QStringList({type + ":" + name}));
        // Reloads the existing editor. If that connected its signal again, the second round would
        // write twice and the log would hold 3 entries instead of 2.
        pItem->updateEditorData(7, -1, false);
        signal();
        QCOMPARE(f.panel.writes.size(), 2);
    }

    // A text that is no number must neither reach the panel nor stay in the editor.
    void lineEditRefusalRestoresTheText()
    {
        Fixture f;
        YVSPropertyTreeItem* pItem = f.add("Integer", "Custom_Reg");
        intOf(pItem)->m_strRepresentation = "HexNumber";
        intOf(pItem)->m_nValue = 31;
        intOf(pItem)->m_nMaxValue = 255;
        intOf(pItem)->m_nMinValue = 0;
        f.open();
        auto* pLine = qobject_cast<QPropertyLineEdit*>(f.editor(pItem));
        QVERIFY(pLine);
        // Remembers the text as displayed, so the check does not depend on how this editor formats
        // 31.
        const QString strShown = pLine->text();
        pLine->setText("zz");
        emit pLine->editingFinished();
        QVERIFY(f.panel.values.isEmpty());
        QCOMPARE(pLine->text(), strShown);
        // The commit is 12 and not 18, so the typed digits are read as decimal even though the row
        // displays as a hex number.
        pLine->setText("12");
        emit pLine->editingFinished();
        QCOMPARE(f.panel.values, QVariantList({QVariant(qint64(12))}));
    }

    // What is written is the number of the chosen entry, not its position in the box. The display
    // names and the map of entries are separate, which allows a name with no number behind it.
    void enumerationCommitsTheEntryNumber()
    {
        Fixture f;
        YVSPropertyTreeItem* pItem = f.add("Enumeration", "Custom_Mode");
        auto* p = static_cast<CTreeEnumationItemValue*>(pItem->value());
        p->m_mapValueToName.insert(1, "Low");
        // The number is above 2147483647, the largest signed 32-bit value, so a conversion to int
        // on the way would show up in the comparisons below.
        p->m_mapValueToName.insert(0x80000001LL, "High");
        p->m_listDisplayNames << "Low"
                              << "High"
                              << "Ghost";
        // 5 belongs to no entry, so the box must load with nothing selected. That also makes the
        // choice of index 1 a real change.
        p->m_nValue = 5;
        f.open();
        auto* pBox = qobject_cast<ZYQCustomComboBox*>(f.editor(pItem));
        QVERIFY(pBox);
        QCOMPARE(pBox->count(), 3);
        QCOMPARE(pBox->currentIndex(), -1);
        pBox->setCurrentIndex(1);
        QCOMPARE(f.panel.values.size(), 1);
        QCOMPARE(f.panel.values.at(0).toLongLong(), qint64(0x80000001LL));
        QCOMPARE(p->m_nValue, qint64(0x80000001LL));
        // A name with no entry writes nothing and the editor shows the value again.
        pBox->setCurrentIndex(2);
        // "Ghost" is refused: the panel still has its single write and the box returns to index 1,
        // the entry of the stored value.
        QCOMPARE(f.panel.values.size(), 1);
        QCOMPARE(pBox->currentIndex(), 1);
    }

    // Language and editing permission are both read when an editor is loaded. Changing either
    // leaves the open editors as they are until the next load.
    void loadingFollowsTheFlagsAndLanguage()
    {
        QLocalCfg::GetInstance()->SetLangue("CH");
        Fixture f;
        YVSPropertyTreeItem* pRun = f.add("Command", "AcquisitionStart");
        YVSPropertyTreeItem* pTrigger = f.add("Command", "TriggerSoftware");
        YVSPropertyTreeItem* pWidth = f.add("Integer", "Width");
        intOf(pWidth)->m_nMaxValue = 100;
        intOf(pWidth)->m_nMinValue = 0;
        intOf(pWidth)->m_nIncValue = 1;
        f.open();
        auto* pButton = qobject_cast<ZYQCustomPushButton*>(f.editor(pRun));
        QCOMPARE(pButton->text(), QString::fromUtf8("执行"));
        // Both rows are commands, so it is the feature name that decides whether the button
        // controls its clicks.
        QVERIFY(pButton->cControlClickEvent());
        QVERIFY(!qobject_cast<ZYQCustomPushButton*>(f.editor(pTrigger))->cControlClickEvent());
        QLocalCfg::GetInstance()->SetLangue("ENG");
        pRun->updateEditorData(7, -1, false);
        QCOMPARE(pButton->text(), QString("Execute"));

        // Editing not allowed: the next load disables a writable row and records it read-only.
        QWidget* pSpin = f.editor(pWidth);
        QVERIFY(pSpin->isEnabled());
        f.view()->setEditingAllowed(false);
        // Still enabled: the flag was changed, but no load has followed yet.
        QVERIFY(pSpin->isEnabled());
        pWidth->updateEditorData(7, -1, false);
        QVERIFY(!pSpin->isEnabled());
        // The snapshot now says read-only although the row was added as writable. The change check
        // below builds on this difference.
        QCOMPARE(pWidth->value()->m_strDebugSnapshot, pWidth->value()->debugText(true));
        // Stale snapshot: the change check asks for a refresh once the flag returns.
        f.view()->setEditingAllowed(true);
        QSignalSpy reports(f.view(), &YVSFeatureTreeView::sigUpdateEditorData);
        // The stored text says read-only and the current state says writable, so one refresh is
        // reported. It reloads the editor, which is enabled again and gets a new snapshot; the
        // second call then finds no difference and reports nothing.
        pWidth->notifyIfChanged(7);
        QCOMPARE(reports.size(), 1);
        QVERIFY(pSpin->isEnabled());
        reports.clear();
        pWidth->notifyIfChanged(7);
        QCOMPARE(reports.size(), 0);
    }

    // A line edit reports the end of editing when it loses the focus, and that can happen while
    // its window is being destroyed. Text nobody confirmed must not be written at that moment.
    void teardownCommitsNothing()
    {
        // The log lives outside the panel and is declared before it, so it can still be read after
        // the panel is deleted.
        QStringList log;
        auto* pPanel = new TestFeaturePanel(1);
        pPanel->externalLog = &log;
        pPanel->setCurrentCamera(5);
        auto* pItem = pPanel->findItem("Custom_Release");
        // The type is changed before the value is cast and the editors are opened, because both
        // the value's class and the editor depend on it.
        pItem->setType("StringReg");
        static_cast<CTreeStringItemValue*>(pItem->value())->m_nMaxLength = 64;
        pPanel->treeView()->openEditors(pItem, true);
        pPanel->show();
        QVERIFY(QTest::qWaitForWindowExposed(pPanel));
        auto* pLine = qobject_cast<QPropertyLineEdit*>(
            pPanel->treeView()->indexWidget(pPanel->treeView()->propertyModel()->indexForItem(pItem, 1)));
        QVERIFY(pLine);
        // Without the focus there would be no focus loss on deletion and the case would prove
        // nothing, hence the shown window and the wait.
        pLine->setFocus();
        QTRY_VERIFY(pLine->hasFocus());
        pLine->setText("typed");
        // A real commit first, so the log is known to work.
        emit pLine->editingFinished();
        QCOMPARE(log, QStringList({"Custom_Release"}));
        // A text different from the committed one, so that a write during the deletion could not
        // be skipped as unchanged.
        pLine->setText("typed again");
        delete pPanel;
        QCOMPARE(log, QStringList({"Custom_Release"}));
    }

    // One row carries two buttons, and the second can be disabled separately through the row's
    // value.
    void drawEditorCommitsItsButton()
    {
        Fixture f;
        YVSPropertyTreeItem* pItem = f.add("CustomTagNameDraw", "Custom_ROIDraw");
        auto* p = static_cast<CTreeCustomDrawItemValue*>(pItem->value());
        p->m_bSecondPartEnabled = false;
        f.open();
        auto* pDraw = qobject_cast<YVSFeatureDrawWidget*>(f.editor(pItem));
        QVERIFY(pDraw);
        // findChildren() lists siblings in the order they were added to their parent, so the index
        // tells the two buttons apart.
        const QList<ZYQCustomPushButton*> buttons = pDraw->findChildren<ZYQCustomPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QVERIFY(buttons.at(0)->isEnabled());
        QVERIFY(!buttons.at(1)->isEnabled());
        buttons.at(0)->click();
        QCOMPARE(f.panel.writes, QStringList({"CustomTagNameDraw:Custom_ROIDraw"}));
        // The first button commits the number 0, not its caption or a flag.
        QCOMPARE(f.panel.values, QVariantList({QVariant(0)}));
        // The page ends the drawing: the active button turns off at the next load.
        pItem->updateEditorData(7, -1, false);
        // The user data holds the on or off mark as text, and "0" is off. The reload, not the
        // click, is what resets it.
        QCOMPARE(buttons.at(0)->cUserData(), QString("0"));
    }
};

NETNS_TEST_MAIN(tst_YVSPropertyTreeDelegate)
#include "tst_YVSPropertyTreeDelegate.moc"
