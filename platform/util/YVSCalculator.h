#ifndef YVSCALCULATOR_H
#define YVSCALCULATOR_H

#include <QByteArray>
#include <QString>

// Evaluates one GenICam SwissKnife/Converter formula after its variables have
// been put in. Pure and reentrant: one object per evaluation.
class YVSCalculator
{
public:
    enum Mode { Floating, Integer };

    static const int MaxLength = 4096;
    static const int MaxDepth = 256;

    explicit YVSCalculator(Mode mode = Floating);

    // False on any failure; error() then says why.
    bool evaluate(const QByteArray& formula, double* result);
    QString error() const { return m_error; }

private:
    Mode m_mode;
    QString m_error;
};

#endif // YVSCALCULATOR_H
