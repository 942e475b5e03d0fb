/*
 * Checks the feature difference dialog without a camera: how it lays out its rows, what its
 * buttons return, whether their texts can be read and how it follows a change of language. Each
 * test builds a dialog of its own and reads the outcome from its model, table and buttons.
 * Handlers and answers of ZYQCustom::Test are shared state outside the dialog, so they are cleared
 * after each test. The language test needs TQLV_BIN_DIR in the environment, as it loads the
 * translation from a folder below it.
 */
#include "TextContrast.h"
#include "TestRoot.h"
#include "YVSFeatureDiff.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTest.h"
#include "ZYQCustomTitleBar.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTranslator>
#include <QTest>

class tst_YVSFeatureDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }

    void cleanup()
    {
        // The handler set in buttonsDecideTheResult() captures that test's locals by reference, so
        // it must not stay set once the test has returned.
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
    }

    void categoriesSpanTheirRows()
    {
        YVSFeatureDiff dialog;
        QMap<QString, QList<FeatureDiffEntry>> diffs;
        // An entry is label, value to import, camera value, shown in columns 1 to 3 beside the
        // category in column 0. The map sorts its keys, so Acquisition takes rows 0 to 2 and
        // Analog row 3.
        diffs["Acquisition"] = {{"ExposureTime", "1000", "2000"}, {"Gain", "1", "2"}, {"Width", "64", "32"}};
        diffs["Analog"] = {{"BlackLevel", "5", "/"}};
        dialog.setDiffs(diffs);

        QStandardItemModel* model = dialog.model();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->item(0, 0)->text(), QString("Acquisition"));
        QCOMPARE(dialog.table()->rowSpan(0, 0), 3);
        QCOMPARE(model->item(3, 0)->text(), QString("Analog"));
        QCOMPARE(dialog.table()->rowSpan(3, 0), 1);
        QCOMPARE(model->item(1, 1)->text(), QString("Gain"));
        QCOMPARE(model->item(2, 2)->text(), QString("64"));
        QCOMPARE(model->item(3, 3)->text(), QString("/"));
        QCOMPARE(dialog.table()->rowHeight(3), 38);

        // A refill replaces everything, spans included; no category sorts first.
        diffs.clear();
        diffs["Analog"] = {{"BlackLevel", "5", "6"}};
        diffs[QString()] = {{"DeviceUserID", "a", "b"}, {"Loose", "1", "0"}};
        dialog.setDiffs(diffs);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->item(0, 0)->text(), QString());
        QCOMPARE(model->item(0, 1)->text(), QString("DeviceUserID"));
        // Row 0 spanned three rows before the refill; a span left over would still say 3 here and
        // swallow the Analog row.
        QCOMPARE(dialog.table()->rowSpan(0, 0), 2);
        QCOMPARE(model->item(2, 0)->text(), QString("Analog"));
        QCOMPARE(dialog.table()->rowSpan(2, 0), 1);
    }

    void buttonsDecideTheResult_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<int>("result");
        QTest::newRow("import") << true << 1;
        QTest::newRow("cancel") << false << 0;
    }

    void buttonsDecideTheResult()
    {
        QFETCH(bool, import);
        QFETCH(int, result);
        YVSFeatureDiff dialog;
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            // Any other request gets an invalid QVariant; only the exec() of this very dialog is
            // answered with a click.
            if (request.kind != ZYQCustom::Test::Exec || request.widget != &dialog)
                return QVariant();
            QTest::mouseClick(import ? dialog.importButton() : dialog.cancelButton(), Qt::LeftButton);
            return 7; // ignored: the click already closed the dialog
        });
        QCOMPARE(dialog.exec(), result);
    }

    // The buttons' texts read on the buttons as drawn, before and under the mouse.
    void buttonTextsRead()
    {
        YVSFeatureDiff dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QPushButton* pButton : {dialog.importButton(), dialog.cancelButton()}) {
            for (bool bHover : {false, true}) {
                pButton->setAttribute(Qt::WA_UnderMouse, bHover);
                // Setting the attribute does not restyle the button, so it is polished again
                // before it is grabbed.
                pButton->style()->unpolish(pButton);
                pButton->style()->polish(pButton);
                const QImage image = pButton->grab().toImage();
                const double ratio = TextContrast::controlText(image);
                QVERIFY2(ratio >= ZYQCustom::kReadableContrast,
                    qPrintable(QStringLiteral("%1%2: %3").arg(pButton->text(), bHover ? " (hover)" : "").arg(ratio)));
            }
        }
    }

    void languageSwitchRetranslates()
    {
        YVSFeatureDiff dialog;
        QCOMPARE(dialog.windowTitle(), QString("Feature Difference"));
        QCOMPARE(dialog.importButton()->text(), QString("Import"));
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_featurefiles_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        // The change reaches the dialog through the event loop, so the first text is waited for
        // and the rest can then be compared directly.
        QTRY_COMPARE(dialog.windowTitle(), QString::fromUtf8("属性差异"));
        QCOMPARE(dialog.cTitleBar()->cTitleText(), QString::fromUtf8("属性差异"));
        QCOMPARE(dialog.importButton()->text(), QString::fromUtf8("导入"));
        QCOMPARE(dialog.cancelButton()->text(), QString::fromUtf8("取消"));
        QCOMPARE(dialog.model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("待导入值"));
        QVERIFY(dialog.cancelButton()->width() >= 74);
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(dialog.model()->headerData(0, Qt::Horizontal).toString(), QString("Category"));
    }

private:
    TestRoot m_root;
};

QTEST_MAIN(tst_YVSFeatureDiff)
#include "tst_YVSFeatureDiff.moc"
