// The raw file information dialog on its own, and as the local task runs it for a
// raw file whose name does not describe it.
#include "LocalRawFileDialog.h"
#include "QLocalCfg.h"
#include "QLocalRawCfg.h"
#include "QLocalTask.h"
#include "TestRoot.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>

namespace {

// Finds the dialog's five inputs by object name, so renaming one in the dialog breaks these tests.
// The pointers are not owned and are valid only while the dialog lives.
struct Fields {
    explicit Fields(QWidget* dialog)
        : fileType(dialog->findChild<ZYQCustomComboBox*>("fileTypeCombo"))
        , pixelType(dialog->findChild<ZYQCustomComboBox*>("pixelTypeCombo"))
        , frameRate(dialog->findChild<ZYQCustomSpinBox*>("frameRateSpinBox"))
        , width(dialog->findChild<ZYQCustomSpinBox*>("widthSpinBox"))
        , height(dialog->findChild<ZYQCustomSpinBox*>("heightSpinBox"))
    {
    }
    // A name that is not found leaves a null pointer, which fill() would dereference, so this
    // tells a renamed input from a wrong result.
    bool complete() const { return fileType && pixelType && frameRate && width && height; }
    // The label showing exactly this text, if any.
    static ZYQCustomLabel* label(QWidget* dialog, const QString& text)
    {
        for (ZYQCustomLabel* l : dialog->findChildren<ZYQCustomLabel*>())
            if (l->text() == text)
                return l;
        return nullptr;
    }
    void fill(int type, int rate, int w, int h, const QString& pixel)
    {
        fileType->setCurrentIndex(type);
        frameRate->setValue(rate);
        width->setValue(w);
        height->setValue(h);
        // The entries of the box begin with a space, which has to be part of the search text. An
        // unknown name gives index -1 and leaves nothing selected.
        pixelType->setCurrentIndex(pixelType->findText(" " + pixel));
    }

    ZYQCustomComboBox* fileType;
    ZYQCustomComboBox* pixelType;
    ZYQCustomSpinBox* frameRate;
    ZYQCustomSpinBox* width;
    ZYQCustomSpinBox* height;
};

void clickOk(QLocalRawCfg& dialog)
{
    dialog.cButton(0)->click();
}

} // namespace

// The first three tests work on a dialog they create themselves. The last two let QLocalTask bring
// it up and play the user from the test handler, so they cover the way from the dialog's answer to
// the file on disk.
class tst_QLocalRawCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newFileName_data();
    void newFileName();
    void incompleteInput();
    void frameRateRowFollowsType();
    void taskCopiesUnderFreeName();
    void taskGivesUpOnCancel();

private:
    TestRoot m_root;
};

void tst_QLocalRawCfg::initTestCase()
{
    QVERIFY(m_root.isValid());
    InstallLocalRawFileDialog(nullptr);
}

// A handler left by one task test would otherwise answer the dialogs of the next test, and the
// cancel test needs a log that holds its own requests alone.
void tst_QLocalRawCfg::init()
{
    ZYQCustom::Test::clearHandler();
    ZYQCustom::Test::clearLog();
}

