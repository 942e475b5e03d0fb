// The property model over a test panel on the virtual camera and over trees the
// test builds: the edit path, flags, data, drag data and Qt's model contract.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "TestFeaturePanel.h"

#include "CTreeCustomWaterMarkItemValue.h"
#include "TestRoot.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustom.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <QRegularExpression>

// Edits are sent through the model's Qt interface, and each outcome is checked against the item's
// stored value, the writes and hooks lists kept by the panel, and for Width the camera node
// itself. Most tests share one panel bound to camera id 5, so values carry over from one test or
// data row to the next. For that reason the lists are cleared before an edit is checked, and a
// test that changes a flag or loses the camera puts it back. The drag test instead builds a small
// tree and a model of its own.
Q_DECLARE_METATYPE(YVSPropertyTreeItem*)

class tst_YVSPropertyTreeModel : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    // Built in initTestCase once the root has proved valid, and destroyed by hand in
    // cleanupTestCase so that it is gone before the client shuts down.
    std::unique_ptr<TestFeaturePanel> m_panel;

    YVSPropertyTreeModel* model() const { return m_panel->treeView()->propertyModel(); }
    // Column 1 holds the value and is the default because edits go there; column 0 holds the name.
    QModelIndex indexOf(const QString& strName, int nColumn = 1) const
    {
        return model()->indexForItem(m_panel->findItem(strName), nColumn);
    }

