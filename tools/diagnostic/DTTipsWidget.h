#pragma once
// A dialog's hint line: a small icon and a grey text broken to the widget's width.

#include <QString>
#include <QWidget>

class DTTipsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DTTipsWidget(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setIcon(const QString& icon);
    // Breaks the text to the (fixed) width and fixes the height; call after each change.
    void updateSize();

    QString text() const { return strText; }
    int textTop() const { return nTextTop; }
    int lineHeight() const { return nLineHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutText(int nWidth, int& h);

    QString strText;
    QString strIcon = QStringLiteral(":/YVS/Hint/information.png");
    int nTextTop = 0;
    int nLineHeight = 0;
};
