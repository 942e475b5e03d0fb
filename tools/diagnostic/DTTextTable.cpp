/*
 * Builds the lines of a text outline and breaks long text to a pixel width. textBlock joins what
 * textBlockLines makes, which in turn indents with treePrefix; wrapText stands apart and changes
 * its argument in place.
 */
#include "DTTextTable.h"

#include <QFont>
#include <QFontMetrics>

namespace {

const char kLineEnd[] = "\r\n";

int textWidth(const QFontMetrics& fm, const QString& text)
{
    return fm.boundingRect(text).width();
}

} // namespace

// bBranch wins over bPipe. Level 2 gives "|    |----" with bBranch and "|    |    |" with bPipe
// alone.
QString treePrefix(int nLevel, bool bBranch, bool bPipe)
{
    QString prefix = QStringLiteral("|");
    for (int i = 1; i < nLevel; ++i)
        prefix += QStringLiteral("    |");
    if (bBranch)
        prefix += QStringLiteral("----");
    else if (bPipe)
        prefix += QStringLiteral("    |");
    else
        prefix += QStringLiteral("     ");
    return prefix;
}

// No lines give no braces either, so an item without details adds nothing.
QStringList textBlockLines(int nLevel, bool bPipe, const QStringList& lines)
{
    QStringList out;
    if (lines.isEmpty())
        return out;
    const QString p = treePrefix(nLevel, false, bPipe);
    out << p + QStringLiteral("  {");
    for (const QString& line : lines)
        out << p + QStringLiteral("       ") + line;
    out << p + QStringLiteral("  }");
    return out;
}

QString textBlock(int nLevel, bool bPipe, const QStringList& lines)
{
    QString text;
    for (const QString& line : textBlockLines(nLevel, bPipe, lines))
        text += line + QLatin1String(kLineEnd);
    return text;
}

void wrapText(QString& text, const QFont& font, int nWidth)
{
    const QFontMetrics fm(font);
    const int total = textWidth(fm, text);
    if (total <= nWidth || text.isEmpty())
        return;
    // First estimate of the characters per line: 100 characters of 300 px at a width of 150 give
    // 50. Each line then shrinks or grows from it but keeps at least one character, so the loop
    // always moves on.
    const int guess = qMax(1, int(qint64(text.size()) * qMax(nWidth, 0) / qMax(total, 1)));
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        int n = qMin(guess, text.size() - pos);
        if (textWidth(fm, text.mid(pos, n)) > nWidth) {
            while (n > 1 && textWidth(fm, text.mid(pos, n)) > nWidth)
                --n;
        } else {
            while (pos + n < text.size() && textWidth(fm, text.mid(pos, n + 1)) <= nWidth)
                ++n;
        }
        out += text.mid(pos, n) + QLatin1String(kLineEnd);
        pos += n;
    }
    out.chop(2);
    text = out;
}