// Each row gives the input, the path before and after, and the sizes shown after OK. Odd sizes go
// down to the next even number, 1001 to 1000 and 481 to 480. The description is put in front of
// the extension, and type 1, video, adds the frame rate as _f25.
void tst_QLocalRawCfg::newFileName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("pixel");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<int>("shownWidth");
    QTest::addColumn<int>("shownHeight");

    QTest::newRow("odd width") << 0 << 1 << 1001 << 800 << "BayerRG8"
                               << "D:\\data\\cap.raw"
                               << "D:\\data\\cap_w1000_h800_pBayerRG8.raw" << 1000 << 800;
    QTest::newRow("video, odd height") << 1 << 25 << 640 << 481 << "Mono12_Packed"
                                       << "D:\\v.raw"
                                       << "D:\\v_w640_h480_pMono12_Packed_f25.raw" << 640 << 480;
    QTest::newRow("points in the path") << 0 << 1 << 64 << 48 << "Mono8"
                                        << "D:\\a.b\\c.d.raw"
                                        << "D:\\a.b\\c.d_w64_h48_pMono8.raw" << 64 << 48;
    QTest::newRow("last pixel type") << 0 << 1 << 2 << 2 << "BayerBG12_Packed"
                                     << "/tmp/x.raw"
                                     << "/tmp/x_w2_h2_pBayerBG12_Packed.raw" << 2 << 2;
    // The last point of the whole path belongs to the folder v1.2. The extension may be looked for
    // in the file name alone, and as there is none, .raw is appended.
    QTest::newRow("point in a folder, none in the name") << 0 << 1 << 8 << 6 << "Mono8"
                                                         << "/tmp/v1.2/capture"
                                                         << "/tmp/v1.2/capture_w8_h6_pMono8.raw" << 8 << 6;
}

void tst_QLocalRawCfg::newFileName()
{
    QFETCH(int, type);
    QFETCH(int, rate);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, pixel);
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(int, shownWidth);
    QFETCH(int, shownHeight);

    QLocalRawCfg dialog;
    Fields fields(&dialog);
    QVERIFY(fields.complete());
    // Pins the length of the list, so adding or removing a pixel type means changing this number
    // too.
    QCOMPARE(fields.pixelType->count(), 29);
    dialog.show();
    fields.fill(type, rate, width, height, pixel);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The inputs must show the same even sizes that go into the name, so the user sees what was
    // changed.
    QCOMPARE(fields.width->value(), shownWidth);
    QCOMPARE(fields.height->value(), shownHeight);
    QCOMPARE(dialog.newFileName(oldPath), newPath);
}

