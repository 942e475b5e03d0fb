/*
 * Keeps a widget's style selector and language as dynamic properties for style sheet rules to
 * match, and re-polishes the widget when they change, since Qt does not re-evaluate such rules by
 * itself. Each helper enters a shared set when built and leaves it when destroyed; a kit-wide
 * language change walks that set.
 */
#include <QVariant>
#include "ZYQCustomQssHelper.h"

#include "ZYQCustom.h"

#include <QSet>
#include <QStyle>
#include <QWidget>

namespace {

QSet<ZYQCustomQssHelper*>& helpers()
{
    // Built on first use, so a helper created during static initialisation still finds it ready.
    static QSet<ZYQCustomQssHelper*> all;
    return all;
}

const char* const kStyleSelector = "StyleSelector";
const char* const kLanguageString = "LanguageString";

} // namespace

ZYQCustomQssHelper::ZYQCustomQssHelper(QWidget* self)
    : m_self(self)
{
    ZYQCustom::initResources();
    helpers().insert(this);
    // This starting value is what cLanguageChange later compares with.
    if (m_self)
        m_self->setProperty(kLanguageString, ZYQCustom::languageString());
}

ZYQCustomQssHelper::~ZYQCustomQssHelper()
{
    helpers().remove(this);
}

void ZYQCustomQssHelper::cLanguageChange()
{
    if (!m_self)
        return;
    const QString lang = ZYQCustom::languageString();
    // An unchanged language stops here, so repeated notifications cost no re-polish.
    if (m_self->property(kLanguageString).toString() == lang)
        return;
    m_self->setProperty(kLanguageString, lang);
    cRepolish(m_self);
}

QString ZYQCustomQssHelper::cLanguageString() const
{
    return ZYQCustom::languageString();
}

QString ZYQCustomQssHelper::cStyleSelector() const
{
    return m_self ? m_self->property(kStyleSelector).toString() : QString();
}

void ZYQCustomQssHelper::cSetStyleSelector(const QString& selector)
{
    cSetStyleSelector(m_self, selector);
}

void ZYQCustomQssHelper::cSetStyleSelector(int selector)
{
    cSetStyleSelector(m_self, selector);
}

void ZYQCustomQssHelper::cSetStyleSelector(QWidget* widget, const QString& selector)
{
    if (!widget)
        return;
    // The property has to be set first, because polishing is what reads it.
    widget->setProperty(kStyleSelector, selector);
    cRepolish(widget);
}

void ZYQCustomQssHelper::cSetStyleSelector(QWidget* widget, int selector)
{
    cSetStyleSelector(widget, QString::number(selector));
}

void ZYQCustomQssHelper::cSetPrivateFontFamily(const QString& family)
{
    m_fontFamily = family;
    if (!m_self)
        return;
    // Starting from the current font changes the family alone and keeps size and weight.
    QFont font = m_self->font();
    font.setFamily(family);
    m_self->setFont(font);
}

QString ZYQCustomQssHelper::cPrivateFontFamily() const
{
    return m_fontFamily;
}

void ZYQCustomQssHelper::cSetShadowOffset(qreal dx, qreal dy)
{
    m_shadowOffset = QPointF(dx, dy);
}

QPointF ZYQCustomQssHelper::cShadowOffset() const
{
    return m_shadowOffset;
}

void ZYQCustomQssHelper::cLanguageChangeAll()
{
    // Walks a copy, because re-polishing may run code that creates or destroys helpers; the check
    // against the live set skips those already gone.
    const QSet<ZYQCustomQssHelper*> all = helpers();
    for (ZYQCustomQssHelper* helper : all) {
        if (helpers().contains(helper))
            helper->cLanguageChange();
    }
}

void ZYQCustomQssHelper::cRepolish(QWidget* widget)
{
    if (!widget)
        return;
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}
