/*
 * Keeps a tool's column flags in LocalConfig under its own key and opens the popup at its button.
 * toggleBelow() picks the width first, because popupPosition() needs it to decide whether the
 * popup fits.
 */
#include "ToolColumnSelectedWidget.h"

#include "ToolAppShell.h"

#include <LocalConfig.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ToolColumnSelectedWidget::ToolColumnSelectedWidget(QWidget* parent, const char* context,
    const QList<const char*>& items, const QString& key, int defaultFlags, int englishWidth, int chineseWidth)
    : ColumnSelectedWidget(parent, context, items)
    , m_key(key)
    , m_default(defaultFlags)
    , m_englishWidth(englishWidth)
    , m_chineseWidth(chineseWidth)
{
}

int ToolColumnSelectedWidget::loadShowFlags() const
{
    return LocalConfig::intValue(m_key, m_default);
}

void ToolColumnSelectedWidget::storeShowFlags(int flags)
{
    LocalConfig::setValue(m_key, flags);
}

QPoint ToolColumnSelectedWidget::popupPosition(const QRect& button, int popupWidth, int screenRight)
{
    // QRect::bottom() and right() are one pixel inside the edge, hence the + 1. For a button at
    // left 1800, 30 wide, a 229 wide popup and screenRight 1920, 2029 is too far, so x becomes
    // 1829 + 1 - 229 = 1601.
    QPoint at(button.left(), button.bottom() + 1 + 2);
    if (at.x() + popupWidth > screenRight)
        at.setX(button.right() + 1 - popupWidth);
    return at;
}

void ToolColumnSelectedWidget::toggleBelow(QWidget* button)
{
    if (isVisible()) {
        hide();
        return;
    }
    // The width of the texts shown, which a language argument may have chosen.
    const QString language = ToolAppShell::textLanguage();
    if (language == QLatin1String("ENG"))
        setFixedWidth(m_englishWidth);
    else if (language == QLatin1String("CH"))
        setFixedWidth(m_chineseWidth);
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    QScreen* screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    // Without a screen the limit is the button's right edge plus the popup's width, which the
    // popup cannot pass, so it stays left-aligned.
    const int screenRight = screen ? screen->geometry().right() + 1 : global.right() + 1 + width();
    cPopup(popupPosition(global, width(), screenRight));
}
