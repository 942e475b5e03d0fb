/*
 * Builds a column of check boxes, one per item plus a final "All", and keeps them in step with an
 * integer of bit flags. A box's button-group id equals its position in the box list, so a click
 * arrives as an index that leads straight to the box. A click first brings the other boxes into
 * line, then is signalled, then the flags are stored through the subclass.
 */
#include "ColumnSelectedWidget.h"

#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "YVSLog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

// Only the pointers to the context and item texts are kept, and they are read again on each
// retranslation, so the strings must outlive the widget; literals do.
ColumnSelectedWidget::ColumnSelectedWidget(QWidget* parent, const char* context, const QList<const char*>& items)
    : ZYQCustomMainWindow(parent)
    , m_context(context)
    , m_items(items)
{
    cSetTitleVisible(false);
    cSetBorderColor("#8F8B88", ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    m_group = new QButtonGroup(this);
    // A button group is exclusive by default, which would let just one box be checked at a time.
    m_group->setExclusive(false);
    QWidget* central = new QWidget;
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->setSpacing(10);
    // Runs one past the last item: with 3 items, ids 0 to 2 are items and id 3 is "All".
    for (int i = 0; i <= m_items.size(); ++i) {
        ZYQCustomCheckBox* box = new ZYQCustomCheckBox(central, 1);
        box->setFixedHeight(30);
        box->cSetFontColor(ZYQCustom::fontColor(1), ZYQCustom::StatusNormal);
        m_group->addButton(box, i);
        m_boxes.append(box);
        layout->addWidget(box);
    }
    retranslateTexts();
    cSetCentralWidget(central);
    YVS_CHECK(connect(m_group, &QButtonGroup::idClicked, this, &ColumnSelectedWidget::OnBtnClicked));
}

int ColumnSelectedWidget::currentShowFlags() const
{
    int flags = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            flags |= 1 << i;
    }
    return flags;
}

void ColumnSelectedWidget::readShowFlags()
{
    const int flags = loadShowFlags();
    for (int i = 0; i < m_items.size(); ++i)
        m_boxes.at(i)->setChecked(flags & (1 << i));
    // With 3 items the mask is 7, so flags 5 leave "All" unchecked. The shift needs fewer than 31
    // items.
    const int all = (1 << m_items.size()) - 1;
    m_boxes.last()->setChecked((flags & all) == all);
}

void ColumnSelectedWidget::writeShowFlags()
{
    storeShowFlags(currentShowFlags());
}

void ColumnSelectedWidget::updateAllBox()
{
    bool all = true;
    for (int i = 0; i < m_items.size() && all; ++i) {
        const ZYQCustomCheckBox* box = m_boxes.at(i);
        // isHidden() reports an explicit hide, so the result is right even before the popup is
        // shown, when isVisible() is false for each box.
        all = box->isHidden() || box->isChecked();
    }
    m_boxes.last()->setChecked(all);
}

void ColumnSelectedWidget::OnBtnClicked(int nBtnIndex)
{
    if (nBtnIndex < 0 || nBtnIndex > m_items.size())
        return;
    if (nBtnIndex == m_items.size()) {
        const bool checked = m_boxes.last()->isChecked();
        // setChecked() does not raise idClicked, so this loop cannot re-enter the slot. Hidden
        // boxes follow "All" too.
        for (int i = 0; i < m_items.size(); ++i)
            m_boxes.at(i)->setChecked(checked);
    } else {
        updateAllBox();
    }
    emit SigItemToggled(nBtnIndex, m_boxes.at(nBtnIndex)->isChecked());
    writeShowFlags();
}

void ColumnSelectedWidget::setItemBoxVisible(int index, bool visible)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_boxes.at(index)->setVisible(visible);
    updateAllBox();
}

void ColumnSelectedWidget::retranslateTexts()
{
    // A language change can arrive while the constructor is still adding boxes; the texts wait
    // until the full set exists.
    if (m_boxes.size() != m_items.size() + 1)
        return;
    for (int i = 0; i < m_items.size(); ++i)
        m_boxes.at(i)->setText(QCoreApplication::translate(m_context, m_items.at(i)));
    m_boxes.last()->setText(QCoreApplication::translate(m_context, "All"));
}

void ColumnSelectedWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
