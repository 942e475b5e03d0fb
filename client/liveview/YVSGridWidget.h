#ifndef YVSGRIDWIDGET_H
#define YVSGRIDWIDGET_H

#include <QColor>
#include <QDialog>
#include <QPointer>

class YVSGridWidgetEditor;

// A square grid of thin lines laid over a render view's preview. A frameless translucent
// window; its mask covers only the lines, so presses elsewhere reach the preview.
class YVSGridWidget : public QDialog
{
    Q_OBJECT
public:
    explicit YVSGridWidget(QWidget* parent = nullptr);
    ~YVSGridWidget() override;

    int gap() const { return m_nGap; }
    QColor color() const { return m_color; }
    // The editor pops up at a global point; made on first use, then kept.
    void showEditor(const QPoint& ptGlobal);
    YVSGridWidgetEditor* editor() const;

public slots:
    // Spacing and colour from the settings store.
    void updateGrid();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    int m_nGap = 30;
    QColor m_color = Qt::red;
    QPointer<YVSGridWidgetEditor> m_pEditor;
};

#endif // YVSGRIDWIDGET_H
