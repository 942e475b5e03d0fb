#ifndef YVSCALCULATOR_H
#define YVSCALCULATOR_H

#include <QByteArray>
#include <QMap>
#include <QString>

// Evaluates one GenICam SwissKnife/Converter formula. Pure and reentrant: one
// object per evaluation, no shared state.
class YVSCalculator
{
public:
    enum Mode { Floating, Integer };

    // Limits against hostile feature files.
    static const int MaxLength = 4096;
    static const int MaxDepth = 256;

    explicit YVSCalculator(Mode mode = Floating);

    // Whole identifiers found here are replaced by their values.
    void setVariables(const QMap<QString, double>& vars) { m_vars = vars; }

    // False on any failure; error() then says why and *result is 0.
    bool evaluate(const QByteArray& formula, double* result);
    bool evaluateInt(const QByteArray& formula, qint64* result);
    QString error() const { return m_error; }

private:
    struct Value {
        double d = 0.0;
        qint64 i = 0;
    };

    bool run(const QByteArray& formula, Value* result);
    Value ternary();
    Value binary(int level);
    Value power();
    Value unary();
    Value primary();
    Value number();
    Value identifier();
    Value applyBinary(int op, const Value& a, const Value& b);
    Value applyFunction(const QByteArray& name, const Value& arg);

    Value makeNumber(double v) const;
    Value makeInt(qint64 v) const;
    double asDouble(const Value& v) const;
    qint64 asInt(const Value& v) const;
    bool truthy(const Value& v) const;

    void skipSpaces();
    bool accept(const char* token);
    int matchOperator(int level);
    bool enter(); // one nesting level deeper; false past MaxDepth
    void fail(const QString& message);
    bool failed() const { return !m_error.isEmpty(); }

    Mode m_mode;
    QMap<QString, double> m_vars;
    QByteArray m_text;
    int m_pos = 0;
    int m_depth = 0;
    int m_skip = 0; // > 0 inside a branch whose value is not used
    QString m_error;
};

#endif // YVSCALCULATOR_H
