// Feature item values and items: texts, copying, type changes, parents, visibility and
// the change check that decides when editors refresh.
#include "ClientShutdownFixture.h"
#include "CTreeBooleanItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CommonInterface.h"
#include "IYVSFeatureNotify.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSInterface.h"
#include "YVSPropertyTreeItem.h"

#include <QTest>

#include <memory>

namespace {

// Records every call in order, as "kind:camera:item:argument".
class RecordingListener : public IYVSFeatureNotify
{
public:
    // The text holds the camera and the flag as 0 or 1, so "visible:1:0" means hidden on camera 1.
    // The item itself goes into items and not into the text.
    void notifySetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible) override
    {
        calls << QString("visible:%1:%2").arg(lCameraID).arg(bVisible);
        items << pItem;
    }
    void notifySetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded) override
    {
        calls << QString("expand:%1:%2").arg(lCameraID).arg(bExpanded);
        items << pItem;
    }
    // The editor type comes before the recreate flag: "data:3:-1:1" is camera 3, type -1, editor
    // to be recreated.
    void notifyUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bRecreate) override
    {
        calls << QString("data:%1:%2:%3").arg(lCameraID).arg(nType).arg(bRecreate);
        items << pItem;
    }
    QStringList calls;
    // Grows together with calls. Some tests clear calls alone, and from then on the indices of the
    // two lists no longer match.
    QList<YVSPropertyTreeItem*> items;
};

CTreeIntergerItemValue* intValue(YVSPropertyTreeItem& item)
{
    // Gives null when the item holds another kind of value. The tests use the result at once, so
    // the item must have been set to "Integer" before.
    return dynamic_cast<CTreeIntergerItemValue*>(item.value());
}

} // namespace

