/*
 * Runs formulas through the calculator in its three forms: Compute with a chained flag, Compute
 * with a map of variables, and ComputeInt for whole numbers. The table-driven tests take a formula
 * and its expected value or a part of the error text, and the rest check what outlasts a single
 * call. A failure returns 0, clears the flag and leaves a text in GetCalculatorErro(), which
 * belongs to the calling thread. Since the reference flag is not set back to true by a success,
 * each test starts it as true.
 */
#include "YVSInterface.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace YVSInterface;

class tst_YVSCalculator : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void failures_data();
    void failures();
    void okFlagIsChained();
    void variables();
    void integerMode_data();
    void integerMode();
    void errorIsPerThread();
};

void tst_YVSCalculator::values_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    // 17301505 is 0x1080001; shifted by 16 it is 0x108, and the mask leaves 8. So 1024 * 768 * 8 /
    // 8 is 786432.
    QTest::newRow("payload") << "1024 * 768 * ((17301505>>16)&0xFF) / 8" << 786432.0;
    QTest::newRow("exponent literal") << "1.23457e+06+1" << 1234571.0;
    QTest::newRow("equality") << "3=3" << 1.0;
    QTest::newRow("inequality") << "3<>3" << 0.0;
    // Grouped from the right: 2**(3**2) is 2**9, or 512. From the left it would be 8**2, or 64.
    QTest::newRow("power right assoc") << "2**3**2" << 512.0;
    QTest::newRow("xor not power") << "5^1" << 4.0;
    QTest::newRow("ternary") << "1?2:3" << 2.0;
    QTest::newRow("ternary right assoc") << "0?1:0?2:3" << 3.0;
    QTest::newRow("converter") << "21*2" << 42.0;
    QTest::newRow("fraction stays") << "(1000000 / 3)" << 1000000.0 / 3;
    QTest::newRow("precedence mul") << "2+3*4" << 14.0;
    // The sign goes with the 2 before the power is taken: (-2)**2 is 4, not -4.
    QTest::newRow("unary minus binds tight") << "-2**2" << 4.0;
    QTest::newRow("power negative exponent") << "2**-1" << 0.5;
    QTest::newRow("shift before compare") << "1<<4>8" << 1.0;
    // Read as 6&(2=2), so 6&1 gives 0. The other grouping, (6&2)=2, would give 1.
    QTest::newRow("equality before bitand") << "6&2=2" << 0.0;
    QTest::newRow("or and") << "0||1&&0" << 0.0;
    QTest::newRow("modulo") << "17%5" << 2.0;
    QTest::newRow("bitwise not") << "~0" << -1.0;
    QTest::newRow("logical not") << "!5" << 0.0;
    QTest::newRow("hex upper") << "0XFF+0x01" << 256.0;
    // Upper, lower and mixed case names are accepted. FLOOR(-1.5) goes down to -2 and ROUND(2.5)
    // goes up to 3, so the sum is 12.
    QTest::newRow("functions") << "ABS(-3)+sqrt(16)+Trunc(2.7)+FLOOR(-1.5)+CEIL(1.2)+ROUND(2.5)"
                               << 3.0 + 4 + 2 - 2 + 2 + 3;
    QTest::newRow("sgn neg") << "SGN(-7)+NEG(2)" << -3.0;
    QTest::newRow("ln exp") << "LN(EXP(2))" << 2.0;
    QTest::newRow("lg") << "LG(1000)" << 3.0;
    QTest::newRow("pi") << "COS(PI)" << -1.0;
    QTest::newRow("e") << "E" << M_E;
    QTest::newRow("spaces") << "  ( 1 +\t2 ) " << 3.0;
    // The branch not taken must not raise its division by zero, which lets a formula guard its own
    // divisor.
    QTest::newRow("guarded division") << "(0=0)?0:(1/0)" << 0.0;
    QTest::newRow("short cut or") << "1||(1/0)" << 1.0;
    QTest::newRow("comparisons") << "(2<=2)+(3>=4)+(1<2)+(2>1)" << 3.0;
    QTest::newRow("leading dot") << ".5*2" << 1.0;
}

void tst_YVSCalculator::values()
{
    QFETCH(QString, formula);
    QFETCH(double, value);
    bool ok = true;
    const double v = Compute(formula.toUtf8().constData(), ok);
    QVERIFY2(ok, GetCalculatorErro());
    // The tolerance is relative above 1 and absolute below it: about 0.0008 for 786432, but 1e-9
    // for 0.5.
    QVERIFY2(std::fabs(v - value) < 1e-9 * std::max(1.0, std::fabs(value)), qPrintable(QString::number(v, 'g', 17)));
}