// OK refuses while a size is missing. It shows the hints of all missing sizes at once but moves
// the focus to the first, and another OK after the width is entered clears that hint and moves on
// to the height.
void tst_QLocalRawCfg::incompleteInput()
{
    QLocalRawCfg dialog;
    Fields fields(&dialog);
    dialog.show();
    ZYQCustomLabel* widthHint = Fields::label(&dialog, "*Please enter the frame Width");
    ZYQCustomLabel* heightHint = Fields::label(&dialog, "*Please enter the frame Height");
    QVERIFY(widthHint && heightHint);
    QVERIFY(widthHint->isHidden() && heightHint->isHidden());

    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    QVERIFY(!widthHint->isHidden());
    QVERIFY(!heightHint->isHidden());
    // The dialog's own focusWidget() is asked because, unlike hasFocus(), it does not depend on
    // the window being active.
    QCOMPARE(dialog.focusWidget(), fields.width);

    fields.width->setValue(64);
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    QVERIFY(widthHint->isHidden());
    QVERIFY(!heightHint->isHidden());
    QCOMPARE(dialog.focusWidget(), fields.height);

    fields.height->setValue(48);
    clickOk(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_QLocalRawCfg::frameRateRowFollowsType()
{
    QLocalRawCfg dialog;
    Fields fields(&dialog);
    dialog.show();
    ZYQCustomLabel* rateLabel = Fields::label(&dialog, "Frame Rate:");
    QVERIFY(rateLabel);
    QVERIFY(rateLabel->isHidden() && fields.frameRate->isHidden());
    QCOMPARE(fields.frameRate->value(), 1);

    fields.fileType->setCurrentIndex(1);
    QVERIFY(!rateLabel->isHidden() && !fields.frameRate->isHidden());
    // The rate is changed while it can be seen and then hidden again by going back to type 0. The
    // hidden 30 must not reach the file name, which is why the expected name below has no _f30.
    fields.frameRate->setValue(30);
    fields.fileType->setCurrentIndex(0);
    QVERIFY(rateLabel->isHidden() && fields.frameRate->isHidden());

    fields.width->setValue(4);
    fields.height->setValue(4);
    clickOk(dialog);
    QCOMPARE(dialog.newFileName("/d/f.raw"), QString("/d/f_w4_h4_pMono8.raw"));
}

// The described name and its (1) variant already exist, so the copy has to become (2) without
// touching either. The source file must remain.
void tst_QLocalRawCfg::taskCopiesUnderFreeName()
{
    QTemporaryDir dir;
    // One complete Mono8 frame of 64 by 48 pixels at one byte each, 3072 bytes, which matches what
    // the handler enters in the dialog.
    const QByteArray frame(64 * 48, char(77));
    auto write = [&dir](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    QVERIFY(write("cap.raw", frame));
    QVERIFY(write("cap_w64_h48_pMono8.raw", "taken"));
    QVERIFY(write("cap_w64_h48_pMono8(1).raw", "taken"));

    // Answers only the Exec request of the raw file dialog and leaves all others with an empty
    // reply. The returned 1 equals QDialog::Accepted and stands for the result of the modal run.
    ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request& request) -> QVariant {
        auto* dialog = qobject_cast<QLocalRawCfg*>(request.widget.data());
        if (request.kind != ZYQCustom::Test::Exec || !dialog)
            return QVariant();
        Fields(dialog).fill(0, 1, 64, 48, "Mono8");
        clickOk(*dialog);
        return 1;
    });

    QLocalTask task(-2);
    // The spies have to exist before OpenLocalFile(), or signals sent during that call would be
    // missed.
    QSignalSpy renamed(&task, &QLocalTask::SigFileRename);
    QSignalSpy finished(&task, &QLocalTask::SigThreadFinished);
    QSignalSpy loading(&task, &QLocalTask::SigShowLoadingDlg);
    QVERIFY(task.OpenLocalFile(dir.filePath("cap.raw")));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlaySingleRaw));
    // The task finishes later than the call returns, so the test waits while events run, for up to
    // 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    const QString copy = dir.filePath("cap_w64_h48_pMono8(2).raw");
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed[0][0].toString(), copy);
    QCOMPARE(task.GetFilePath(), copy);
    QCOMPARE(task.GetSourceName(), QString("cap_w64_h48_pMono8(2)"));
    QVERIFY(task.IsImageLoaded());
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    // The copy must match byte for byte. The signal speaks of a rename, yet the check after this
    // one requires the original file to be there still.
    QCOMPARE(copied.readAll(), frame);
    QVERIFY(QFileInfo::exists(dir.filePath("cap.raw")));

    // The task asks for the loading dialog around the copy; the GUI layer's presenter shows it.
    QCOMPARE(loading.count(), 2);
    QCOMPARE(loading[0][0].toBool(), true);
    QCOMPARE(loading[1][0].toBool(), false);
}

// Cancelling must leave nothing behind: opening fails, the task stays in PlayNone, the folder
// holds just the source, and no message box appears.
void tst_QLocalRawCfg::taskGivesUpOnCancel()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("clip.raw"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(16, 'x'));
    // Closing writes out the buffered bytes before the task opens the file.
    file.close();
    ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request& request) -> QVariant {
        auto* dialog = qobject_cast<QLocalRawCfg*>(request.widget.data());
        if (request.kind != ZYQCustom::Test::Exec || !dialog)
            return QVariant();
        // Button 1 is Cancel, and the 0 returned below equals QDialog::Rejected.
        dialog->cButton(1)->click();
        return 0;
    });

    QLocalTask task(-2);
    QVERIFY(!task.OpenLocalFile(dir.filePath("clip.raw")));
    QCOMPARE(task.GetPlayState(), int(QLocalTask::PlayNone));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"clip.raw"}));
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        QVERIFY(r.kind != ZYQCustom::Test::MessageBox);
}

QTEST_MAIN(tst_QLocalRawCfg)
#include "tst_QLocalRawCfg.moc"
