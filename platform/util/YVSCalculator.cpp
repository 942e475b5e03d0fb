#include "YVSCalculator.h"
#include "YVSInterface.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

enum Op {
    OpNone,
    OpOr,
    OpAnd,
    OpBitOr,
    OpBitXor,
    OpBitAnd,
    OpEq,
    OpNe,
    OpLt,
    OpGt,
    OpLe,
    OpGe,
    OpShl,
    OpShr,
    OpAdd,
    OpSub,
    OpMul,
    OpDiv,
    OpMod
};

// Binary precedence levels, lowest first; "**" and the unary operators sit above.
const int kLevels = 10;

bool isIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}

// Wrapping integer arithmetic: a formula may overflow, the program may not.
qint64 wrapAdd(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}
qint64 wrapSub(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}
qint64 wrapMul(qint64 a, qint64 b)
{
    return qint64(quint64(a) * quint64(b));
}

qint64 saturate(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

qint64 shiftValue(qint64 v, qint64 n, bool left)
{
    if (n >= 64)
        return left ? 0 : (v < 0 ? -1 : 0);
    if (left)
        return qint64(quint64(v) << n);
    return v >> n;
}

} // namespace

YVSCalculator::YVSCalculator(Mode mode)
    : m_mode(mode)
{
}

bool YVSCalculator::evaluate(const QByteArray& formula, double* result)
{
    Value v;
    const bool ok = run(formula, &v);
    *result = ok ? asDouble(v) : 0.0;
    return ok;
}

bool YVSCalculator::evaluateInt(const QByteArray& formula, qint64* result)
{
    Value v;
    const bool ok = run(formula, &v);
    *result = ok ? asInt(v) : 0;
    return ok;
}

bool YVSCalculator::run(const QByteArray& formula, Value* result)
{
    m_text = formula;
    m_pos = 0;
    m_depth = 0;
    m_skip = 0;
    m_error.clear();
    if (m_text.size() > MaxLength) {
        fail(QStringLiteral("Formula longer than %1 characters.").arg(MaxLength));
        return false;
    }
    skipSpaces();
    if (m_pos >= m_text.size()) {
        fail(QStringLiteral("Empty formula."));
        return false;
    }
    const Value v = ternary();
    skipSpaces();
    if (!failed() && m_pos < m_text.size())
        fail(QStringLiteral("Unexpected \"%1\" at position %2.").arg(QChar::fromLatin1(m_text.at(m_pos))).arg(m_pos));
    if (!failed() && m_mode == Floating && std::isnan(v.d))
        fail(QStringLiteral("The result is not a number."));
    if (failed())
        return false;
    *result = v;
    return true;
}

YVSCalculator::Value YVSCalculator::ternary()
{
    if (!enter())
        return Value();
    Value cond = binary(0);
    skipSpaces();
    if (!failed() && accept("?")) {
        const bool first = truthy(cond);
        if (!first)
            ++m_skip;
        const Value a = ternary();
        if (!first)
            --m_skip;
        skipSpaces();
        if (!failed() && !accept(":"))
            fail(QStringLiteral("Missing \":\" at position %1.").arg(m_pos));
        if (first)
            ++m_skip;
        const Value b = ternary(); // right-associative
        if (first)
            --m_skip;
        cond = first ? a : b;
    }
    --m_depth;
    return cond;
}

int YVSCalculator::matchOperator(int level)
{
    skipSpaces();
    const char* p = m_text.constData() + m_pos;
    const int left = m_text.size() - m_pos;
    auto next = [&](int i) { return i < left ? p[i] : '\0'; };
    int op = OpNone;
    int len = 1;
    switch (level) {
    case 0:
        if (next(0) == '|' && next(1) == '|') {
            op = OpOr;
            len = 2;
        }
        break;
    case 1:
        if (next(0) == '&' && next(1) == '&') {
            op = OpAnd;
            len = 2;
        }
        break;
    case 2:
        if (next(0) == '|' && next(1) != '|')
            op = OpBitOr;
        break;
    case 3:
        if (next(0) == '^')
            op = OpBitXor;
        break;
    case 4:
        if (next(0) == '&' && next(1) != '&')
            op = OpBitAnd;
        break;
    case 5:
        if (next(0) == '=')
            op = OpEq;
        else if (next(0) == '<' && next(1) == '>') {
            op = OpNe;
            len = 2;
        }
        break;
    case 6:
        if (next(0) == '<' && next(1) == '=') {
            op = OpLe;
            len = 2;
        } else if (next(0) == '>' && next(1) == '=') {
            op = OpGe;
            len = 2;
        } else if (next(0) == '<' && next(1) != '<' && next(1) != '>')
            op = OpLt;
        else if (next(0) == '>' && next(1) != '>')
            op = OpGt;
        break;
    case 7:
        if (next(0) == '<' && next(1) == '<') {
            op = OpShl;
            len = 2;
        } else if (next(0) == '>' && next(1) == '>') {
            op = OpShr;
            len = 2;
        }
        break;
    case 8:
        if (next(0) == '+')
            op = OpAdd;
        else if (next(0) == '-')
            op = OpSub;
        break;
    case 9:
        if (next(0) == '*' && next(1) != '*')
            op = OpMul;
        else if (next(0) == '/')
            op = OpDiv;
        else if (next(0) == '%')
            op = OpMod;
        break;
    }
    if (op != OpNone)
        m_pos += len;
    return op;
}

