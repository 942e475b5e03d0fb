/*
 * Splits a log line at its fixed labels into the fields of a record. The labels are located first
 * and checked for their order; then the text between them is cut out, or the whole line is kept as
 * content.
 */
#include "LogRecord.h"

namespace {

// A negative length takes the rest of the line.
QString part(const QString& line, int from, int to)
{
    return line.mid(from, to < from ? -1 : to - from);
}

} // namespace

bool LogRecord::parse(const QString& line)
{
    const int dev = line.indexOf(QLatin1String("DevID:"));
    const int src = line.indexOf(QLatin1String("Source-Line:"));
    const int proc = line.indexOf(QLatin1String("ProcessName:"));
    const int desc = line.indexOf(QLatin1String("Description:"));
    const int sol = line.indexOf(QLatin1String("Solution:"));
    // Searched only from a label that was found, since a start of -1 would mean the end of the
    // line. Taking the last parenthesis lets the process name contain one itself.
    const int paren = desc > 0 ? line.lastIndexOf(QLatin1Char('('), desc) : -1;
    const bool fits = dev >= 8 && dev < src && src < desc && desc < sol && proc >= 0 && proc < paren && paren < desc;
    type.clear();
    time.clear();
    source.clear();
    processName.clear();
    processId.clear();
    if (!fits) {
        content = line;
        return false;
    }
    type = line.mid(0, 8).trimmed();
    time = line.mid(8, 24);
    source = part(line, src + 12, proc).trimmed();
    processName = part(line, proc + 12, paren).trimmed();
    // The six characters before "Description:" are dropped.
    processId = part(line, paren + 1, desc - 6).trimmed();
    content = line.mid(dev, src - dev) + line.mid(desc);
    return true;
}
