#pragma once
// The outline of the diagnostic report and of the USB tree's text form: ASCII tree
// glyphs and braced blocks.

#include <QString>
#include <QStringList>

class QFont;

QString treePrefix(int nLevel, bool bBranch, bool bPipe);
QStringList textBlockLines(int nLevel, bool bPipe, const QStringList& lines);
QString textBlock(int nLevel, bool bPipe, const QStringList& lines);

// Breaks text by characters into lines no wider than nWidth, joined by CR LF.
void wrapText(QString& text, const QFont& font, int nWidth);