YVSCalculator::Value YVSCalculator::binary(int level)
{
    if (level >= kLevels)
        return power();
    Value a = binary(level + 1);
    while (!failed()) {
        const int op = matchOperator(level);
        if (op == OpNone)
            break;
        // Logical operators do not evaluate (or fail on) what they do not need.
        const bool shortCut = (op == OpOr && truthy(a)) || (op == OpAnd && !truthy(a));
        if (shortCut)
            ++m_skip;
        const Value b = binary(level + 1);
        if (shortCut)
            --m_skip;
        if (failed())
            break;
        a = applyBinary(op, a, b);
    }
    return a;
}

YVSCalculator::Value YVSCalculator::power()
{
    const Value base = unary();
    skipSpaces();
    if (failed() || !accept("**"))
        return base;
    if (!enter())
        return Value();
    const Value exp = power(); // right-associative
    --m_depth;
    if (failed())
        return Value();
    if (m_mode == Integer) {
        const qint64 b = base.i;
        qint64 e = exp.i;
        if (e < 0)
            return makeInt(b == 1 ? 1 : (b == -1 ? ((e & 1) ? -1 : 1) : 0));
        qint64 r = 1;
        qint64 f = b;
        while (e > 0) {
            if (e & 1)
                r = wrapMul(r, f);
            f = wrapMul(f, f);
            e >>= 1;
        }
        return makeInt(r);
    }
    return makeNumber(std::pow(base.d, exp.d));
}

YVSCalculator::Value YVSCalculator::unary()
{
    skipSpaces();
    if (m_pos < m_text.size()) {
        const char c = m_text.at(m_pos);
        if (c == '-' || c == '+' || c == '~' || c == '!') {
            ++m_pos;
            if (!enter())
                return Value();
            const Value v = unary();
            --m_depth;
            if (failed())
                return Value();
            switch (c) {
            case '-':
                return m_mode == Integer ? makeInt(wrapSub(0, v.i)) : makeNumber(-v.d);
            case '+':
                return v;
            case '~':
                return makeInt(~asInt(v));
            default:
                return makeInt(truthy(v) ? 0 : 1);
            }
        }
    }
    return primary();
}

YVSCalculator::Value YVSCalculator::primary()
{
    skipSpaces();
    if (m_pos >= m_text.size()) {
        fail(QStringLiteral("Unexpected end of formula."));
        return Value();
    }
    const char c = m_text.at(m_pos);
    if (c == '(') {
        ++m_pos;
        const Value v = ternary();
        skipSpaces();
        if (!failed() && !accept(")"))
            fail(QStringLiteral("Missing \")\" at position %1.").arg(m_pos));
        return v;
    }
    if (isDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && isDigit(m_text.at(m_pos + 1))))
        return number();
    if (isIdentStart(c))
        return identifier();
    fail(QStringLiteral("Unexpected \"%1\" at position %2.").arg(QChar::fromLatin1(c)).arg(m_pos));
    return Value();
}

