#ifndef FEATURESTREAMFILE_H
#define FEATURESTREAMFILE_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

// The feature stream (".yfs") text: written line by line with "\r\n" after every
// line but the last, read back through a DOM. The client's engine and the
// import/export tool share it.
class FeatureStreamFile
{
public:
    // Header lines up to and including "<Features>". The board line is left out
    // when the camera did not give its board type.
    static QString header(
        const QString& version, const QString& firmware, const QString& model, bool hasBoard, qint64 board);
    static QString featureBlock(const QString& name, const QString& type, const QString& value);
    static QString complexBegin(const QString& name, qint64 length, const QString& reg);
    static QString regValueLine(qint64 address, const QString& variables, const QString& text);
    static QString regValueConverterLine(
        qint64 address, const QString& variables, const QString& text, const QString& to, const QString& from);
    static QString complexEnd();
    static QString footer();

    // Value texts as the file holds them.
    static QString floatText(double value);

    // Reading. False for an empty or malformed text.
    bool read(const QString& text);
    QDomElement root() const { return m_document.documentElement(); }
    // The first "Features" child of the root; null when there is none.
    QDomElement features() const;
    // Text of a header child of the root; *present says whether the child exists.
    QString headerText(const QString& name, bool* present = nullptr) const;

private:
    QDomDocument m_document;
};

#endif // FEATURESTREAMFILE_H
