// What a label or a tool tip shows of its text, read the way Qt reads it: as markup
// when its format says so or, in the automatic format, when the text looks like markup.
#ifndef SHOWNTEXT_H
#define SHOWNTEXT_H

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace ShownText {

inline QString of(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

inline QString ofLabel(const QLabel* label)
{
    return label ? of(label->text(), label->textFormat()) : QString();
}

// The tool tip a user gets on hovering the point: a real help event, read off the tip
// label Qt shows; empty when none shows.
inline QString toolTipAt(QWidget* widget, const QPoint& pos)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            return ofLabel(qobject_cast<QLabel*>(top));
    }
    return QString();
}

} // namespace ShownText

#endif // SHOWNTEXT_H
