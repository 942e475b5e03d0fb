#pragma once
// A category tile of the home page: the kit's check box with its caption painted on top.

#include <ZYQCustomCheckBox.h>

class DTCheckBox : public ZYQCustomCheckBox
{
    Q_OBJECT
public:
    explicit DTCheckBox(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
