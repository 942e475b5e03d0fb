#include <BandWidthManagerSelectedWidget.h>
#include <FirmwareUpdaterSelectedWidget.h>
#include <IPConfiguratorSelectedWidget.h>
#include <ImportExportFeaturesSelectedWidget.h>
#include <LogViewerSelectedWidget.h>
#include <TestRoot.h>
#include <YVSInterface.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomTest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<ToolColumnSelectedWidget*()>;

Factory factory(const QString& name)
{
    if (name == "BandWidthManagerSelectedWidget")
        return [] { return new BandWidthManagerSelectedWidget; };
    if (name == "LogViewerSelectedWidget")
        return [] { return new LogViewerSelectedWidget; };
    if (name == "FirmwareUpdaterSelectedWidget")
        return [] { return new FirmwareUpdaterSelectedWidget; };
    if (name == "ImportExportFeaturesSelectedWidget")
        return [] { return new ImportExportFeaturesSelectedWidget; };
    return [] { return new IPConfiguratorSelectedWidget; };
}

// Every translation marked, so a retitled box shows.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QString::fromUtf8("译:") + QString::fromUtf8(context) + "/" + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TstColumnSelectedWidget : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<TestRoot> m_root;

    static int storedFlags(const QString& key)
    {
        return QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat)
            .value(key, -1)
            .toInt();
    }
    static void store(const QString& key, const QVariant& value)
    {
        QSettings s(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat);
        s.setValue(key, value);
    }
    static QList<bool> checks(ColumnSelectedWidget* w)
    {
        QList<bool> out;
        for (int i = 0; i <= w->itemCount(); ++i)
            out << w->box(i)->isChecked();
        return out;
    }
    static QList<bool> expectedChecks(int flags, int n)
    {
        QList<bool> out;
        for (int i = 0; i < n; ++i)
            out << bool(flags & (1 << i));
        const int all = (1 << n) - 1;
        out << ((flags & all) == all);
        return out;
    }
    static void addClasses()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("defaultFlags");
        QTest::newRow("bandwidth") << "BandWidthManagerSelectedWidget"
                                   << "View/MultiBandWidthManagerShowFlage" << 12 << 4093;
        QTest::newRow("log viewer") << "LogViewerSelectedWidget"
                                    << "View/MultiLogViewerShowFlage" << 6 << 63;
        QTest::newRow("firmware") << "FirmwareUpdaterSelectedWidget"
                                  << "View/MultiFirmwareUpdaterShowFlage" << 8 << 235;
        QTest::newRow("import/export") << "ImportExportFeaturesSelectedWidget"
                                       << "View/MultiImportExportFeaturesShowFlage" << 7 << 107;
        QTest::newRow("ip") << "IPConfiguratorSelectedWidget"
                            << "View/MultiIPConfiguratorShowFlage" << 10 << 757;
    }

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
    }

    void flagsAreReadIntoTheBoxes_data() { addClasses(); }
    void flagsAreReadIntoTheBoxes()
    {
        QFETCH(QString, cls);
        QFETCH(QString, key);
        QFETCH(int, n);
        QFETCH(int, defaultFlags);
        const int all = (1 << n) - 1;
        struct Case {
            const char* name;
            QVariant stored;
            int flags;
        };
        const QList<Case> cases{
            {"no key", QVariant(), defaultFlags},
            {"zero", 0, 0},
            {"all bits", all, all},
            {"bits above", 0xFFFF, all},
            {"not a number", "many", 0},
            {"all but the last", all >> 1, all >> 1},
        };
        for (const Case& c : cases) {
            if (c.stored.isValid())
                store(key, c.stored);
            std::unique_ptr<ToolColumnSelectedWidget> w(factory(cls)());
            QCOMPARE(w->itemCount(), n);
            QCOMPARE(w->key(), key);
            QVERIFY2(checks(w.get()) == expectedChecks(c.flags, n), c.name);
            QCOMPARE(w->box(n)->text(), QString("All"));
        }
    }

    void clicksAreReportedAndStoredAtOnce_data() { addClasses(); }
    void clicksAreReportedAndStoredAtOnce()
    {
        QFETCH(QString, cls);
        QFETCH(QString, key);
        QFETCH(int, n);
        const int all = (1 << n) - 1;
        store(key, 0xFFFF);
        std::unique_ptr<ToolColumnSelectedWidget> w(factory(cls)());
        w->show();
        QSignalSpy toggled(w.get(), &ColumnSelectedWidget::SigItemToggled);
        const int last = n - 1; // never the hidden Port ID box

        // Unchecking one box unchecks "All"; the bits above are gone with the write.
        w->box(last)->click();
        QCOMPARE(toggled.takeFirst(), (QVariantList{last, false}));
        QVERIFY(!w->box(n)->isChecked());
        QCOMPARE(storedFlags(key), all & ~(1 << last));
        // Checking the last unchecked box checks it again.
        w->box(last)->click();
        QCOMPARE(toggled.takeFirst(), (QVariantList{last, true}));
        QVERIFY(w->box(n)->isChecked());
        QCOMPARE(storedFlags(key), all);
        // "All" both ways.
        w->box(n)->click();
        QCOMPARE(toggled.takeFirst(), (QVariantList{n, false}));
        QCOMPARE(checks(w.get()), expectedChecks(0, n));
        QCOMPARE(storedFlags(key), 0);
        w->box(n)->click();
        QCOMPARE(toggled.takeFirst(), (QVariantList{n, true}));
        QCOMPARE(checks(w.get()), expectedChecks(all, n));
        QCOMPARE(storedFlags(key), all);
        QVERIFY(toggled.isEmpty());
    }

    void aHiddenPortIdBoxIsLeftOutOfAll()
    {
        const QString key = "View/MultiFirmwareUpdaterShowFlage";
        store(key, 0);
        FirmwareUpdaterSelectedWidget w;
        w.show();
        QVERIFY(w.box(0)->isHidden());
        for (int i = 1; i < 8; ++i)
            w.box(i)->click();
        QVERIFY(w.box(8)->isChecked());
        QCOMPARE(storedFlags(key), 254);
        // Shown again, the unchecked Port ID box unchecks "All"; nothing is written.
        w.setPortIdVisible(true);
        QVERIFY(!w.box(0)->isHidden());
        QVERIFY(!w.box(8)->isChecked());
        w.setPortIdVisible(false);
        QVERIFY(w.box(8)->isChecked());
        QCOMPARE(storedFlags(key), 254);

        // The import/export popup shows its Port ID box until told otherwise.
        store("View/MultiImportExportFeaturesShowFlage", 126);
        ImportExportFeaturesSelectedWidget ie;
        QVERIFY(!ie.box(0)->isHidden());
        QVERIFY(!ie.box(7)->isChecked());
        ie.setPortIdBoxVisible(false);
        QVERIFY(ie.box(7)->isChecked());
        ie.show();
        // "All" off clears the hidden box too; its state is stored like the others'.
        ie.box(7)->click();
        QCOMPARE(storedFlags("View/MultiImportExportFeaturesShowFlage"), 0);
    }

    void aLanguageSwitchRetitlesEveryBox()
    {
        LogViewerSelectedWidget w;
        MarkingTranslator t;
        QCoreApplication::installTranslator(&t);
        QCoreApplication::sendPostedEvents();
        QTRY_COMPARE(w.box(0)->text(), QString::fromUtf8("译:LogViewerSelectedWidget/Type"));
        QCOMPARE(w.box(6)->text(), QString::fromUtf8("译:LogViewerSelectedWidget/All"));
        QCoreApplication::removeTranslator(&t);
        QTRY_COMPARE(w.box(6)->text(), QString("All"));
    }

    void thePopupOpensBelowItsButtonInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("at");
        // Screen right edge at x = 1920.
        QTest::newRow("room on the right") << QRect(100, 50, 24, 24) << 153 << QPoint(100, 76);
        QTest::newRow("exactly at the edge") << QRect(1767, 50, 24, 24) << 153 << QPoint(1767, 76);
        QTest::newRow("past the edge") << QRect(1880, 50, 24, 24) << 229 << QPoint(1904 - 229, 76);
    }
    void thePopupOpensBelowItsButtonInsideTheScreen()
    {
        QFETCH(QRect, button);
        QFETCH(int, width);
        QFETCH(QPoint, at);
        QCOMPARE(ToolColumnSelectedWidget::popupPosition(button, width, 1920), at);
    }

    // In Chinese every box reads in Chinese: the popup is sized for the Chinese
    // texts, so an English one is cut. Each tool's own file carries its popup's
    // texts, and the device tree's where the tool loads no file of the tree's.
    void chineseTextsAreTranslated_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("qm");
        QTest::addColumn<bool>("tree");
        QTest::newRow("bandwidth") << "BandWidthManagerSelectedWidget" << "Bandwidth_Manager_zh_CN.qm" << true;
        QTest::newRow("log viewer") << "LogViewerSelectedWidget" << "LogViewer_zh.qm" << false;
        QTest::newRow("firmware") << "FirmwareUpdaterSelectedWidget" << "Firmware_Updater_zh_CN.qm" << false;
        QTest::newRow("import/export") << "ImportExportFeaturesSelectedWidget" << "Import_Export_Features_zh_CN.qm"
                                       << false;
        QTest::newRow("ip") << "IPConfiguratorSelectedWidget" << "Ip_Configurator_zh_CN.qm" << true;
    }
    void chineseTextsAreTranslated()
    {
        QFETCH(QString, cls);
        QFETCH(QString, qm);
        QFETCH(bool, tree);
        QTranslator translator;
        QVERIFY2(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/" + qm), qPrintable(qm));
        QCoreApplication::installTranslator(&translator);
        const QRegularExpression chinese("[\\x{4e00}-\\x{9fff}]");
        std::unique_ptr<ToolColumnSelectedWidget> popup(factory(cls)());
        for (int i = 0; i <= popup->itemCount(); ++i)
            QVERIFY2(popup->box(i)->text().contains(chinese), qPrintable(cls + ": " + popup->box(i)->text()));
        if (tree) {
            QVERIFY(QCoreApplication::translate("DeviceListMgr", "All Devices").contains(chinese));
            QVERIFY(QCoreApplication::translate("YVSDeviceTree", "Device List").contains(chinese));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    void theButtonOpensThePopupByTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("ENG") << "ENG" << 229;
        QTest::newRow("CH") << "CH" << 181;
    }
    void theButtonOpensThePopupByTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        YVSInterface::setLanguage(language);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget owner;
        owner.setGeometry(screen.right() - 200, screen.top() + 100, 200, 100);
        QPushButton* button = new QPushButton(&owner);
        button->setObjectName("CheckListBtn");
        button->setGeometry(170, 10, 24, 24);
        owner.show();
        BandWidthManagerSelectedWidget popup(&owner);
        popup.hide();
        QRect shownAt;
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) -> QVariant {
            if (r.kind == ZYQCustom::Test::Popup && r.widget == &popup)
                shownAt = popup.geometry();
            return 0;
        });
        popup.toggleBelow(button);
        ZYQCustom::Test::clearHandler();
        const QPoint buttonBottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
        QCOMPARE(shownAt.width(), width);
        QCOMPARE(shownAt.top(), buttonBottomRight.y() + 2);
        // Near the right edge the popup's right edge lines up with the button's.
        QCOMPARE(shownAt.right() + 1, buttonBottomRight.x());
        // A visible popup is hidden by the next click.
        popup.show();
        popup.toggleBelow(button);
        QVERIFY(!popup.isVisible());
    }
};

QTEST_MAIN(TstColumnSelectedWidget)
#include "tst_ColumnSelectedWidget.moc"
