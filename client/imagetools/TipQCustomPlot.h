#ifndef TIPQCUSTOMPLOT_H
#define TIPQCUSTOMPLOT_H

#include <qcustomplot.h>

class QLabel;

// A plot with a value tip that follows the cross line.
class TipQCustomPlot : public QCustomPlot
{
    Q_OBJECT
public:
    explicit TipQCustomPlot(QWidget* parent = nullptr);

    void hideValueTip();
    void setValueTipStyleSheet(const QString& strStyle);
    // Kept 8 px inside the right edge.
    void showValueTip(QPoint pos, const QString& strText);
    QLabel* valueTip() const { return m_pValueTip; }

signals:
    void sigMouseIn(bool bIn);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_pValueTip = nullptr;
};

#endif // TIPQCUSTOMPLOT_H
