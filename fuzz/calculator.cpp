// GenICam formula texts and variable values into the calculator. The first byte chooses the
// mode (bit 0: integer); then the formula's line, then lines "NAME=value".
#include "YVSCalculator.h"

#include <QList>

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
    if (integer) {
        qint64 result = 0;
        calc.evaluateInt(lines[0], &result);
    } else {
        double result = 0;
        calc.evaluate(lines[0], &result);
    }
    return 0;
}
