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
    // The tile's pictures: checked, unchecked, and unchecked under the pointer or pressed.
    void setImages(const QString& checked, const QString& unchecked, const QString& hovered);
    QString currentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole tile toggles, not only the small indicator.
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_caption;
    QString m_checked;
    QString m_unchecked;
    QString m_hovered;
};