// Tests the feature data model without any widget. Values are checked first on their own, for
// texts and copying, and then inside items, where RecordingListener shows which changes reach the
// editors. The items are built by hand and no camera is opened; the camera numbers passed in just
// come back in the recorded calls. The drawing mode and the language live outside the items and
// carry over between tests unless they are set back.
class tst_FeatureItems : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    // The drawing mode is global. Resetting it after each test, failed ones included, keeps a
    // leftover Roi mode from holding Width hidden in later tests.
    void cleanup() { COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None); }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void integerTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("representation");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        // As the rows use it: 2 is a plain integer, 3 hex, 4 an address, 5 a mask and 6 a MAC.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");

        QTest::newRow("new value") << ""
                                   << "" << qint64(-1) << qint64(-1) << qint64(-1) << 2 << "-1";
        QTest::newRow("above the maximum") << "Width"
                                           << "" << qint64(15) << qint64(0) << qint64(10) << 2 << "10";
        QTest::newRow("below the minimum") << "Width"
                                           << "" << qint64(-3) << qint64(0) << qint64(10) << 2 << "0";
        // With crossed limits the minimum is tested first and the result is not tested again: 7 is
        // below 10, so 10 is shown although the maximum is 5.
        QTest::newRow("crossed limits, between") << "Width"
                                                 << "" << qint64(7) << qint64(10) << qint64(5) << 2 << "10";
        // 12 is not below the minimum 10, so the maximum decides and 5 is shown.
        QTest::newRow("crossed limits, above both") << "Width"
                                                    << "" << qint64(12) << qint64(10) << qint64(5) << 2 << "5";
        // The node name outranks the HexNumber representation, which would otherwise give kind 3.
        QTest::newRow("SCDA shown as an address") << "GevSCDA"
                                                  << "HexNumber" << qint64(0x7F000001) << qint64(0)
                                                  << qint64(0xFFFFFFFF) << 4 << YVSInterface::numIP2StrIP(0x7F000001);
        // The mask does not fit a positive int, so the expected text is made from the same 32 bits
        // cast to int.
        QTest::newRow("subnet mask") << "GevCurrentSubnetMask"
                                     << "HexNumber" << qint64(0xFFFFFF00) << qint64(0) << qint64(0xFFFFFFFF) << 5
                                     << YVSInterface::numIP2StrIP(int(0xFFFFFF00u));
        QTest::newRow("MAC outside the address list")
            << "DeviceMAC"
            << "MACAddress" << qint64(0x0011223344) << qint64(0) << qint64(0xFFFFFFFFFFFF) << 6
            << YVSInterface::int64_2StringMacAddress(0x0011223344);
        // The name wins over the representation here too: kind 4 and not 6.
        QTest::newRow("address node with MAC representation")
            << "GevCurrentIPAddress"
            << "MACAddress" << qint64(0x0A000001) << qint64(0) << qint64(0xFFFFFFFF) << 4
            << YVSInterface::numIP2StrIP(0x0A000001);
        // PureNumber is the exception that beats the name, so this address node is shown as a
        // plain 42.
        QTest::newRow("pure number whatever the name")
            << "GevSCDA"
            << "PureNumber" << qint64(42) << qint64(0) << qint64(100) << 2 << "42";
        // The value lies within its limits, so no clamping takes part: 0x1000000FF loses bit 32
        // and leaves 0xFF.
        QTest::newRow("hex beyond 32 bits shows the low half")
            << "Reg"
            << "HexNumber" << qint64(0x1000000FF) << qint64(0) << qint64(0x1FFFFFFFF) << 3
            << YVSInterface::Int2HexNumberQString(0xFF);
    }
    void integerTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, representation);
        QFETCH(qint64, value);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(int, kind);
        QFETCH(QString, text);

        CTreeIntergerItemValue v;
        v.m_strName = name;
        v.m_strRepresentation = representation;
        v.m_nValue = value;
        v.m_nMinValue = minimum;
        v.m_nMaxValue = maximum;
        QCOMPARE(v.representationKind(), kind);
        QCOMPARE(v.valueText(), text);
        // The debug text carries the raw value and ends with the representation.
        QCOMPARE(v.debugText(false),
            QString("ReadOnly:false;m_nValue:%1; m_nMinValue:%2; m_nMaxValue:%3; "
                    "NeedRecreateEditor:%4")
                .arg(value)
                .arg(minimum)
                .arg(maximum)
                .arg(representation));
    }

    void otherValueTexts()
    {
        CTreeFloatItemValue f;
        f.m_fValue = -0.0f;
        // Negative zero must not show a minus sign.
        QCOMPARE(f.valueText(), QString("0.0000"));
        f.m_fValue = 1.5f;
        f.m_fMinValue = 0.0f;
        f.m_fMaxValue = 2.0f;
        QCOMPARE(f.valueText(), QString("1.5000"));
        QCOMPARE(f.debugText(true), QString("ReadOnly:true;m_fValue:1.500; m_fMinValue:0.000; m_fMaxValue:2.000"));

        CTreeEnumationItemValue e;
        QCOMPARE(e.debugText(false), QString("ReadOnly:false;m_nValue:-1;"));
        e.m_mapValueToName.insert(0, "Off");
        e.m_mapValueToName.insert(0x80000001LL, "High");
        e.m_listDisplayNames << "Off"
                             << "High";
        // The value is still -1, which has no entry in the map, so the text is empty.
        QCOMPARE(e.valueText(), QString(""));
        // Entry values stay unsigned: the top bit is no sign.
        e.setValue(QVariant(0x80000001u));
        // Read as a signed 32-bit number this would be -2147483647 and would miss the map entry
        // stored under 2147483649.
        QCOMPARE(e.m_nValue, qint64(0x80000001LL));
        QCOMPARE(e.valueText(), QString("High"));
        QCOMPARE(e.debugText(false), QString("ReadOnly:false;m_nValue:2147483649;Off;High;"));

        CTreeBooleanItemValue b;
        b.setValue(true);
        QCOMPARE(b.debugText(false), QString("ReadOnly:false;True"));

        CTreeItemValue base;
        base.m_strDisplayNameCn = QString::fromUtf8("宽度");
        // Each accessor is asked while just one of the two names is filled, and falls back to the
        // one that is there.
        QCOMPARE(base.displayName(), QString::fromUtf8("宽度"));
        base.m_strDisplayName = "Width";
        base.m_strDisplayNameCn.clear();
        QCOMPARE(base.displayNameAlt(), QString("Width"));

        CTreeCustomWaterMarkItemValue w;
        w.m_strName0 = "A";
        w.m_strName1 = "B";
        w.setName("C");
        // setName changes the name of the row and leaves the names of the two watermark parts
        // alone.
        QCOMPARE(w.name(0), QString("A"));
        QCOMPARE(w.name(1), QString("B"));
        QCOMPARE(w.m_strName, QString("C"));
    }

    void copyFromWithAndWithoutBase()
    {
        CTreeFloatItemValue f;
        f.m_strName = "Gain";
        f.m_strDisplayName = "Gain";
        f.m_strToolTipCn = "tip";
        f.m_strDebugSnapshot = "snap";
        f.m_fValue = 3.0f;
        CTreeIntergerItemValue i;
        i.m_nValue = 7;
        // The source is a float value and the base fields are not asked for, so nothing at all is
        // taken over.
        i.copyFrom(&f, false);
        QCOMPARE(i.m_strName, QString(""));
        QCOMPARE(i.m_nValue, qint64(7));
        // With the flag set, the base fields cross between different value types, while the
        // integer keeps its own 7.
        i.copyFrom(&f, true);
        QCOMPARE(i.m_strName, QString("Gain"));
        QCOMPARE(i.m_strToolTipCn, QString("tip"));
        // The snapshot describes what an editor of the source last showed, so it is not copied
        // along.
        QVERIFY(i.m_strDebugSnapshot.isNull());
        QCOMPARE(i.m_nValue, qint64(7));

        CTreeIntergerItemValue j;
        j.m_nValue = 99;
        j.m_strRepresentation = "HexNumber";
        // Between values of one type the number and the representation are copied without the
        // flag, and the name stays "Gain".
        i.copyFrom(&j, false);
        QCOMPARE(i.m_nValue, qint64(99));
        QCOMPARE(i.m_strRepresentation, QString("HexNumber"));
        QCOMPARE(i.m_strName, QString("Gain"));
    }

    void newItemAndParentsPerTree()
    {
        YVSPropertyTreeItem root;
        QVERIFY(root.isVisible() && root.isReadOnly() && root.isCameraFeature());
        QCOMPARE(root.itemKind(), 3);
        QCOMPARE(root.type(), QString(""));
        QCOMPARE(root.visibility(), QString("Beginner"));
        // An item without a parent in the given tree has row -1.
        QCOMPARE(root.row(0), -1);

        YVSPropertyTreeItem pageRoot;
        // The second argument is the tree index. An item has a separate parent for each tree, so
        // index 0 stays empty here.
        auto* pChild = new YVSPropertyTreeItem(&root, 2);
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(pChild->parentItem(2), &root);
        QVERIFY(!pChild->parentItem(0));
        // Another tree: listed in both; the same tree: moved.
        YVSPropertyTreeItem other;
        pChild->setParentItem(&pageRoot, 1);
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(pageRoot.childCount(), 1);
        // Index 2 already had a parent, so root must drop the child when other takes it; otherwise
        // two parents in one tree would list it.
        pChild->setParentItem(&other, 2);
        QCOMPARE(root.childCount(), 0);
        QCOMPARE(other.childCount(), 1);
        QCOMPARE(pChild->row(2), 0);
        // A null parent takes the item out of tree 1 and does not touch its place in tree 2.
        pChild->setParentItem(nullptr, 1);
        QCOMPARE(pageRoot.childCount(), 0);
        QCOMPARE(pChild->row(1), -1);
    }

    void setTypeKeepsTheBaseAndFollowsTheMirror()
    {
        YVSPropertyTreeItem item;
        item.setType("Integer");
        item.value()->m_strName = "Gain";
        item.value()->m_strDescription = "desc";
        item.value()->m_strToolTip = "tip";
        intValue(item)->m_nValue = 5;
        YVSPropertyTreeItem mirror;
        mirror.setType("Integer");
        // Linked before the type change, because the mirror has to follow it: later updates copy
        // the value across, and that works between values of the same type.
        item.setLinkedItem(&mirror);

        item.setType("Float");
        auto* f = dynamic_cast<CTreeFloatItemValue*>(item.value());
        QVERIFY(f);
        QCOMPARE(f->m_strName, QString("Gain"));
        QCOMPARE(f->m_strDescription, QString("desc"));
        QCOMPARE(f->m_strToolTip, QString("tip"));
        // The 5 is not converted. The new value object starts at its own default of -1, and just
        // the base fields come over.
        QCOMPARE(f->m_fValue, -1.0f);
        QVERIFY(dynamic_cast<CTreeFloatItemValue*>(mirror.value()));
        // Setting the same type again, or an empty one, must keep the value object. A real type
        // change replaces it, so a pointer from value() should not be held across one.
        CTreeItemValue* before = item.value();
        item.setType("Float");
        item.setType("");
        QCOMPARE(item.value(), before);
    }

    void visibilityOfLeavesAndRegionFeatures()
    {
        // Declared before the items and so destroyed after them, since they keep a pointer to it.
        RecordingListener listener;
        YVSPropertyTreeItem category;
        auto* pWidth = new YVSPropertyTreeItem(&category, 0);
        pWidth->value()->m_strName = "Width";
        auto* pGain = new YVSPropertyTreeItem(&category, 0);
        pGain->value()->m_strName = "Gain";
        category.addNotify(&listener);
        pWidth->addNotify(&listener);
        // Added twice on purpose: the single call for Width below shows that a listener is
        // registered once.
        pWidth->addNotify(&listener);
        pGain->addNotify(&listener);

        category.setVisible(false, 1);
        // The category has children, and hiding it sends no notification although it has a
        // listener.
        QVERIFY(listener.calls.isEmpty());
        pWidth->setVisible(false, 1);
        pGain->setVisible(false, 1);
        QCOMPARE(listener.calls, QStringList({"visible:1:0", "visible:1:0"}));
        // Asked of a category, this depends on its children, and both are hidden now.
        QVERIFY(!category.hasVisibleContent());
        listener.calls.clear();

        // While a region is being drawn, Width refuses to be shown and Gain, which is no region
        // feature, does not.
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::Roi);
        pWidth->setVisible(true, 1);
        pGain->setVisible(true, 1);
        QVERIFY(!pWidth->isVisible());
        QVERIFY(pGain->isVisible());
        COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
        pWidth->setVisible(true, 1);
        QVERIFY(pWidth->isVisible());
        // Exactly two calls: Gain during the drawing mode and Width after it. The refused attempt
        // told the listener nothing.
        QCOMPARE(listener.calls, QStringList({"visible:1:1", "visible:1:1"}));
    }

    void notifyIfChangedFollowsTheSnapshot()
    {
        RecordingListener listener;
        YVSPropertyTreeItem item;
        item.setType("Integer");
        item.addNotify(&listener);
        intValue(item)->m_nValue = 4;
        // No editor snapshot yet: every call notifies, without recreation.
        item.notifyIfChanged(3);
        item.notifyIfChanged(3);
        QCOMPARE(listener.calls, QStringList({"data:3:-1:0", "data:3:-1:0"}));
        listener.calls.clear();

        // An editor showed the current state: nothing to tell.
        item.value()->m_strDebugSnapshot = item.value()->debugText(item.isReadOnly());
        item.notifyIfChanged(3);
        QVERIFY(listener.calls.isEmpty());
        // Items start read-only, so this turns "ReadOnly:true" into "ReadOnly:false" in the text.
        // The editor needs an update but no recreation.
        item.setReadOnly(false);
        item.notifyIfChanged(3);
        QCOMPARE(listener.calls, QStringList({"data:3:-1:0"}));
        listener.calls.clear();
        item.value()->m_strDebugSnapshot = item.value()->debugText(item.isReadOnly());
        // The representation stands at the end of the text, after "NeedRecreateEditor:". A change
        // there calls for a different kind of editor, hence the 1 in the recorded call.
        intValue(item)->m_strRepresentation = "HexNumber";
        item.notifyIfChanged(3);
        QCOMPARE(listener.calls, QStringList({"data:3:-1:1"}));
    }

    void enumListsFollowTheOfferedEntries()
    {
        YVSPropertyTreeItem item;
        item.setType("Enumeration");
        auto* pEnum = dynamic_cast<CTreeEnumationItemValue*>(item.value());
        QVERIFY(pEnum);
        // info describes the node and stays the same, while result plays the answer of one poll.
        // Their entry lists belong together by index.
        FeatureNodeInfo info;
        info.strName = "LineMode";
        for (const char* name : {"Input", "Output"}) {
            FeatureEntryInfo entry;
            entry.strName = name;
            entry.strValue = name == QLatin1String("Input") ? "0" : "1";
            info.entries << entry;
        }
        FeatureReadResult result;
        result.strName = info.strName;
        result.bValueRead = true;
        // One element per entry of info in the same order, so entries[1] speaks for Output.
        result.entries = {FeatureReadResult::Entry{true, true}, FeatureReadResult::Entry{true, true}};
        QGetFeaturesThread::applyResult(result, info, &item, 3);
        QCOMPARE(pEnum->m_listDisplayNames, QStringList({"Input", "Output"}));
        // The same poll again, a new value: the lists stay, the value follows.
        result.nEnumValue = 1;
        QGetFeaturesThread::applyResult(result, info, &item, 3);
        QCOMPARE(pEnum->m_nValue, qint64(1));
        QCOMPARE(pEnum->valueText(), QStringLiteral("Output"));
        QCOMPARE(pEnum->m_listDisplayNames, QStringList({"Input", "Output"}));
        // An entry no longer offered leaves the lists.
        result.entries[1].bOffered = false;
        QGetFeaturesThread::applyResult(result, info, &item, 3);
        QCOMPARE(pEnum->m_listDisplayNames, QStringList({"Input"}));
        // The Chinese names must shrink together with the others, or the two lists would no longer
        // line up by index.
        QCOMPARE(pEnum->m_listDisplayNamesCn.size(), 1);
        // Lists changed by someone else are built again from the read.
        pEnum->m_listDisplayNames = QStringList{"Red"};
        // result is the same as in the previous call, so comparing polls alone would miss this;
        // the list in the item has to be checked too.
        QGetFeaturesThread::applyResult(result, info, &item, 3);
        QCOMPARE(pEnum->m_listDisplayNames, QStringList({"Input"}));
        // Nothing resolved: empty lists, as before.
        result.entries.clear();
        QGetFeaturesThread::applyResult(result, info, &item, 3);
        QVERIFY(pEnum->m_listDisplayNames.isEmpty());
    }

    void mirrorsTakeValueAndNotifications()
    {
        RecordingListener listener, mirrorListener;
        YVSPropertyTreeItem item, mirror;
        item.setType("Integer");
        mirror.setType("Integer");
        item.setLinkedItem(&mirror);
        // One call links both directions.
        QCOMPARE(mirror.linkedItem(), &item);
        item.addNotify(&listener);
        mirror.addNotify(&mirrorListener);
        intValue(item)->m_nValue = 11;
        // The value is copied to the mirror first, and then each side tells its own listeners, the
        // mirror naming itself as the item.
        item.updateEditorData(2, 2, false);
        QCOMPARE(intValue(mirror)->m_nValue, qint64(11));
        QCOMPARE(listener.calls, QStringList({"data:2:2:0"}));
        QCOMPARE(mirrorListener.items, QList<YVSPropertyTreeItem*>({&mirror}));
        item.setReadOnly(false);
        QVERIFY(!mirror.isReadOnly());
        {
            YVSPropertyTreeItem other;
            // Linking to a new partner returns the old one and also cuts the old one's link back,
            // so it does not point to an item that has moved on.
            QCOMPARE(item.setLinkedItem(&other), &mirror);
            QVERIFY(!mirror.linkedItem());
        }
        // other was destroyed at the end of the block while still linked. Its destruction has to
        // clear the link in item, which would dangle otherwise.
        QVERIFY(!item.linkedItem());
    }

    void matchesFilterByNameAndLanguage()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        QVERIFY(pCfg);
        YVSPropertyTreeItem item;
        item.value()->m_strName = "ExposureTime";
        item.value()->m_strDisplayName = "Exposure Time";
        item.value()->m_strDisplayNameCn = QString::fromUtf8("曝光时间");
        // A filter of blanks counts as no filter and matches.
        QVERIFY(item.matchesFilter("   "));
        // Matching ignores case and accepts a part of the name: "exposure" is found in
        // "ExposureTime".
        QVERIFY(item.matchesFilter("exposure"));
        pCfg->SetLangue("ENG");
        // The Chinese name is searched just while the language is Chinese, so the same filter
        // gives false here and true after the switch.
        QVERIFY(!item.matchesFilter(QString::fromUtf8("曝光")));
        pCfg->SetLangue("CH");
        QVERIFY(item.matchesFilter(QString::fromUtf8("曝光")));
        // The configuration is one shared object, so the language is set back for whatever runs
        // after this.
        pCfg->SetLangue("ENG");
    }
};

// Creates a QCoreApplication without GUI support, so no test here may create a widget.
QTEST_GUILESS_MAIN(tst_FeatureItems)
#include "tst_FeatureItems.moc"
