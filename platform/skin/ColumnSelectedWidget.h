#pragma once

#include "ZYQCustomMainWindow.h"

#include <QList>

class QButtonGroup;
class QVBoxLayout;
class ZYQCustomCheckBox;

// The view-choice popup: one check box per item (bit i of the show flags) and
// "All" last. Each click is reported and stored at once; where the flags are
// kept is the subclass's business (loadShowFlags / storeShowFlags).
class ColumnSelectedWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // context: the translation context (the class name); items: the untranslated
    // item texts, bit 0 first. Subclasses call readShowFlags() once they are built.
    ColumnSelectedWidget(QWidget* parent, const char* context, const QList<const char*>& items);

    int itemCount() const { return m_items.size(); }
    // Box index, 0 .. itemCount(); itemCount() is "All".
    ZYQCustomCheckBox* box(int index) const { return m_boxes.value(index); }
    // Bit i for every checked item box, hidden ones included.
    int currentShowFlags() const;

    void readShowFlags();
    void writeShowFlags();

signals:
    void SigItemToggled(int nIndex, bool bChecked);

public slots:
    void OnBtnClicked(int nBtnIndex);

protected:
    virtual int loadShowFlags() const = 0;
    virtual void storeShowFlags(int flags) = 0;
    // Shows or hides an item box, then checks "All" exactly when every shown item box is checked.
    void setItemBoxVisible(int index, bool visible);
    void changeEvent(QEvent* event) override;
    void retranslateTexts();

private:
    void updateAllBox();

    const char* m_context;
    QList<const char*> m_items;
    QList<ZYQCustomCheckBox*> m_boxes;
    QButtonGroup* m_group = nullptr;
};
