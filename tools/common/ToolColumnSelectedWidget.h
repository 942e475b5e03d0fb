#ifndef TOOLCOLUMNSELECTEDWIDGET_H
#define TOOLCOLUMNSELECTEDWIDGET_H

#include <ColumnSelectedWidget.h>

#include <QPoint>
#include <QRect>
#include <QString>

// A tool's column choice popup: its show flags live under one key of
// LocalConfig.ini in the program-data folder, read and written at once.
class ToolColumnSelectedWidget : public ColumnSelectedWidget
{
    Q_OBJECT
public:
    ToolColumnSelectedWidget(QWidget* parent, const char* context, const QList<const char*>& items, const QString& key,
        int defaultFlags, int englishWidth, int chineseWidth);

    QString key() const { return m_key; }
    int defaultShowFlags() const { return m_default; }

    // Shows or hides box 0 (the port column's, where a tool has one); "All"
    // follows the shown boxes, nothing is stored.
    void setPortIdBoxVisible(bool visible) { setItemBoxVisible(0, visible); }

    // The owner's column-list button: hides a visible popup, else sizes it by the
    // language and opens it 2 pixels below the button, kept inside the screen's right edge.
    void toggleBelow(QWidget* button);
    // Top-left corner for a popup of that width below a button (global rectangle),
    // moved left to the button's right edge when it would pass screenRight.
    static QPoint popupPosition(const QRect& button, int popupWidth, int screenRight);

protected:
    int loadShowFlags() const override;
    void storeShowFlags(int flags) override;

private:
    QString m_key;
    int m_default;
    int m_englishWidth;
    int m_chineseWidth;
};

#endif // TOOLCOLUMNSELECTEDWIDGET_H
