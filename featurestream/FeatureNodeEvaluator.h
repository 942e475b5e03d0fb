#ifndef FEATURENODEEVALUATOR_H
#define FEATURENODEEVALUATOR_H

#include "FeatureSelectorEntry.h"
#include "FormulaResult.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class FeatureNodeAccess;

// The evaluation context of one run (one export, or one register read of a
// feature): works out register addresses and integer values from the camera's
// GenICam document and reads registers through the engine's access to the camera. Formulas go to
// the utility library's bounded calculator with exact integer text.
class FeatureNodeEvaluator
{
public:
    // One variable of a converter: its name, the node it refers to and that node's values.
    struct ConverterVariable {
        QString strName;
        QString strNode;
        bool bRegister = false; // stands for the raw register word
        QList<_FORMULA_RESULT_> values;
    };
    struct Converter {
        QString strName;
        QList<ConverterVariable> variables;
        QString strFormulaFrom;
        QString strFormulaTo;
    };

    // The map is the worker's own copy: lookups add null entries for missing
    // names and the parents of StructEntry nodes, as the export expects.
    FeatureNodeEvaluator(QMap<QString, QDomElement>& elements, const QList<FeatureSelectorEntry>& selectors,
        bool bigEndian, FeatureNodeAccess* access);

    bool collectSelectors(const QString& featureName);
    // Every selector source yields all its selector's values, also one read through
    // a register: the set of addresses a register may have, whatever the camera's
    // selectors hold now.
    void setAllSelectorValues(bool bAll) { m_bAllSelectorValues = bAll; }
    // The register holding the node's value, or a null element; *converter gets
    // the last Converter or IntConverter met on the way.
    QDomElement getRegNode(const QDomElement& node, QDomElement* converter);
    bool getIntRegAddress(const QDomElement& reg, QList<_FORMULA_RESULT_>& results);
    bool getIntValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results);
    bool getValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results);

    // Length in bytes of a register from its Length or pLength child; false (after
    // the log line naming featureName) when it has none that evaluates above 0.
    bool registerLength(const QDomElement& reg, const QString& featureName, qint64* length);
    // The converter's variables and formulas; false after its log line.
    bool prepareConverter(const QDomElement& element, const QDomElement& reg, Converter& converter);
    // FormulaFrom with the register's variable as "TO" and the others by their
    // value at index (index 0 for a converter of one variable).
    bool converterFromText(const Converter& converter, int index, QString* text);
    // The converter's value of one raw word, 'f' with six decimals; false after the log line.
    static bool computeConverter(const QString& featureName, const QString& fromText, quint32 word, QString* value);

    // Reads length bytes at the address; for an address off the 4-byte grid whose
    // direct read fails, the first word comes from the two neighbouring words.
    bool readRegister(qint64 address, quint32* words, qint64 length, bool* rebuilt);

    FeatureNodeAccess* access() const { return m_pAccess; }
    bool isBigEndian() const { return m_bBigEndian; }

    // Whether the export and the import leave the feature out.
    static bool isSkippedFeature(
        const QString& name, const QStringList& skipList, const QMap<QString, QDomElement>& elements);
    // Literal numbers of the document: "^(0x)?[A-Fa-f0-9]+$".
    static bool isLiteral(const QString& text);
    // Replaces whole identifiers of the formula; names inside longer names stay.
    static QString substitute(const QString& formula, const QMap<QString, QString>& values);
    static quint32 swap32(quint32 word);
    // ceil(length / 4) register words in unsigned decimal joined by ","; swap
    // gives the big-endian value of a 4-byte GigE Vision register.
    static QString wordsText(const quint32* words, qint64 length, bool swap);
    // Word count and a zeroed buffer for a register of that length; false when
    // it cannot be had.
    static bool allocateWords(qint64 length, QVector<quint32>* words);
    // The selector-values label of one variable value.
    static QString variableItem(const QString& node, qint64 value);

private:
    QDomElement element(const QString& name);
    bool bitFieldValue(const QDomElement& node, QList<_FORMULA_RESULT_>& results);
    // Every supported value of the camera's enumeration, in the SDK's order.
    bool enumValues(const QString& name, QList<_FORMULA_RESULT_>& results);
    bool selectorValues(const QDomElement& selector, QList<_FORMULA_RESULT_>& results);
    bool swissKnife(const QDomElement& node, QList<_FORMULA_RESULT_>& results);
    void expandFormula(const QString& formula, const QMap<QString, QList<_FORMULA_RESULT_>>& values,
        const QMap<QString, QString>& nodes, const QMap<QString, QString>& bound, const QString& variables, bool& ok,
        QList<_FORMULA_RESULT_>& results, const QString& nodeName);

    QMap<QString, QDomElement>& m_elements;
    const QList<FeatureSelectorEntry>& m_selectors;
    bool m_bBigEndian;
    FeatureNodeAccess* m_pAccess;
    QMap<QString, QDomElement> m_selectorSources;
    bool m_bAllSelectorValues = false;
};

#endif // FEATURENODEEVALUATOR_H