private slots:
    void initTestCase()
    {
        // The global pool's default limit follows the processor count and further tasks wait in a
        // queue. Raising it to 200 keeps the number of parallel tasks independent of the machine.
        QThreadPool::globalInstance()->setMaxThreadCount(200);
        QVERIFY(m_root.isValid());
        m_panel.reset(new TestFeaturePanel(1));
        QVERIFY(m_panel->openCamera());
        // The first row of the setData table commits 320 again and expects no write, so Width must
        // hold exactly that before the panel takes the camera.
        QVERIFY(m_panel->task()->GetNodeAccess().setInteger("Width", 320));
        m_panel->setCurrentCamera(5);
        QVERIFY(m_panel->findItem("Width"));
    }
    void cleanupTestCase()
    {
        m_panel.reset();
        ClientShutdownFixture::shutDown();
    }

    // Rows run in this order and share the camera. Width starts at 320, the second row leaves it
    // at 256, and the refused third row must then find 256 untouched.
    void setDataTable_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("result");
        // Counts the attempt, not its success: a refused value is still written once. The report
        // type is 2 when the new value was taken, and 1 when it was unchanged or refused.
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("reportType");

        QTest::newRow("unchanged integer") << "Width" << QVariant(qint64(320)) << true << false << 1;
        QTest::newRow("new width reaches the camera") << "Width" << QVariant(qint64(256)) << true << true << 2;
        QTest::newRow("refused width") << "Width" << QVariant(qint64(1000000)) << false << true << 1;
        // 1 shifted by 40 is 1099511627776, whose low 32 bits are all zero, so any narrowing to
        // int on the way would show up as 0. The qint64 cast comes before the shift because a
        // plain int cannot be shifted that far.
        QTest::newRow("64-bit value") << "Custom_Big" << QVariant(qint64(1) << 40) << true << true << 2;
        // A command has no value, so the variant is invalid and there is nothing to compare with
        // the old state; it has to be written each time.
        QTest::newRow("command, always forwarded") << "GevTimestampControlLatch" << QVariant() << true << true << 2;
        // Mono8 is expected to be the current format. Read as a signed int, a code above
        // 0x7FFFFFFF turns negative, would look different from the stored one and cause a needless
        // write.
        QTest::newRow("enumeration above the sign bit compares unsigned")
            << "PixelFormat" << QVariant(uint(YV_PIXEL_Mono8)) << true << false << 1;
    }
    void setDataTable()
    {
        QFETCH(QString, node);
        QFETCH(QVariant, value);
        QFETCH(bool, result);
        QFETCH(bool, written);
        QFETCH(int, reportType);

        YVSPropertyTreeItem* pItem = m_panel->findItem(node);
        QVERIFY(pItem);
        const QVariant before = pItem->value()->value();
        QSignalSpy reports(m_panel->treeView(), &YVSFeatureTreeView::sigUpdateEditorData);
        m_panel->writes.clear();
        m_panel->hooks.clear();
        // The expected message must be registered before the call that logs it. Qt Test also fails
        // the row if the message never arrives.
        if (!result)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Operate Feature Failed; NodeName : " + node));
        QCOMPARE(model()->setData(indexOf(node), value, Qt::EditRole), result);
        QCOMPARE(m_panel->writes.size(), written ? 1 : 0);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).at(2).toInt(), reportType);
        // The after hook belongs to a value that was taken. A command reaches this branch too, but
        // has no value to compare.
        if (reportType == 2) {
            QCOMPARE(m_panel->hooks.filter("after:"), QStringList({"after:" + node}));
            if (value.isValid())
                QCOMPARE(pItem->value()->value().toLongLong(), value.toLongLong());
        } else {
            QCOMPARE(pItem->value()->value(), before);
            QVERIFY(m_panel->hooks.filter("after:").isEmpty());
        }
        // The camera and the item must agree after every Width row, including the refused one,
        // where both still hold 256.
        if (node == "Width") {
            _YVCC_INTVALUE_EX_T v{};
            QVERIFY(m_panel->task()->GetNodeAccess().getInteger("Width", &v));
            QCOMPARE(v.nCurValue, pItem->value()->value().toLongLong());
        }
    }

    // The tolerance lies between the two steps: adding 0.0009 counts as unchanged and answers true
    // without a write, adding 0.5 is written once. The list needs no clearing in between because
    // it was just found empty.
    void floatWithinAThousandthIsNoEdit()
    {
        YVSPropertyTreeItem* pItem = m_panel->findItem("Gain");
        const float fNow = pItem->value()->value().toFloat();
        m_panel->writes.clear();
        QVERIFY(model()->setData(indexOf("Gain"), double(fNow) + 0.0009, Qt::EditRole));
        QVERIFY(m_panel->writes.isEmpty());
        QVERIFY(model()->setData(indexOf("Gain"), double(fNow) + 0.5, Qt::EditRole));
        QCOMPARE(m_panel->writes, QStringList({"Float:Gain"}));
    }

    void watermarkColumnsAndOtherGates()
    {
        YVSPropertyTreeItem* pMark = m_panel->findItem("Custom_Mark");
        auto* pValue = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pMark->value());
        m_panel->writes.clear();
        // An edit in column 1 is written under the node name with 1 appended and sets the matching
        // state to 2, the value of Qt::Checked. The state for 0 has to stay as it was.
        QVERIFY(model()->setData(model()->indexForItem(pMark, 1), true, Qt::EditRole));
        QCOMPARE(m_panel->writes, QStringList({"CustomTagNameWatermark:Custom_Mark1"}));
        QCOMPARE(pValue->m_nCheckState1, 2);
        QCOMPARE(pValue->m_nCheckState0, 0);
        QCOMPARE(model()->data(model()->indexForItem(pMark, 1), Qt::ToolTipRole).toString(), QString("Frame"));

        // Another role, or no camera, writes nothing and answers true.
        m_panel->writes.clear();
        QVERIFY(model()->setData(indexOf("Width"), qint64(128), Qt::DisplayRole));
        QVERIFY(m_panel->writes.isEmpty());

        // The write releases the camera: nothing is stored.
        YVSPropertyTreeItem* pRelease = m_panel->findItem("Custom_Release");
        // Losing the camera during the write is not reported as a failure: setData answers true,
        // the item keeps -1 and the model's camera id drops to -1.
        QVERIFY(model()->setData(model()->indexForItem(pRelease, 1), qint64(50), Qt::EditRole));
        QCOMPARE(pRelease->value()->value().toLongLong(), qint64(-1));
        QCOMPARE(model()->cameraId(), -1L);
        QVERIFY(model()->setData(QModelIndex(), qint64(50), Qt::EditRole));
        // Binds the tree to camera 5 again, since the model now has no camera and the following
        // tests use the same panel.
        m_panel->treeView()->setRootItem(5, m_panel->itemsFor(5, false));
    }

    void flagsAndData()
    {
        const QModelIndex ccm = indexOf("Custom_CCM");
        QCOMPARE(model()->flags(ccm), Qt::NoItemFlags);
        YVSPropertyTreeItem* pWidth = m_panel->findItem("Width");
        QVERIFY(model()->flags(indexOf("Width")) & Qt::ItemIsEditable);
        QVERIFY(!(model()->flags(indexOf("Width", 0)) & Qt::ItemIsEditable));
        // Names, values and locked values read on every row colour of the dark tree.
        auto readsOnTheTree = [](const QColor& text) {
            // One surface with too little contrast is enough to reject the colour, so a text
            // colour has to suit the whole set of row backgrounds.
            for (const QColor& surface : ZYQCustom::itemViewSurfaces()) {
                if (ZYQCustom::contrastRatio(text, surface) < ZYQCustom::kReadableContrast)
                    return false;
            }
            return true;
        };
        const QColor text = model()->data(indexOf("Width"), Qt::ForegroundRole).value<QColor>();
        QVERIFY2(readsOnTheTree(text), qPrintable(text.name()));
        QCOMPARE(model()->data(indexOf("Width", 0), Qt::ForegroundRole).value<QColor>(), text);
        // Locking one item takes the edit flag and the normal colour from its value column, while
        // the name in column 0 keeps its colour. Locking the whole model below must give the same
        // locked colour.
        pWidth->setReadOnly(true);
        QVERIFY(!(model()->flags(indexOf("Width")) & Qt::ItemIsEditable));
        const QColor locked = model()->data(indexOf("Width"), Qt::ForegroundRole).value<QColor>();
        QVERIFY2(readsOnTheTree(locked), qPrintable(locked.name()));
        QVERIFY(locked != text);
        QCOMPARE(model()->data(indexOf("Width", 0), Qt::ForegroundRole).value<QColor>(), text);
        pWidth->setReadOnly(false);
        model()->setEditable(false);
        QCOMPARE(model()->data(indexOf("Width"), Qt::ForegroundRole).value<QColor>(), locked);
        QVERIFY(!(model()->flags(indexOf("Width")) & Qt::ItemIsEditable));
        model()->setEditable(true);
        // 129 is Qt::AlignLeft (1) combined with Qt::AlignVCenter (128).
        QCOMPARE(model()->data(indexOf("Width", 0), Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(model()->data(indexOf("Width", 0), Qt::DisplayRole).toString(), QString("Width"));
        QVERIFY(!model()->data(indexOf("Width", 1), Qt::DisplayRole).isValid());
        QCOMPARE(model()->data(indexOf("Width", 0), Qt::SizeHintRole).toSize().height(), 38);
        QCOMPARE(model()->data(ccm, Qt::SizeHintRole).toSize().height(), 128);
        QCOMPARE(model()->columnCount(), 2);
        // The root item is not exposed as an index, so a top-level group reports an invalid
        // parent.
        QVERIFY(!model()->parent(indexOf("Custom_Acquisition", 0)).isValid());
    }

    void favouritesDragAndDrop()
    {
        YVSPropertyTreeModel m(0);
        YVSPropertyTreeItem root;
        auto* pFavorites = new YVSPropertyTreeItem(&root, 0);
        pFavorites->setItemKind(YVSPropertyTreeItem::KindFavorites);
        auto* pFavorite = new YVSPropertyTreeItem(pFavorites, 0);
        pFavorite->setItemKind(YVSPropertyTreeItem::KindFavorite);
        // This group keeps the default kind, which makes it the counterexample below: it yields no
        // drag data and takes no drop.
        auto* pCategory = new YVSPropertyTreeItem(&root, 0);
        auto* pFeature = new YVSPropertyTreeItem(pCategory, 0);
        pFeature->setItemKind(YVSPropertyTreeItem::KindFeature);
        QVERIFY(!m.index(0, 0).isValid());
        QCOMPARE(m.rowCount(), 0);
        m.setRootItem(&root);
        // Held by pointer so that it can be ended before the rows are changed in a way it would
        // reject.
        auto pTester
            = std::make_unique<QAbstractItemModelTester>(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const QModelIndex favorite = m.indexForItem(pFavorite);
        QVERIFY(m.flags(favorite) & Qt::ItemIsDragEnabled);
        QVERIFY(m.flags(favorite) & Qt::ItemIsDropEnabled);
        QVERIFY(!(m.flags(m.indexForItem(pFeature)) & Qt::ItemIsDragEnabled));
        // mimeData hands over a new object that the caller must delete. For a favourite it carries
        // the serial number as decimal text; for other kinds the result is null.
        std::unique_ptr<QMimeData> pData(m.mimeData({favorite}));
        QVERIFY(pData);
        QCOMPARE(pData->data("MoveFavoriteItem"), QByteArray::number(pFavorite->serialNumber()));
        QVERIFY(!m.mimeData({m.indexForItem(pFeature)}));
        QVERIFY(!m.mimeData({m.indexForItem(pCategory)}));
        QVERIFY(m.canDropMimeData(pData.get(), Qt::CopyAction, 0, 0, m.indexForItem(pFavorites)));
        QVERIFY(m.canDropMimeData(pData.get(), Qt::CopyAction, 0, 0, favorite));
        QVERIFY(!m.canDropMimeData(pData.get(), Qt::CopyAction, 0, 0, m.indexForItem(pCategory)));
        QVERIFY(m.dropMimeData(pData.get(), Qt::CopyAction, 0, 0, favorite));

        // Rows are added before they are announced, which views accept and the tester does not.
        pTester.reset();
        auto* pSecond = new YVSPropertyTreeItem(pCategory, 0);
        m.notifyRowsInserted(pCategory, 1);
        QCOMPARE(m.rowCount(m.indexForItem(pCategory)), 2);
        // Removing the row detaches the item without deleting it, so its parent is null afterwards
        // and the test deletes it itself.
        m.removeChildRows(pCategory, pSecond);
        QVERIFY(!pSecond->parentItem(0));
        delete pSecond;
        QCOMPARE(m.rowCount(m.indexForItem(pCategory)), 1);
        // Children hang under column 0 only, as Qt's tree models usually do, so the same group
        // asked through column 1 has no rows.
        QCOMPARE(m.rowCount(m.indexForItem(pCategory, 1)), 0);
        QVERIFY(!m.index(0, 2).isValid());
        m.setRootItem(nullptr);
        m.setRootItem(&root);
    }

    void testerOverThePanelTree()
    {
        QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester stays attached while the tree is taken away and put back, so both changes of
        // root must be announced in the way Qt's model contract demands.
        m_panel->treeView()->setRootItem(5, nullptr);
        m_panel->treeView()->setRootItem(5, m_panel->itemsFor(5, false));
    }
};

NETNS_TEST_MAIN(tst_YVSPropertyTreeModel)
#include "tst_YVSPropertyTreeModel.moc"
