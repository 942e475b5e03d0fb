#ifndef LOGRECORD_H
#define LOGRECORD_H

#include <QString>

// One line of the SDK log as the viewer shows it.
class LogRecord
{
public:
    explicit LogRecord(int sequence = 0)
        : m_nSequence(sequence)
    {
    }

    // Fills the fields from a line; a line off the layout keeps only its content.
    // True when the line was parsed.
    bool parse(const QString& line);

    int sequence() const { return m_nSequence; }
    QString type, time, content, source, processName, processId;

private:
    int m_nSequence;
};

#endif // LOGRECORD_H