void tst_YVSCalculator::failures_data()
{
    QTest::addColumn<QByteArray>("formula");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("empty") << QByteArray("") << "Empty";
    QTest::newRow("blank") << QByteArray("   ") << "Empty";
    QTest::newRow("left-over letter") << QByteArray("5+B") << "Unknown identifier";
    QTest::newRow("division by zero") << QByteArray("1/0") << "Division by zero";
    QTest::newRow("modulo by zero") << QByteArray("1%0") << "Division by zero";
    QTest::newRow("syntax") << QByteArray("1+*2") << "Unexpected";
    QTest::newRow("unclosed") << QByteArray("(1+2") << "Missing";
    QTest::newRow("trailing") << QByteArray("1 2") << "Unexpected";
    QTest::newRow("missing colon") << QByteArray("1?2") << "Missing";
    QTest::newRow("unknown function") << QByteArray("FOO(1)") << "Unknown function";
    QTest::newRow("bad hex") << QByteArray("0x") << "hexadecimal";
    QTest::newRow("too long") << QByteArray(4097, '1') << "longer";
    QTest::newRow("too deep") << QByteArray(300, '(') + "1" + QByteArray(300, ')') << "deeper";
    // Signs nest like brackets, so the depth limit has to count them too.
    QTest::newRow("deep unary") << QByteArray(300, '-') + "1"
                                << "deeper";
    // A result that is no number is turned into a failure instead of being returned as NaN.
    QTest::newRow("not a number") << QByteArray("SQRT(-1)") << "not a number";
}

void tst_YVSCalculator::failures()
{
    QFETCH(QByteArray, formula);
    QFETCH(QString, messagePart);
    bool ok = true;
    QCOMPARE(Compute(formula.constData(), ok), 0.0);
    QVERIFY(!ok);
    QVERIFY2(QString::fromUtf8(GetCalculatorErro()).contains(messagePart), GetCalculatorErro());
}

void tst_YVSCalculator::okFlagIsChained()
{
    bool ok = true;
    Compute("1/0", ok);
    Compute("1+1", ok); // success leaves the earlier failure standing
    QVERIFY(!ok);
    // The flag is already false here, so the null formula is checked by its returned 0 alone.
    QVERIFY(qIsNull(Compute(nullptr, ok)));
}

void tst_YVSCalculator::variables()
{
    QMap<QString, double> vars{{"A", 2}, {"AB", 10}, {"WIDTH", 1024}, {"NEGV", -3}};
    // Starting from false shows that this overload also sets the flag to true on success, unlike
    // the one that takes a reference.
    bool ok = false;
    // Whole names only: AB is not A followed by B.
    QCOMPARE(Compute("A+AB", vars, &ok), 12.0);
    QVERIFY(ok);
    // NEGV is -3, so this is 2048 - (-3), or 2051: a negative value keeps its sign after a minus.
    QCOMPARE(Compute("WIDTH*2-NEGV", vars, &ok), 2051.0);
    QVERIFY(ok);
    QCOMPARE(Compute("ABC", vars, &ok), 0.0);
    QVERIFY(!ok);
}

void tst_YVSCalculator::integerMode_data()
{
    QTest::addColumn<QByteArray>("formula");
    QTest::addColumn<qint64>("value");
    QTest::newRow("truncating division") << QByteArray("7/2") << qint64(3);
    QTest::newRow("address") << QByteArray("0x10000+4*3") << qint64(0x1000C);
    QTest::newRow("large") << QByteArray("0xFFFFFFFF+1") << qint64(0x100000000LL);
    QTest::newRow("power") << QByteArray("2**40") << qint64(1LL << 40);
    // Division drops the fraction towards zero, giving -3; rounding down would give -4.
    QTest::newRow("negative division") << QByteArray("-7/2") << qint64(-3);
}

void tst_YVSCalculator::integerMode()
{
    QFETCH(QByteArray, formula);
    QFETCH(qint64, value);
    bool ok = true;
    QCOMPARE(ComputeInt(formula.constData(), ok), value);
    QVERIFY(ok);
}

void tst_YVSCalculator::errorIsPerThread()
{
    bool ok = true;
    Compute("1/0", ok);
    const QString mine = QString::fromUtf8(GetCalculatorErro());
    // This thread's failure is already recorded when the worker computes, so a text shared between
    // threads and not cleared by success would show up in other. result() waits for the worker to
    // end.
    const QString other = QtConcurrent::run([] {
        bool ok2 = true;
        Compute("2+2", ok2);
        return QString::fromUtf8(GetCalculatorErro());
    }).result();
    QVERIFY(!mine.isEmpty());
    QVERIFY(other.isEmpty());
}

QTEST_GUILESS_MAIN(tst_YVSCalculator)
#include "tst_YVSCalculator.moc"