YVSCalculator::Value YVSCalculator::number()
{
    const int start = m_pos;
    const char* p = m_text.constData();
    const int n = m_text.size();
    if (p[m_pos] == '0' && m_pos + 1 < n && (p[m_pos + 1] == 'x' || p[m_pos + 1] == 'X')) {
        m_pos += 2;
        const int digits = m_pos;
        while (m_pos < n && std::isxdigit(static_cast<unsigned char>(p[m_pos])))
            ++m_pos;
        if (m_pos == digits || m_pos - digits > 16 || (m_pos < n && isIdentChar(p[m_pos]))) {
            fail(QStringLiteral("Bad hexadecimal number at position %1.").arg(start));
            return Value();
        }
        const quint64 v = m_text.mid(digits, m_pos - digits).toULongLong(nullptr, 16);
        return m_mode == Integer ? makeInt(qint64(v)) : makeNumber(double(v));
    }
    bool isFloat = false;
    while (m_pos < n && isDigit(p[m_pos]))
        ++m_pos;
    if (m_pos < n && p[m_pos] == '.') {
        isFloat = true;
        ++m_pos;
        while (m_pos < n && isDigit(p[m_pos]))
            ++m_pos;
    }
    if (m_pos < n && (p[m_pos] == 'e' || p[m_pos] == 'E')) {
        int q = m_pos + 1;
        if (q < n && (p[q] == '+' || p[q] == '-'))
            ++q;
        if (q < n && isDigit(p[q])) {
            isFloat = true;
            m_pos = q;
            while (m_pos < n && isDigit(p[m_pos]))
                ++m_pos;
        }
    }
    if (m_pos < n && (isIdentChar(p[m_pos]) || p[m_pos] == '.')) {
        fail(QStringLiteral("Bad number at position %1.").arg(start));
        return Value();
    }
    const QByteArray text = m_text.mid(start, m_pos - start);
    if (!isFloat) {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return m_mode == Integer ? makeInt(v) : makeNumber(double(v));
    }
    return makeNumber(text.toDouble());
}

YVSCalculator::Value YVSCalculator::identifier()
{
    const int start = m_pos;
    while (m_pos < m_text.size() && isIdentChar(m_text.at(m_pos)))
        ++m_pos;
    const QByteArray name = m_text.mid(start, m_pos - start);
    const QString key = QString::fromLatin1(name);
    if (m_vars.contains(key))
        return makeNumber(m_vars.value(key));
    skipSpaces();
    if (m_pos < m_text.size() && m_text.at(m_pos) == '(') {
        ++m_pos;
        if (!enter())
            return Value();
        const Value arg = ternary();
        --m_depth;
        skipSpaces();
        if (!failed() && !accept(")"))
            fail(QStringLiteral("Missing \")\" at position %1.").arg(m_pos));
        if (failed())
            return Value();
        return applyFunction(name.toUpper(), arg);
    }
    if (name == "PI")
        return makeNumber(M_PI);
    if (name == "E")
        return makeNumber(M_E);
    fail(QStringLiteral("Unknown identifier \"%1\".").arg(key));
    return Value();
}

YVSCalculator::Value YVSCalculator::applyFunction(const QByteArray& name, const Value& arg)
{
    const double x = asDouble(arg);
    double r = 0.0;
    if (name == "SGN")
        r = x > 0 ? 1 : (x < 0 ? -1 : 0);
    else if (name == "NEG")
        r = -x;
    else if (name == "ATAN")
        r = std::atan(x);
    else if (name == "COS")
        r = std::cos(x);
    else if (name == "SIN")
        r = std::sin(x);
    else if (name == "TAN")
        r = std::tan(x);
    else if (name == "ABS")
        r = std::fabs(x);
    else if (name == "EXP")
        r = std::exp(x);
    else if (name == "LN")
        r = std::log(x);
    else if (name == "LG")
        r = std::log10(x);
    else if (name == "SQRT")
        r = std::sqrt(x);
    else if (name == "TRUNC")
        r = std::trunc(x);
    else if (name == "FLOOR")
        r = std::floor(x);
    else if (name == "CEIL")
        r = std::ceil(x);
    else if (name == "ROUND")
        r = std::round(x);
    else if (name == "ASIN")
        r = std::asin(x);
    else if (name == "ACOS")
        r = std::acos(x);
    else {
        fail(QStringLiteral("Unknown function \"%1\".").arg(QString::fromLatin1(name)));
        return Value();
    }
    if (m_mode == Integer) {
        if (name == "NEG")
            return makeInt(wrapSub(0, arg.i));
        if (name == "ABS")
            return makeInt(arg.i < 0 ? wrapSub(0, arg.i) : arg.i);
    }
    return makeNumber(r);
}

