#pragma once
// The one-key page's progress: a rounded groove with a green gradient and the percent.

#include <QProgressBar>

class DTInterProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit DTInterProgressBar(QWidget* parent = nullptr);

    int percent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
