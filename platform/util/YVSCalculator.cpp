#include "YVSCalculator.h"
#include "YVSInterface.h"

YVSCalculator::YVSCalculator(Mode mode) : m_mode(mode) {}

bool YVSCalculator::evaluate(const QByteArray& formula, double* result)
{
    *result = 0.0;
    m_error = QStringLiteral("not implemented");
    return false;
}

namespace YVSInterface {

namespace {
thread_local QByteArray t_lastError;
}

double Compute(const char* utf8Formula, bool& ok)
{
    YVSCalculator calc;
    double v = 0.0;
    if (!calc.evaluate(QByteArray(utf8Formula ? utf8Formula : ""), &v)) {
        ok = false;
        t_lastError = calc.error().toUtf8();
        return 0.0;
    }
    return v;
}

double Compute(const QString& formula, const QMap<QString, double>& vars, bool* ok)
{
    bool good = true;
    const double v = Compute(formula.toUtf8().constData(), good);
    if (ok)
        *ok = good;
    return v;
}

qint64 ComputeInt(const char* utf8Formula, bool& ok)
{
    return qint64(Compute(utf8Formula, ok));
}

const char* GetCalculatorErro()
{
    return t_lastError.constData();
}

} // namespace YVSInterface
