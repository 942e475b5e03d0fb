// The colour-correction editor in the image-processing page, over the virtual
// camera: its list file, its cells, its switch and what the media library does
// with the matrix.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "FeatureTreeFixture.h"

#include "QDataProcessManager.h"
#include "QPropertyLineEdit.h"
#include "TestRoot.h"
#include "YVSCCMUpdateThread.h"
#include "YVSCCMValueWidget.h"
#include "YVSCCMWidget.h"
#include "YVSFeatureTreeView.h"
#include "YVSImgProcessingFeature.h"
#include "YVSInterface.h"
#include "YVSPropertyTreeModel.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace FeatureTreeFixture;

// Exercises the 3 by 3 colour matrix editor inside the image-processing page and follows its
// values from the cells to the stored list file and on to pixel conversion. Every test gets an
// empty user data folder and opens the page through openPage(), which returns once the editor has
// finished loading. Edits go in through the property model or the cell line edits; the results are
// read from the widgets, from the file after the page is destroyed, and from a separate media
// handle of the same camera. The matrix is kept per camera outside the page, so cleanup() has to
// reset it.
class tst_YVSCCMWidget : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    // Replaced before each test, so no list file carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_userData;
    static constexpr int kId = 61;
    QCameraTask* m_pTask = nullptr;
    std::unique_ptr<YVSImgProcessingFeature> m_page;
    // Another media handle of the camera, as a render view holds one.
    std::unique_ptr<QDataProcessManager> m_pMedia;

    YVSPropertyTreeItem* item(const char* name) const { return m_page->findItem(QString::fromLatin1(name)); }
    // Writes the value column with the edit role, the route an editor in the tree takes. The item
    // must exist, so a page has to be open.
    bool commit(const char* name, const QVariant& value)
    {
        YVSPropertyTreeModel* pModel = m_page->treeView()->propertyModel();
        return pModel->setData(pModel->indexForItem(item(name), 1), value, Qt::EditRole);
    }
    bool rowShown(const char* name) const
    {
        YVSFeatureTreeView* pView = m_page->treeView();
        const QModelIndex index = pView->propertyModel()->indexForItem(item(name), 0);
        return !pView->isRowHidden(index.row(), index.parent());
    }
    // Puts the path together independently of the widget, so comparing it with listFile() checks
    // the widget's own naming.
    QString listPath() const
    {
        return m_userData->path() + QStringLiteral("/CCMList/CCMList_")
            + QCameraTaskManager::GetInstance()->FindCameraTask(kId)->GetSerialNumber() + QStringLiteral(".ini");
    }
    // The page as the user opens it; its editor loaded.
    YVSCCMWidget* openPage()
    {
        // The new page is constructed before the assignment destroys the old one. Tests that
        // reopen the page therefore reset m_page first, so the old editor is gone before the new
        // one loads.
        m_page = std::make_unique<YVSImgProcessingFeature>(YVSMainFeatureWidget::instance());
        m_page->resize(400, 900);
        m_page->setCurrentCamera(kId);
        m_page->expandAll(true);
        auto* pEditor = m_page->treeView()->findChild<YVSCCMWidget*>();
        // Null means there was no editor or that loading took more than 10 seconds; callers check
        // for it before touching a cell.
        if (!pEditor || !QTest::qWaitFor([pEditor] { return !pEditor->isLoading(); }, 10000))
            return nullptr;
        // Delivers events still queued when loading ended, before the tests read the cells.
        QCoreApplication::processEvents();
        return pEditor;
    }
    // Cells are numbered row by row: index 5 is row 1, column 2. The cast is unchecked and relies
    // on every cell holding a YVSCCMValueWidget.
    static QPropertyLineEdit* cell(YVSCCMWidget* pEditor, int nIndex)
    {
        return static_cast<YVSCCMValueWidget*>(pEditor->cellWidget(nIndex / 3, nIndex % 3))->lineEdit();
    }
    static QStringList texts(YVSCCMWidget* pEditor)
    {
        QStringList list;
        for (int i = 0; i < 9; ++i)
            list << cell(pEditor, i)->text();
        return list;
    }
    static int enabledCells(YVSCCMWidget* pEditor)
    {
        int n = 0;
        for (int i = 0; i < 9; ++i)
            n += cell(pEditor, i)->isEnabled();
        return n;
    }
    bool ticked() const { return item("Custom_CCMEnable")->value()->value().toBool(); }
    // setText() does not emit editingFinished, so the signal is sent by hand to make the editor
    // take the value.
    static void type(QPropertyLineEdit* pEdit, const QString& text)
    {
        pEdit->setFocus();
        pEdit->setText(text);
        emit pEdit->editingFinished();
    }
    // The caller owns the result. QSettings writes pending changes when it is destroyed, so its
    // lifetime decides when the file is complete.
    static QSettings* list(const QString& path) { return new QSettings(path, QSettings::IniFormat); }

    // A BayerRG8 patch of red 200, green 100, blue 50 as another media handle of the camera converts it.
    QByteArray convertedPatch() const
    {
        const int w = 8;
        const int h = 8;
        QByteArray bayer(w * h, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bayer[y * w + x] = char((y % 2 == 0) ? (x % 2 == 0 ? 200 : 100) : (x % 2 == 0 ? 100 : 50));
        QByteArray rgb(w * h * 3, '\0');
        YV_MP_CONVERT_PARAM param{};
        param.nWidth = w;
        param.nHeight = h;
        param.nSrcPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(YV_PIXEL_BayerRG8));
        param.pSrcData = reinterpret_cast<const uint8_t*>(bayer.constData());
        param.nSrcDataLen = uint32_t(bayer.size());
        param.nDstPixelType = 27;
        param.pDstBuffer = reinterpret_cast<uint8_t*>(rgb.data());
        param.nDstBufferSize = uint32_t(rgb.size());
        // m_pMedia is not the editor's own handle, so a changed result shows that the matrix
        // applies to the camera's conversions in general. On failure the result is empty, which is
        // why callers check for three bytes.
        const int rc = m_pMedia->ConvertPixelType(&param);
        if (rc != 0)
            return QByteArray();
        // A pixel in the middle, away from the edges.
        return rgb.mid((4 * w + 4) * 3, 3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useFreshRoot(m_root));
        m_pTask = openCamera(kId);
        QVERIFY(m_pTask);
        QVERIFY(builtTree(kId, 0));
        m_pMedia = std::make_unique<QDataProcessManager>(kId);
        m_pMedia->CreateHandle();
    }
    void init()
    {
        m_userData = std::make_unique<QTemporaryDir>();
        YVSInterface::Test::setFolder(YVSInterface::Test::UserData, m_userData->path());
        // The monochrome test leaves the camera on Mono8, so the format is set again before every
        // test.
        QVERIFY(m_pTask->GetNodeAccess().setEnum(QStringLiteral("PixelFormat"), YV_PIXEL_BayerRG8));
    }
    void cleanup()
    {
        // The page goes first, while its user data folder still exists; init() replaces that
        // folder only before the next test.
        m_page.reset();
        const int identity[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
        // The matrix and its switch outlive the page. Left on, they would change the plain
        // conversions a later test compares with.
        QDataProcessManager::SetBayerCCMParam(kId, false, identity);
    }
    void cleanupTestCase()
    {
        YVSInterface::Test::setFolder(YVSInterface::Test::UserData, QString());
        // The handle is released before the camera it belongs to is closed.
        m_pMedia->DestroyHandle();
        m_pMedia.reset();
        closeCamera(kId);
        ClientShutdownFixture::shutDown();
    }

    void aNewCameraGetsAnEmptyListAndTheIdentity()
    {
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        QVERIFY(rowShown("Custom_CCMEnable") && rowShown("Custom_CCMValue"));
        QCOMPARE(pEditor->listFile(), listPath());
        QCOMPARE(QFileInfo(listPath()).size(), 0);
        // With nothing stored the cells show the identity, and they stay disabled as long as the
        // switch is off.
        QCOMPARE(texts(pEditor),
            QStringList({"1.0000", "0.0000", "0.0000", "0.0000", "1.0000", "0.0000", "0.0000", "0.0000", "1.0000"}));
        QCOMPARE(enabledCells(pEditor), 0);
        QVERIFY(!ticked());
    }

    void tickingSwitchesTheMatrixOnForTheCamerasConversions()
    {
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        const QByteArray plain = convertedPatch();
        QCOMPARE(plain.size(), 3);
        // Red must be clearly stronger than blue, or the swap below could pass without any effect.
        QVERIFY(uchar(plain[0]) > uchar(plain[2]) + 100);
        // The switch comes before the typing, since the cells are disabled until it is on.
        QVERIFY(commit("Custom_CCMEnable", true));
        QCOMPARE(enabledCells(pEditor), 9);
        // Red and blue trade places.
        type(cell(pEditor, 0), "0");
        type(cell(pEditor, 2), "1");
        type(cell(pEditor, 6), "1");
        type(cell(pEditor, 8), "0");
        const QByteArray swapped = convertedPatch();
        QCOMPARE(swapped.size(), 3);
        QCOMPARE(uchar(swapped[0]), uchar(plain[2]));
        QCOMPARE(uchar(swapped[1]), uchar(plain[1]));
        QCOMPARE(uchar(swapped[2]), uchar(plain[0]));
        // The page is destroyed before the file is read, so the check sees what the editor leaves
        // behind. A coefficient of 1 is stored as 1024.
        m_page.reset();
        std::unique_ptr<QSettings> stored(list(listPath()));
        QCOMPARE(stored->value("Common/CCMEnable").toBool(), true);
        QCOMPARE(stored->value("Common/CCMValue2").toInt(), 1024);
        QCOMPARE(stored->value("Common/CCMValue0").toInt(), 0);

        // Off again: the conversion is plain.
        pEditor = openPage();
        QVERIFY(pEditor);
        QVERIFY(ticked());
        QCOMPARE(enabledCells(pEditor), 9);
        // A stored "on" is applied when the editor loads it.
        QCOMPARE(convertedPatch(), swapped);
        QVERIFY(commit("Custom_CCMEnable", false));
        QCOMPARE(enabledCells(pEditor), 0);
        // Switching off brings back the plain colours without any cell being typed back to the
        // identity.
        QCOMPARE(convertedPatch(), plain);
    }

    void typedValuesAreClampedRoundedAndStored()
    {
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        QVERIFY(commit("Custom_CCMEnable", true));
        // 5 is above the upper limit of 4, so the cell shows 4.0000 and the file gets 4 * 1024 =
        // 4096.
        type(cell(pEditor, 1), "5");
        QCOMPARE(cell(pEditor, 1)->text(), QStringLiteral("4.0000"));
        type(cell(pEditor, 3), "-0.3333");
        // The typed digits stay in the cell for now, although the stored integer cannot hold them
        // exactly.
        QCOMPARE(cell(pEditor, 3)->text(), QStringLiteral("-0.3333"));
        // Return on an unchanged cell keeps its text and stores nothing.
        type(cell(pEditor, 5), "0.0000");
        QCOMPARE(cell(pEditor, 5)->text(), QStringLiteral("0.0000"));
        m_page.reset();
        std::unique_ptr<QSettings> stored(list(listPath()));
        // Every cell is stored, the untouched ones with their shown values.
        const int expected[9] = {1024, 4096, 0, -341, 1024, 0, 0, 0, 1024};
        for (int i = 0; i < 9; ++i) {
            const QString strKey = QStringLiteral("Common/CCMValue%1").arg(i);
            QVERIFY2(stored->contains(strKey), qPrintable(strKey));
            QCOMPARE(stored->value(strKey).toInt(), expected[i]);
        }
        pEditor = openPage();
        QVERIFY(pEditor);
        // After a reload the text comes from the stored integer: -341 / 1024 = -0.33301, shown as
        // -0.3330.
        QCOMPARE(cell(pEditor, 3)->text(), QStringLiteral("-0.3330"));
    }

    void aMonochromeFormatHidesTheRowsAndReadsNoFile()
    {
        QVERIFY(m_pTask->GetNodeAccess().setEnum(QStringLiteral("PixelFormat"), YV_PIXEL_Mono8));
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(!rowShown("Custom_CCMEnable"));
        QVERIFY(!rowShown("Custom_CCMValue"));
        // Either outcome is accepted here, no editor at all or one that loaded no list.
        if (pEditor)
            QVERIFY(pEditor->listFile().isEmpty());
        // Opening the page with a monochrome format must not even create the list folder.
        QVERIFY(!QFileInfo::exists(m_userData->path() + "/CCMList"));
    }

    void missingKeysTakeTheIdentity()
    {
        QDir().mkpath(m_userData->path() + "/CCMList");
        {
            // The inner scope destroys the QSettings object, which writes the file before the page
            // opens and reads it.
            std::unique_ptr<QSettings> stored(list(listPath()));
            stored->setValue("Common/CCMValue4", 2048);
        }
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        // The stored 2048 shows as 2.0000 in the centre cell. Each missing key takes its own
        // identity value, 1 on the diagonal and 0 elsewhere, and a missing switch counts as off.
        QCOMPARE(texts(pEditor),
            QStringList({"1.0000", "0.0000", "0.0000", "0.0000", "2.0000", "0.0000", "0.0000", "0.0000", "1.0000"}));
        QVERIFY(!ticked());
    }

    void aListThatCannotBeCreatedGivesTheIdentityOff()
    {
        // A file where the folder should be.
        QFile blocker(m_userData->path() + "/CCMList");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        // An empty file name is how the editor reports that it has no list; it still finishes
        // loading and shows the identity.
        QVERIFY(pEditor->listFile().isEmpty());
        QCOMPARE(texts(pEditor),
            QStringList({"1.0000", "0.0000", "0.0000", "0.0000", "1.0000", "0.0000", "0.0000", "0.0000", "1.0000"}));
        QCOMPARE(enabledCells(pEditor), 0);
        QVERIFY(!ticked());
        // The switch still reaches the cells, unstored.
        QVERIFY(commit("Custom_CCMEnable", true));
        QCOMPARE(enabledCells(pEditor), 9);
    }

    void listNamesStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary") << "TQVC00001" << "CCMList_TQVC00001.ini";
        // Slashes, backslashes and spaces turn into underscores while dots stay. Without a
        // separator ".." is just part of a file name, so "../x" gives one name inside the folder.
        QTest::newRow("parent folder") << "../x" << "CCMList_.._x.ini";
        QTest::newRow("absolute") << "/etc/passwd" << "CCMList__etc_passwd.ini";
        QTest::newRow("backslash and space") << "a\\b c" << "CCMList_a_b_c.ini";
    }
    void listNamesStayInTheirFolder()
    {
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(YVSCCMUpdateThread::listFileName(serial), name);
        // listFilePath() joins the given folder and the name directly and adds no CCMList folder
        // of its own.
        QCOMPARE(YVSCCMUpdateThread::listFilePath(m_userData->path(), serial), m_userData->path() + "/" + name);
    }

    void destroyingTheEditorDuringALoadIsSafe()
    {
        YVSCCMWidget* pEditor = openPage();
        QVERIFY(pEditor);
        for (int i = 0; i < 20; ++i) {
            // Starts another load and destroys the page straight after, without waiting for it to
            // end. The reset also invalidates pEditor, so it is taken anew from each page.
            pEditor->startUpdate();
            m_page.reset();
            pEditor = openPage();
            QVERIFY(pEditor);
        }
        // The last load is left running on purpose; cleanup() then destroys the page under it.
        pEditor->startUpdate();
    }
};

NETNS_TEST_MAIN(tst_YVSCCMWidget)
#include "tst_YVSCCMWidget.moc"
