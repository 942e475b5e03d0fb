// The small editors: the parameter line edit's commit rules, the slider control,
// the draw-ROI editor's buttons, the property combo box and spin box.
#include "QIntegerParamSetCtrl.h"
#include "QPropertyLineEdit.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSFeatureDrawWidget.h"
#include "YVSInterface.h"
#include "YVSPropertyComboBox.h"
#include "YVSPropertySpinBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSlider.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QWheelEvent>
#include <QTest>

// Exercises the small editors on their own, without a panel or camera: each test builds a widget,
// drives it through setters, clicks or signals emitted by hand, and checks texts, tool tips and
// recorded signals. Two tests are table-driven, with a _data function that supplies the rows for
// the function of the same name. initTestCase runs first, and if the shared TestRoot is not valid
// the other tests do not run. The language test also needs TQLV_BIN_DIR to lead to the translation
// file.
class tst_EditControls : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }

    void commitValue_data()
    {
        // As the rows use it: 0 is plain text, 1 float, 2 integer, 3 decimal or hex, 4 address, 5
        // mask and 6 MAC.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // An invalid QVariant here means that the output is not checked for that row.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");

        const QString longText(600, 'a');
        // 200 characters of three bytes make 600 bytes. 511 / 3 leaves 170 whole characters, 510
        // bytes; a cut at byte 511 would split the next one.
        const QString wide = QString::fromUtf8("中").repeated(200);
        QTest::newRow("string cut to 511 bytes")
            << 0 << "" << longText << true << QVariant(QString(511, 'a')) << QString(511, 'a');
        QTest::newRow("UTF-8 cut on a whole character")
            << 0 << "" << wide << true << QVariant(QString::fromUtf8("中").repeated(170))
            << QString::fromUtf8("中").repeated(170);
        // Unchanged text is reported as not accepted, yet the output is filled, and with the text
        // itself instead of a number.
        QTest::newRow("unchanged text") << 2 << "15"
                                        << "15" << false << QVariant(QString("15")) << "15";
        QTest::newRow("letters in an integer refused") << 2 << "15"
                                                       << "abc" << false << QVariant() << "15";
        QTest::newRow("digits and letters in an integer refused") << 2 << "15"
                                                                  << "12abc" << false << QVariant() << "15";
        QTest::newRow("letters in a float refused") << 1 << "0.5"
                                                    << "abc" << false << QVariant() << "0.5";
        // An integer above the range is pulled to the limit and the shown text is rewritten with
        // it, unlike the float row below, where 5 commits 1 but stays on screen.
        QTest::newRow("25 in 10..20") << 2 << "15"
                                      << "25" << true << QVariant(qint64(20)) << "20";
        QTest::newRow("cleared integer commits the last") << 2 << "15"
                                                          << "" << true << QVariant(qint64(15)) << "15";
        QTest::newRow("float 5 in 0..1 keeps the text") << 1 << "0.5"
                                                        << "5" << true << QVariant(1.0f) << "5";
        // 1 * 16 + 15 = 31.
        QTest::newRow("hex 1F") << 3 << "0"
                                << "1F" << true << QVariant(qint64(31)) << "1F";
        // Digits alone are read as decimal: 12 stays 12 and does not become 0x12, which is 18.
        QTest::newRow("decimal 12") << 3 << "0"
                                    << "12" << true << QVariant(qint64(12)) << "12";
        // This kind leaves the refused text in the editor, where the integer and float rows go
        // back to the last value.
        QTest::newRow("no number stays typed") << 3 << "0"
                                               << "xyz" << false << QVariant() << "xyz";
        QTest::newRow("empty dec-or-hex refused") << 3 << "0"
                                                  << "" << false << QVariant() << "";
        QTest::newRow("invalid address restored") << 4 << "10.0.0.1"
                                                  << "300.1.1.1" << false << QVariant() << "10.0.0.1";
        QTest::newRow("valid address") << 4 << "10.0.0.1"
                                       << "192.168.1.2" << true
                                       << QVariant(qint64(YVSInterface::strIP2IntIP("192.168.1.2"))) << "192.168.1.2";
        QTest::newRow("invalid mask restored") << 5 << "255.255.255.0"
                                               << "255.0.255.0" << false << QVariant() << "255.255.255.0";
        QTest::newRow("MAC is never committed") << 6 << ""
                                                << "00:11" << false << QVariant() << "00:11";
    }
    void commitValue()
    {
        QFETCH(int, kind);
        QFETCH(QString, last);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);

        QPropertyLineEdit edit(nullptr, 1);
        // The range setters take the maximum first: setIntRange(20, 10) means 10 to 20. The range
        // is in place before the text, so that commitValue has limits to apply.
        if (kind == 1)
            edit.setFloatRange(1.0f, 0.0f);
        if (kind == 2)
            edit.setIntRange(20, 10);
        edit.setValueText(last, kind);
        edit.setText(typed);
        QVariant out;
        QCOMPARE(edit.commitValue(out), accepted);
        if (value.isValid()) {
            // The type is compared separately because QVariant can call numbers of different types
            // equal, so an int 20 would pass for the qint64 20.
            QCOMPARE(out.userType(), value.userType());
            QCOMPARE(out, value);
        }
        QCOMPARE(edit.text(), shown);
        // A refused commit keeps the old last value. Kinds 0 and 2 remember the corrected text, 20
        // for a typed 25, while the other accepted rows remember what was typed, such as "5" for
        // the float that commits 1.
        QCOMPARE(edit.lastValue(), accepted ? (kind == 0 || kind == 2 ? shown : typed.isEmpty() ? last : typed) : last);
    }

    void toolTips()
    {
        QPropertyLineEdit edit;
        edit.setMaxLength(512);
        // The tip names one less than the maximum length, the same 511 at which commitValue cuts.
        // Each later setter replaces the tip.
        QCOMPARE(edit.toolTip(), QString("Length Limit: 511"));
        edit.setIntRange(20, 10);
        QCOMPARE(edit.toolTip(), QString("Range: 10 to 20"));
        edit.setFloatRange(1.0f, 0.0f);
        QCOMPARE(edit.toolTip(), QString("Range: 0.000000 to 1.000000"));

        YVSPropertySpinBox spin;
        spin.setRange(0, 1000000);
        spin.setSingleStep(1);
        // The event alone makes the spin box build its tip again, no translator needed. sendEvent
        // delivers it before returning, so the check can follow at once.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&spin, &change);
        QCOMPARE(spin.toolTip(), QString("Min:0; Max:1e+06; Step Value:1"));
    }

    void sliderControlSnapsOnRelease()
    {
        QIntegerParamSetCtrl ctrl;
        ctrl.setRange(0, 100);
        ctrl.setStep(8);
        QSignalSpy spy(&ctrl, &QIntegerParamSetCtrl::SigValueChanged);
        auto* pSlider = ctrl.findChild<ZYQCustomSlider*>();
        auto* pLine = ctrl.findChild<QPropertyLineEdit*>();
        QVERIFY(pSlider && pLine);
        QCOMPARE(pSlider->toolTip(), QString("Range:0 to 100"));
        pSlider->setValue(21);
        QCOMPARE(pLine->text(), QString("21"));
        // Moving the slider just updates the line edit; the signal waits for the release.
        QVERIFY(spy.isEmpty());
        emit pSlider->sliderReleased();
        QCOMPARE(spy.size(), 1);
        // Snapping goes down to a multiple of the step: 21 / 8 gives 2, so 16, although 24 is
        // nearer.
        QCOMPARE(spy.at(0).at(0).toInt(), 16);
        QCOMPARE(ctrl.value(), 16);
        // Releasing again on the same value must stay silent.
        emit pSlider->sliderReleased();
        QCOMPARE(spy.size(), 1);

        // A value set by code becomes the one to compare with, and 40 is already 5 * 8, so the
        // release has nothing to report.
        ctrl.setValue(40);
        emit pSlider->sliderReleased();
        QCOMPARE(spy.size(), 1);
        pLine->setText("50");
        emit pLine->editingFinished();
        QCOMPARE(spy.size(), 2);
        // Typed values snap as well: 50 / 8 gives 6, so 48.
        QCOMPARE(spy.at(1).at(0).toInt(), 48);
        // Letters move nothing: the last value is shown again.
        pLine->setText("abc");
        emit pLine->editingFinished();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(ctrl.value(), 48);
        QCOMPARE(pLine->text(), QString("48"));
    }

    void drawEditorClicks_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("emitted");

        QTest::newRow("none active, click Edit") << -1 << 1 << 1 << true;
        QTest::newRow("none active, click ReDraw") << -1 << 0 << 0 << true;
        // While one button is active, a click on the other is ignored without a signal. The active
        // one has to be clicked off first, which does emit and leaves -1.
        QTest::newRow("ReDraw active, click Edit") << 0 << 1 << 0 << false;
        QTest::newRow("ReDraw active, click ReDraw") << 0 << 0 << -1 << true;
        QTest::newRow("Edit active, click Edit") << 1 << 1 << -1 << true;
    }
    void drawEditorClicks()
    {
        QFETCH(int, active);
        QFETCH(int, clicked);
        QFETCH(int, current);
        QFETCH(bool, emitted);

        YVSFeatureDrawWidget draw(0);
        const QList<ZYQCustomPushButton*> buttons = draw.findChildren<ZYQCustomPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QString("ReDraw"));
        QCOMPARE(buttons.at(1)->size(), QSize(65, 30));
        // Reaches the starting state through a real click, before the spy exists, so that this
        // click is not counted.
        if (active >= 0)
            buttons.at(active)->click();
        QSignalSpy spy(&draw, &YVSFeatureDrawWidget::SigButtonClicked);
        buttons.at(clicked)->click();
        QCOMPARE(draw.currentButton(), current);
        QCOMPARE(spy.size(), emitted ? 1 : 0);
        // cUserData "1" marks the active button; with current at -1 both must hold "0".
        for (int i = 0; i < 2; ++i)
            QCOMPARE(buttons.at(i)->cUserData(), QString(i == current ? "1" : "0"));
    }

    // Both buttons read, the active one on its highlight and the other on its grey.
    void drawEditorTextsRead()
    {
        // Themed as inside the client's main window.
        YVSFeatureDrawWidget draw(0);
        draw.setStyleSheet(ZYQCustom::themeStyleSheet());
        draw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        // Activates the first button so that one pass of the loop covers both looks, active and
        // idle.
        draw.setButtonState(true, 0);
        for (ZYQCustomPushButton* pButton : draw.findChildren<ZYQCustomPushButton*>()) {
            const QImage face = pButton->grab().toImage();
            // Four pixels are left out on each side, so the edge of the button does not take part
            // in the measurement.
            const double ratio = TextContrast::shown(face, face.rect().adjusted(4, 4, -4, -4));
            QVERIFY2(
                ratio >= ZYQCustom::kReadableContrast, qPrintable(pButton->text() + ": " + QString::number(ratio)));
        }
    }

    void drawEditorStateWithoutSelection()
    {
        YVSFeatureDrawWidget draw(1);
        const QList<ZYQCustomPushButton*> buttons = draw.findChildren<ZYQCustomPushButton*>();
        // Index -1 selects the second button.
        draw.setButtonState(true, draw.currentButton());
        QCOMPARE(buttons.at(1)->cUserData(), QString("1"));
        QCOMPARE(buttons.at(0)->cUserData(), QString("0"));
        // Marking a button this way does not make it the current one: the highlight changes and
        // the index stays -1.
        QCOMPARE(draw.currentButton(), -1);
        draw.setButtonState(true, 0);
        QCOMPARE(buttons.at(1)->cUserData(), QString("0"));
        draw.setEditEnabled(false);
        QVERIFY(!buttons.at(1)->isEnabled());
    }

    void languageSwitchRetranslates()
    {
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_features_zh_CN.qm"));
        // The widgets are created before the translator is installed, so their new texts can come
        // just from handling the language change.
        YVSFeatureDrawWidget draw(0);
        YVSPropertySpinBox spin;
        spin.setRange(0, 10);
        QPropertyLineEdit edit;
        edit.setIntRange(20, 10);
        QCoreApplication::installTranslator(&translator);
        const QList<ZYQCustomPushButton*> buttons = draw.findChildren<ZYQCustomPushButton*>();
        // Qt posts the change to top-level widgets, so the check has to let the event loop run
        // until the text arrives.
        QTRY_COMPARE(buttons.at(0)->text(), QString::fromUtf8("重画"));
        QCOMPARE(buttons.at(1)->text(), QString::fromUtf8("编辑"));
        QCOMPARE(spin.toolTip(), QString::fromUtf8("最小值:0; 最大值:10; 步长:1"));
        QCOMPARE(edit.toolTip(), QString::fromUtf8("范围: 10 到 20"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(buttons.at(0)->text(), QString("ReDraw"));
    }

    void comboBoxSignalsAndSelection()
    {
        YVSPropertyComboBox box(nullptr, 1);
        box.addValueItem("Beginner", 0);
        box.addValueItem("Expert", 1);
        box.addValueItem("Also expert", 1);
        QSignalSpy spy(&box, &YVSPropertyComboBox::SigPropertyChanged);
        box.setCurrentIndex(1);
        // Without a node name the box reports nothing; below, a raised suppression keeps it silent
        // as well.
        QVERIFY(spy.isEmpty());
        box.setNodeName("UserLevel");
        box.setSignalSuppressed(1);
        box.setCurrentIndex(0);
        QVERIFY(spy.isEmpty());
        box.setSignalSuppressed(0);
        box.selectValue(1);
        // Two entries carry the value 1, and the first of them is chosen.
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        // A value that no entry carries leaves the selection alone.
        box.selectValue(7);
        QCOMPARE(box.currentIndex(), 1);
        // One notch down, which would move a plain QComboBox to the next entry. The box must keep
        // its index and still accept the event, so that it does not travel on to the parent.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&box, &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(box.currentIndex(), 1);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_EditControls)
#include "tst_EditControls.moc"
