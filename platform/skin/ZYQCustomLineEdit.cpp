/*
 * Adds an optional search action and select-all on focus to a line edit. The action exists only
 * while the button is enabled, while the image paths outlive it in m_searchImages, so images may
 * be set before or after the button is switched on.
 */
#include "ZYQCustomLineEdit.h"

#include <QAction>
#include <QFocusEvent>
#include <QTimer>

ZYQCustomLineEdit::ZYQCustomLineEdit(QWidget* parent, int style)
    : QLineEdit(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    m_searchImages[0] = QStringLiteral(":/SkinCtrl/icons/search.svg");
}

ZYQCustomLineEdit::ZYQCustomLineEdit(const QString& text, QWidget* parent, int style)
    : ZYQCustomLineEdit(parent, style)
{
    setText(text);
}

void ZYQCustomLineEdit::cSetEnableSearchButton(bool enable)
{
    // m_searchAction doubles as the enabled flag, so repeating a call with the same value changes
    // nothing.
    if (enable && !m_searchAction) {
        m_searchAction = new QAction(this);
        m_searchAction->setObjectName(QStringLiteral("ZYQSearchAction"));
        updateSearchIcon();
        connect(m_searchAction, &QAction::triggered, this, &ZYQCustomLineEdit::cSigSearchClicked);
        addAction(m_searchAction, QLineEdit::TrailingPosition);
    } else if (!enable && m_searchAction) {
        removeAction(m_searchAction);
        delete m_searchAction;
        m_searchAction = nullptr;
    }
}

bool ZYQCustomLineEdit::cIsSearchButtonEnabled() const
{
    return m_searchAction != nullptr;
}

void ZYQCustomLineEdit::cSetSearchBackImg(const QString& path, int status)
{
    m_searchImages[status] = path;
    updateSearchIcon();
}

void ZYQCustomLineEdit::updateSearchIcon()
{
    if (!m_searchAction)
        return;
    QIcon icon;
    // The icon is built anew from the whole map because addFile only adds: a replaced path would
    // otherwise leave its old image behind. Status 1, 2 and 3 select Active, Selected and
    // Disabled; any other key, 0 or 4 alike, lands in Normal.
    for (auto it = m_searchImages.constBegin(); it != m_searchImages.constEnd(); ++it) {
        const QIcon::Mode mode = it.key() == 1 ? QIcon::Active
            : it.key() == 2                    ? QIcon::Selected
            : it.key() == 3                    ? QIcon::Disabled
                                               : QIcon::Normal;
        icon.addFile(it.value(), QSize(), mode);
    }
    m_searchAction->setIcon(icon);
}

void ZYQCustomLineEdit::cSetEnableIntoSelected(bool enable)
{
    m_intoSelected = enable;
}

// Focus that returns from a closing pop-up, such as the context menu, leaves the user's selection
// alone.
void ZYQCustomLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Deferred: the mouse press that gave the focus would clear the selection again.
    if (m_intoSelected && event->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
