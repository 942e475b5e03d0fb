// The service panel's lock (codes, answers, clipboard) and the panel's two pages
// over the real UtilKit.ini and LocalConfig.ini.
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSInterface.h"
#include "YVSServiceControlWidget.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomSpinBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QRegularExpression>

namespace {

// Builds the answer the tests expect the lock to accept: SHA-256 over the UTF-8 bytes of the code
// with the suffix joined on directly, as 64 hex digits. QByteArray::toHex writes them in lower
// case, which is why the upper-case row in answers() counts as a different string.
QString digest(const QString& code)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((code + TQLV_SERVICE_LOCK_SUFFIX).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Searches the window's whole child tree by object name. The callers click the result without a
// null test, so the names used here must match the object names set in the widgets.
QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(name);
}

// Stores both filter states at once. As the cases below show, 0 ticks neither box of a pair, 1
// ticks include and 2 ticks exclude.
void setStates(int vendor, int model)
{
    YVSInterface::setVendorFilterState(vendor);
    YVSInterface::setModelFilterState(model);
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() ahead of each one.
// The widgets are built on the stack in each case, while the filter settings and the QLocalCfg
// instance are shared by the whole process, so a case that changes them affects later ones unless
// they are put back.
class tst_YVSServiceControlWidget : public QObject
{
    Q_OBJECT

private:
    // Built together with the test object, so it is in place before the first slot runs and stays
    // until the last case is done.
    TestRoot m_root;

private slots:
    // A failed check here makes Qt Test skip the cases altogether, so none of them runs without a
    // valid root.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    // Runs before every case and before every data row of answers(), so filter states and texts
    // stored by one run cannot decide the next.
    void init()
    {
        setStates(0, 0);
        // The braced list compiles only while the four setters share one signature, because a
        // single function pointer type is deduced for them.
        for (auto set : {YVSInterface::setVendorFilterInclude, YVSInterface::setVendorFilterExclude,
                 YVSInterface::setModelFilterInclude, YVSInterface::setModelFilterExclude})
            set(QString());
    }

    void codesComeFromTheAlphabet()
    {
        const QRegularExpression alphabet("^[a-zA-Z0-9]{10}$");
        YVSServiceAuthWidget first;
        YVSServiceAuthWidget second;
        QVERIFY2(alphabet.match(first.code()).hasMatch(), qPrintable(first.code()));
        QVERIFY2(alphabet.match(second.code()).hasMatch(), qPrintable(second.code()));
        // Ten characters out of 62 allow about 8.4e17 codes, so two equal ones would point to a
        // generator that repeats itself rather than to chance.
        QVERIFY(first.code() != second.code());
        QCOMPARE(YVSServiceAuthWidget::generateRandomCode(0), QString());
        QCOMPARE(YVSServiceAuthWidget::generateRandomCode(64).size(), 64);
        QCOMPARE(first.size(), QSize(390, 225));
        QCOMPARE(first.windowTitle(), QString("Build-In Control"));
    }

    // The form column is an index into the typed array in answers(), so rows and array entries
    // must stay in the same order.
    void answers_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("opens");
        QTest::newRow("lower-case digest") << 0 << true;
        QTest::newRow("upper-case digest") << 1 << false;
        QTest::newRow("leading space") << 2 << false;
        QTest::newRow("trailing space") << 3 << false;
        QTest::newRow("empty") << 4 << false;
        QTest::newRow("another code's answer") << 5 << false;
        QTest::newRow("digest without the suffix") << 6 << false;
    }
    void answers()
    {
        QFETCH(int, form);
        QFETCH(bool, opens);
        YVSServiceAuthWidget lock;
        // isVisible() is true only when the ancestors are shown too, so without this call the
        // error label would count as hidden even after a refusal.
        lock.show();
        const QString code = lock.code();
        const QString right = digest(code);
        // All seven inputs are built for each row and form picks one. Entry 5 is a well-formed
        // digest of a different code, and entry 6 hashes the code alone.
        const QString typed[] = {right, right.toUpper(), " " + right, right + " ", QString(), digest(code + "x"),
            QString::fromLatin1(QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex())};
        lock.answerEdit()->setText(typed[form]);
        // A new QDialog already holds 0, which equals Rejected. With -1 in place, a result that is
        // still -1 after the click proves that the dialog neither accepted nor rejected.
        lock.setResult(-1);
        button(&lock, "serviceOk")->click();
        QCOMPARE(lock.result(), opens ? int(QDialog::Accepted) : -1);
        QCOMPARE(lock.errorLabel()->isVisible(), !opens);
        if (!opens) {
            QCOMPARE(lock.errorLabel()->text(), QString("Authentication failed."));
            // The code must survive a failed attempt, otherwise the answer worked out above would
            // no longer fit the second try.
            QCOMPARE(lock.code(), code);
            // Attempts are not limited: the right answer still opens.
            lock.answerEdit()->setText(right);
            button(&lock, "serviceOk")->click();
            QCOMPARE(lock.result(), int(QDialog::Accepted));
            QVERIFY(!lock.errorLabel()->isVisible());
        }
    }

    void copyAndPasteUseTheClipboard()
    {
        YVSServiceAuthWidget lock;
        QClipboard* clipboard = QApplication::clipboard();
        button(&lock, "serviceCopy")->click();
        QCOMPARE(clipboard->text(), lock.code());
        // The old text shows that pasting replaces the content instead of inserting into it.
        lock.answerEdit()->setText("typed before");
        clipboard->setText(digest(lock.code()));
        button(&lock, "servicePaste")->click();
        QCOMPARE(lock.answerEdit()->text(), digest(lock.code()));
        QVERIFY(lock.checkAnswer());
        // Rejected is 0, the value a fresh dialog has anyway, so the result is moved away first to
        // show that Cancel really set it.
        lock.setResult(-1);
        button(&lock, "serviceCancel")->click();
        QCOMPARE(lock.result(), int(QDialog::Rejected));
    }

    void includeAndExcludeAreExclusive()
    {
        YVSServiceControlWidget panel;
        panel.show();
        QCOMPARE(panel.size(), QSize(640, 470));
        CameraFilterWidget* page = panel.filterPage();
        ZYQCustomCheckBox* exclude = page->checkBox(CameraFilterWidget::VendorExclude);
        ZYQCustomCheckBox* include = page->checkBox(CameraFilterWidget::VendorInclude);
        ZYQCustomLineEdit* excludeText = page->textEdit(CameraFilterWidget::VendorExclude);
        QVERIFY(!excludeText->isVisible());
        exclude->click();
        // Polls while events are processed, so the field may appear a little after the click; the
        // checks after the next click expect the change at once.
        QTRY_VERIFY(excludeText->isVisible());
        excludeText->setText("Acme*");
        include->click();
        QVERIFY(include->isChecked());
        QVERIFY(!exclude->isChecked());
        QVERIFY(!excludeText->isVisible());
        QVERIFY(page->textEdit(CameraFilterWidget::VendorInclude)->isVisible());
        page->textEdit(CameraFilterWidget::VendorInclude)->setText("TQLV");
        // The model boxes are their own pair.
        page->checkBox(CameraFilterWidget::ModelExclude)->click();
        QVERIFY(include->isChecked());
        page->textEdit(CameraFilterWidget::ModelExclude)->setText("TQ-VC5000; X?");

        // OK stores states and texts together. Vendor include is ticked, giving 1, and model
        // exclude is ticked, giving 2; a text is stored even when its box is off.
        button(&panel, "serviceOk")->click();
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QCOMPARE(YVSInterface::vendorFilterState(), 1);
        QCOMPARE(YVSInterface::modelFilterState(), 2);
        QCOMPARE(YVSInterface::vendorFilterInclude(), QString("TQLV"));
        QCOMPARE(YVSInterface::vendorFilterExclude(), QString("Acme*")); // hidden, kept
        QCOMPARE(YVSInterface::modelFilterExclude(), QString("TQ-VC5000; X?"));
    }

    // The settings are written before the panel exists, so the first show has to load them. The
    // edits then differ from the stored values in a box, a text and the number, and none may
    // survive Cancel.
    void cancelThenReopenShowsTheStoredValues()
    {
        setStates(2, 1);
        YVSInterface::setVendorFilterExclude("Acme");
        YVSInterface::setModelFilterInclude("M1;M2");
        YVSServiceControlWidget panel;
        panel.show();
        CameraFilterWidget* page = panel.filterPage();
        QVERIFY(page->checkBox(CameraFilterWidget::VendorExclude)->isChecked());
        QVERIFY(page->checkBox(CameraFilterWidget::ModelInclude)->isChecked());
        QVERIFY(page->textEdit(CameraFilterWidget::VendorExclude)->isVisible());
        QCOMPARE(page->textEdit(CameraFilterWidget::ModelInclude)->text(), QString("M1;M2"));
        // The box is ticked at this point, so the click clears it and leaves the vendor pair with
        // nothing chosen.
        page->checkBox(CameraFilterWidget::VendorExclude)->click();
        page->textEdit(CameraFilterWidget::ModelInclude)->setText("edited");
        panel.thresholdPage()->spinBox()->setValue(7);
        button(&panel, "serviceCancel")->click();
        QCOMPARE(panel.result(), int(QDialog::Rejected));
        panel.hide();
        QCOMPARE(YVSInterface::vendorFilterState(), 2);

        // The same panel is shown again, so the page pointer stays valid and the stored values
        // must be loaded on show, not only on construction.
        panel.show();
        QVERIFY(page->checkBox(CameraFilterWidget::VendorExclude)->isChecked());
        QCOMPARE(page->textEdit(CameraFilterWidget::ModelInclude)->text(), QString("M1;M2"));
        QCOMPARE(panel.thresholdPage()->spinBox()->value(), QLocalCfg::GetInstance()->GetIgnoreNum());
    }

    void stateOutsideTheRangeLeavesTheBoxes()
    {
        YVSServiceControlWidget panel;
        panel.show();
        CameraFilterWidget* page = panel.filterPage();
        page->checkBox(CameraFilterWidget::VendorInclude)->click();
        page->checkBox(CameraFilterWidget::ModelExclude)->click();
        // Neither 3 nor -1 is a known state. The boxes were ticked by clicks and not saved, so
        // finding them still ticked after loadFilters() proves they were left alone; the 0 stored
        // later is in range and clears them.
        setStates(3, -1);
        page->loadFilters();
        QVERIFY(page->checkBox(CameraFilterWidget::VendorInclude)->isChecked());
        QVERIFY(!page->checkBox(CameraFilterWidget::VendorExclude)->isChecked());
        QVERIFY(page->checkBox(CameraFilterWidget::ModelExclude)->isChecked());
        setStates(0, 0);
        page->loadFilters();
        for (int tag = 0; tag < 4; ++tag) {
            QVERIFY(!page->checkBox(tag)->isChecked());
            QVERIFY(!page->textEdit(tag)->isVisible());
        }
    }

    void pagesFollowTheList()
    {
        YVSServiceControlWidget panel;
        panel.show();
        QCOMPARE(panel.pageList()->count(), 2);
        QCOMPARE(panel.pageList()->item(0)->text(), QString("     Camera Filter"));
        QCOMPARE(panel.pageList()->item(1)->text(), QString("     Lostpacket Ignore Number"));
        // QCOMPARE wants the same type on both sides, hence the cast to the base class that
        // currentWidget() returns.
        QCOMPARE(panel.pageStack()->currentWidget(), static_cast<QWidget*>(panel.filterPage()));
        panel.pageList()->setCurrentRow(1);
        QCOMPARE(panel.pageStack()->currentWidget(), static_cast<QWidget*>(panel.thresholdPage()));
        ZYQCustomSpinBox* spin = panel.thresholdPage()->spinBox();
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 1000);
        // Values beyond the range are clamped, not ignored: 1001 becomes 1000 and -1 becomes 0.
        spin->setValue(1001);
        QCOMPARE(spin->value(), 1000);
        spin->setValue(-1);
        QCOMPARE(spin->value(), 0);
    }

    // The number acts for the run; LocalConfig.ini keeps its own.
    void ignoreNumberIsForThisRunOnly()
    {
        // The instance is shared, so its number is remembered here and put back as the last step.
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        const int before = cfg->GetIgnoreNum();
        YVSServiceControlWidget panel;
        panel.show();
        QCOMPARE(panel.thresholdPage()->spinBox()->value(), before);
        panel.thresholdPage()->spinBox()->setValue(250);
        button(&panel, "serviceOk")->click();
        QCOMPARE(cfg->GetIgnoreNum(), 250);
        cfg->SaveConfig();
        QSettings file(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat);
        QVERIFY(QFileInfo::exists(file.fileName()));
        // The fallback of 100 also covers a file without the key. What must not turn up is the 250
        // that was active when SaveConfig() ran.
        QCOMPARE(file.value("InsideParameter/IgnoreNum", 100).toInt(), 100);
        cfg->SetIgnoreNum(before, false);
    }
};

// Creates the QApplication that widgets and the clipboard need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_YVSServiceControlWidget)
#include "tst_YVSServiceControlWidget.moc"
