#ifndef FORMULARESULT_H
#define FORMULARESULT_H

#include <QString>
#include <QtGlobal>

// One evaluated value of a node. Addresses and register values are kept exact,
// so a read or write never reaches another register than the document's.
struct _FORMULA_RESULT_ {
    QString strFormula; // the IntSwissKnife formula that produced it; a register value carries its address's
    QString strVariables; // "[node:value]" items of the selector values it belongs to
    qint64 nValue = 0;
};

#endif // FORMULARESULT_H
