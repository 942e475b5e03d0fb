// GenICam formula texts and variable values into the calculator. The first byte chooses the
// mode (bit 0: integer); then the formula's line, then lines "NAME=value". A formula that
// evaluates must give the same value in parentheses.
#include "YVSCalculator.h"

#include <QList>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool integer = data[0] & 1;
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)).split('\n');
    QMap<QString, double> vars;
    for (int i = 1; i < lines.size(); ++i) {
        const int eq = lines[i].indexOf('=');
        if (eq > 0)
            vars.insert(QString::fromLatin1(lines[i].left(eq)), lines[i].mid(eq + 1).toDouble());
    }
    YVSCalculator calc(integer ? YVSCalculator::Integer : YVSCalculator::Floating);
    calc.setVariables(vars);
    const QByteArray bracketed = '(' + lines[0] + ')';
    if (integer) {
        qint64 result = 0;
        qint64 again = 0;
        if (calc.evaluateInt(lines[0], &result) && (!calc.evaluateInt(bracketed, &again) || again != result))
            __builtin_trap();
    } else {
        double result = 0;
        double again = 0;
        if (calc.evaluate(lines[0], &result)
            && (!calc.evaluate(bracketed, &again)
                || (std::memcmp(&again, &result, sizeof result) != 0 && !(again != again && result != result))))
            __builtin_trap();
    }
    return 0;
}
