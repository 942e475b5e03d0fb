// Every text of the dark theme reads at 4.5:1 on the surface it is drawn on, and the
// kit picks a readable colour where a caller's colour was made for another background.
#include "ZYQCustom.h"

#include <QRegularExpression>
#include <QTest>
#include <QRegularExpressionMatch>

namespace {

// What a selector has gathered over the whole sheet. An empty string means that no usable value
// was found for it.
struct Rule {
    QString color;
    QString background;
};

// "QPushButton:hover" -> "QPushButton": the rule a state's rule inherits from.
QString baseSelector(const QString& selector)
{
    QString base = selector;
    // Removes the listed states and ::item, so "QTreeView::item:selected" gives "QTreeView". A
    // state not listed, such as :disabled, stays in the name.
    base.remove(QRegularExpression(QStringLiteral(":(hover|pressed|checked|selected|focus|read-only|open|closed|"
                                                  "!has-siblings|has-children|has-siblings)\\b|::item\\b")));
    return base.trimmed();
}

// Finds the first declaration of the property whose value is a hex colour, transparent or none;
// other notations give an empty string. The name must follow the start, a semicolon, a brace or
// white space, so that "color" does not match inside "background-color".
QString hexValue(const QString& body, const QString& property)
{
    const QRegularExpression re(QStringLiteral("(?:^|[;{\\s])%1\\s*:\\s*(#[0-9a-fA-F]{6,8}|transparent|none)")
                                    .arg(QRegularExpression::escape(property)));
    const QRegularExpressionMatch m = re.match(body);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class tst_ZYQCustomContrast : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the top
        // of the scale.
        QTest::newRow("black on white") << QColor("#000000") << QColor("#ffffff") << 21.0;
        QTest::newRow("same colour") << QColor("#777777") << QColor("#777777") << 1.0;
        QTest::newRow("#333333 on the dark tree") << QColor("#333333") << QColor("#1e1f22") << 1.30;
        QTest::newRow("#767676 on white, the 4.5 edge") << QColor("#767676") << QColor("#ffffff") << 4.54;
    }
    void ratio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        // The expected values are rounded to two decimals, hence the tolerance.
        QVERIFY2(qAbs(ZYQCustom::contrastRatio(a, b) - expected) < 0.01,
            qPrintable(QString::number(ZYQCustom::contrastRatio(a, b))));
        // The ratio must not depend on which colour comes first, so a caller need not know the
        // lighter one.
        QCOMPARE(ZYQCustom::contrastRatio(a, b), ZYQCustom::contrastRatio(b, a));
    }

    void readableKeepsWhatReadsAndMovesWhatDoesNot_data()
    {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("background");
        // True where the wanted colour already reaches the threshold and has to come back
        // untouched.
        QTest::addColumn<bool>("kept");
        QTest::newRow("#333333 on a light dialog") << QColor("#333333") << QColor("#F2F3F5") << true;
        QTest::newRow("#333333 on the dark tree") << QColor("#333333") << QColor("#1e1f22") << false;
        QTest::newRow("light grey on white") << QColor("#BEBEBE") << QColor("#ffffff") << false;
    }
    void readableKeepsWhatReadsAndMovesWhatDoesNot()
    {
        QFETCH(QColor, wanted);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor chosen = ZYQCustom::readableOn(wanted, {background});
        QCOMPARE(chosen == wanted, kept);
        // Checked in both cases: a kept colour must pass as it is, and a replacement must pass as
        // well.
        QVERIFY2(ZYQCustom::contrastRatio(chosen, background) >= ZYQCustom::kReadableContrast, qPrintable(chosen.name()));
    }

    // Each rule of the theme that gives a text colour or a surface: the text colour it
    // ends with (its own, or its base rule's, or the theme's default) on the surface it
    // ends with. Disabled states are left out: they are meant to recede.
    void themeTextsRead()
    {
        const QString theme = ZYQCustom::themeStyleSheet();
        QVERIFY(!theme.isEmpty());
        QString text = theme;
        // Comments go first, since a brace or comma in one would upset the splitting below. The
        // lazy match stops at the first closing mark, so rules between two comments survive.
        text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
        QMap<QString, Rule> rules;
        QStringList order;
        // Group 1 is the selector list and group 2 the body. Neither may contain a brace, which
        // keeps a match within one rule.
        static const QRegularExpression block(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
        for (auto it = block.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString body = m.captured(2);
            for (QString selector : m.captured(1).split(QLatin1Char(','))) {
                selector = selector.simplified();
                // A selector that appears again gets the same entry, so its rules merge in sheet
                // order.
                Rule& r = rules[selector];
                if (!order.contains(selector))
                    order << selector;
                const QString color = hexValue(body, QStringLiteral("color"));
                QString background = hexValue(body, QStringLiteral("background-color"));
                if (background.isEmpty())
                    background = hexValue(body, QStringLiteral("background"));
                // Only a value that was found overwrites, so a later rule with just a background
                // keeps the earlier text colour.
                if (!color.isEmpty())
                    r.color = color;
                if (!background.isEmpty())
                    r.background = background;
                const QString selColor = hexValue(body, QStringLiteral("selection-color"));
                const QString selBack = hexValue(body, QStringLiteral("selection-background-color"));
                // Selected text stands on a surface of its own and is judged as a separate entry.
                // Its colour is selection-color, else the color of the same body, else the default
                // text.
                if (!selBack.isEmpty()) {
                    Rule& sel = rules[selector + QStringLiteral(" (selection)")];
                    order << selector + QStringLiteral(" (selection)");
                    sel.background = selBack;
                    sel.color = selColor.isEmpty() ? (color.isEmpty() ? QStringLiteral("#e6e6e6") : color) : selColor;
                }
            }
        }
        const QString defaultText = rules.value(QStringLiteral("QWidget")).color;
        const QString defaultSurface = rules.value(QStringLiteral("QDialog")).background;
        // Guards the literal used for selections above: a new default text colour in the theme
        // fails here instead of being measured with the old value.
        QCOMPARE(defaultText, QStringLiteral("#e6e6e6"));
        QStringList failures;
        for (const QString& selector : qAsConst(order)) {
            // Besides disabled states this passes over parts such as indicators, grooves and
            // handles, which are shapes without text.
            if (selector.contains(QLatin1String(":disabled")) || selector.contains(QLatin1String("::indicator"))
                || selector.contains(QLatin1String("::branch")) || selector.contains(QLatin1String("::chunk"))
                || selector.contains(QLatin1String("::groove")) || selector.contains(QLatin1String("::handle"))
                || selector.contains(QLatin1String("::sub-page")) || selector.contains(QLatin1String("::add-page"))
                || selector.contains(QLatin1String("::separator")) || selector.contains(QLatin1String("QScrollBar"))
                || selector.contains(QLatin1String("QSlider")) || selector.contains(QLatin1String("Separator")))
                continue;
            const Rule r = rules.value(selector);
            // A rule with neither value adds no new pair of text and surface.
            if (r.color.isEmpty() && r.background.isEmpty())
                continue;
            // If "QPushButton:hover" gives only a background, its text colour is taken from
            // "QPushButton". A selector without a listed state is its own base.
            const Rule base = rules.value(baseSelector(selector));
            QString color = !r.color.isEmpty() ? r.color : !base.color.isEmpty() ? base.color : defaultText;
            QString background = !r.background.isEmpty() ? r.background : base.background;
            // Transparent and none let the surface beneath show, so the base rule's hex colour is
            // measured, or the dialog's background where the base has none.
            if (background.isEmpty() || background == QLatin1String("transparent") || background == QLatin1String("none"))
                background = base.background.startsWith(QLatin1Char('#')) ? base.background : defaultSurface;
            const double ratio = ZYQCustom::contrastRatio(QColor(color), QColor(background));
            // Collected rather than asserted at once, so that one run names each failing selector
            // with its colours and ratio.
            if (ratio < ZYQCustom::kReadableContrast)
                failures << QStringLiteral("%1: %2 on %3 = %4").arg(selector, color, background).arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("\n  ") + failures.join(QStringLiteral("\n  "))));
    }

    void kitTextColoursReadOnItsSurfaces()
    {
        // Main and secondary texts also stand on hovered and selected rows; hints do not.
        const QList<QColor> all = ZYQCustom::itemViewSurfaces() + QList<QColor>{QColor("#2b2b2d")};
        const QList<QColor> plain{QColor("#1e1f22"), QColor("#232326"), QColor("#2b2b2d")};
        for (int style = 1; style <= 3; ++style) {
            // Style 3 is the hint colour and is held to the three plain surfaces; styles 1 and 2
            // also have to pass on the item view's.
            for (const QColor& s : style == 3 ? plain : all) {
                const double ratio = ZYQCustom::contrastRatio(ZYQCustom::fontColor(style), s);
                QVERIFY2(ratio >= ZYQCustom::kReadableContrast,
                    qPrintable(QStringLiteral("style %1 on %2: %3").arg(style).arg(s.name()).arg(ratio)));
            }
        }
    }
};

QTEST_MAIN(tst_ZYQCustomContrast)
#include "tst_ZYQCustomContrast.moc"