YVSCalculator::Value YVSCalculator::applyBinary(int op, const Value& a, const Value& b)
{
    const bool integer = m_mode == Integer;
    auto cmp = [&](bool r) { return makeInt(r ? 1 : 0); };
    switch (op) {
    case OpOr:
        return cmp(truthy(a) || truthy(b));
    case OpAnd:
        return cmp(truthy(a) && truthy(b));
    case OpBitOr:
        return makeInt(asInt(a) | asInt(b));
    case OpBitXor:
        return makeInt(asInt(a) ^ asInt(b));
    case OpBitAnd:
        return makeInt(asInt(a) & asInt(b));
    case OpEq:
        return cmp(integer ? a.i == b.i : a.d == b.d);
    case OpNe:
        return cmp(integer ? a.i != b.i : a.d != b.d);
    case OpLt:
        return cmp(integer ? a.i < b.i : a.d < b.d);
    case OpGt:
        return cmp(integer ? a.i > b.i : a.d > b.d);
    case OpLe:
        return cmp(integer ? a.i <= b.i : a.d <= b.d);
    case OpGe:
        return cmp(integer ? a.i >= b.i : a.d >= b.d);
    case OpShl:
    case OpShr: {
        const qint64 n = asInt(b);
        if (n < 0) {
            if (!m_skip)
                fail(QStringLiteral("Negative shift count."));
            return Value();
        }
        return makeInt(shiftValue(asInt(a), n, op == OpShl));
    }
    case OpAdd:
        return integer ? makeInt(wrapAdd(a.i, b.i)) : makeNumber(a.d + b.d);
    case OpSub:
        return integer ? makeInt(wrapSub(a.i, b.i)) : makeNumber(a.d - b.d);
    case OpMul:
        return integer ? makeInt(wrapMul(a.i, b.i)) : makeNumber(a.d * b.d);
    case OpDiv:
    case OpMod: {
        const bool zero = op == OpMod ? asInt(b) == 0 : (integer ? b.i == 0 : b.d == 0.0);
        if (zero) {
            if (!m_skip)
                fail(QStringLiteral("Division by zero."));
            return Value();
        }
        const qint64 x = asInt(a);
        const qint64 y = asInt(b);
        // INT64_MIN / -1 overflows in hardware.
        if (y == -1 && (op == OpMod || integer))
            return makeInt(op == OpMod ? 0 : wrapSub(0, x));
        if (op == OpMod)
            return makeInt(x % y);
        return integer ? makeInt(x / y) : makeNumber(a.d / b.d);
    }
    }
    return Value();
}

YVSCalculator::Value YVSCalculator::makeNumber(double v) const
{
    Value r;
    r.d = v;
    r.i = saturate(v);
    return r;
}

YVSCalculator::Value YVSCalculator::makeInt(qint64 v) const
{
    Value r;
    r.i = v;
    r.d = double(v);
    return r;
}

double YVSCalculator::asDouble(const Value& v) const
{
    return m_mode == Integer ? double(v.i) : v.d;
}
qint64 YVSCalculator::asInt(const Value& v) const
{
    return v.i;
}
bool YVSCalculator::truthy(const Value& v) const
{
    return m_mode == Integer ? v.i != 0 : v.d != 0.0;
}

void YVSCalculator::skipSpaces()
{
    while (m_pos < m_text.size()) {
        const char c = m_text.at(m_pos);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        ++m_pos;
    }
}

bool YVSCalculator::accept(const char* token)
{
    const int len = int(std::strlen(token));
    if (m_text.mid(m_pos, len) != token)
        return false;
    m_pos += len;
    return true;
}

bool YVSCalculator::enter()
{
    // Deep nesting in a hostile file must not exhaust the stack.
    if (++m_depth <= MaxDepth)
        return true;
    --m_depth;
    fail(QStringLiteral("Formula nested deeper than %1 levels.").arg(MaxDepth));
    return false;
}

void YVSCalculator::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
}

namespace YVSInterface {

namespace {
thread_local QByteArray t_lastError;

template <typename T, typename Eval> T computeWith(const char* utf8Formula, bool& ok, Eval eval)
{
    YVSCalculator calc(std::is_integral<T>::value ? YVSCalculator::Integer : YVSCalculator::Floating);
    T v = 0;
    if (!eval(calc, QByteArray(utf8Formula ? utf8Formula : ""), &v)) {
        ok = false;
        t_lastError = calc.error().toUtf8();
        return 0;
    }
    return v;
}
} // namespace

double Compute(const char* utf8Formula, bool& ok)
{
    return computeWith<double>(
        utf8Formula, ok, [](YVSCalculator& c, const QByteArray& f, double* v) { return c.evaluate(f, v); });
}

qint64 ComputeInt(const char* utf8Formula, bool& ok)
{
    return computeWith<qint64>(
        utf8Formula, ok, [](YVSCalculator& c, const QByteArray& f, qint64* v) { return c.evaluateInt(f, v); });
}

double Compute(const QString& formula, const QMap<QString, double>& vars, bool* ok)
{
    YVSCalculator calc;
    calc.setVariables(vars);
    double v = 0.0;
    const bool good = calc.evaluate(formula.toUtf8(), &v);
    if (!good)
        t_lastError = calc.error().toUtf8();
    if (ok)
        *ok = good;
    return v;
}

const char* GetCalculatorErro()
{
    return t_lastError.constData();
}

} // namespace YVSInterface
