/*
 * Stores an integer with each combo entry and reports a change of index through one slot, whether
 * the user or code caused it. The slot emits the node name, the value and the box.
 */
#include "YVSPropertyComboBox.h"

#include <QIcon>
#include <QWheelEvent>

YVSPropertyComboBox::YVSPropertyComboBox(QWidget* parent, int nStyle)
    : ZYQCustomComboBox(parent, nStyle)
{
    connect(
        this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &YVSPropertyComboBox::OnCurrentIndexChanged);
    cSetFontSize(13, 0, QStringList());
}

void YVSPropertyComboBox::addValueItem(const QString& strText, int nValue)
{
    addItem(QIcon(), strText, nValue);
}

void YVSPropertyComboBox::selectValue(const QVariant& value)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole).toInt() == value.toInt()) {
            setCurrentIndex(i);
            return;
        }
    }
}

void YVSPropertyComboBox::OnCurrentIndexChanged(int nIndex)
{
    // Clearing, filling and selectValue also change the index, so callers suppress the signal
    // around them.
    if (m_strNodeName.isEmpty() || m_nSignalSuppressed != 0)
        return;
    emit SigPropertyChanged(m_strNodeName, itemData(nIndex, Qt::UserRole).toInt(), this);
}

void YVSPropertyComboBox::wheelEvent(QWheelEvent* event)
{
    // Neither the selection nor the panel behind moves.
    event->accept();
}
