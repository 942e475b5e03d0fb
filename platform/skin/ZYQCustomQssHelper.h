#pragma once

#include <QPointF>
#include <QString>

class QWidget;

// Kit styling hooks for plain Qt classes: `class X : public QTabWidget, public ZYQCustomQssHelper`,
// constructed with the widget itself. Keeps the dynamic properties StyleSelector and
// LanguageString that the theme's selectors read.
class ZYQCustomQssHelper
{
public:
    explicit ZYQCustomQssHelper(QWidget* self);
    virtual ~ZYQCustomQssHelper();
    ZYQCustomQssHelper(const ZYQCustomQssHelper&) = delete;
    ZYQCustomQssHelper& operator=(const ZYQCustomQssHelper&) = delete;

    // Re-reads the kit language and re-polishes; call from changeEvent(LanguageChange).
    void cLanguageChange();
    // "CH" or "ENG".
    QString cLanguageString() const;

    QString cStyleSelector() const;
    void cSetStyleSelector(const QString& selector);
    void cSetStyleSelector(int selector);
    static void cSetStyleSelector(QWidget* widget, const QString& selector);
    static void cSetStyleSelector(QWidget* widget, int selector);

    virtual void cSetPrivateFontFamily(const QString& family);
    QString cPrivateFontFamily() const;

    void cSetShadowOffset(qreal dx, qreal dy);
    QPointF cShadowOffset() const;

    // Every live helper re-reads the kit language (ZYQCustom::setLanguage).
    static void cLanguageChangeAll();
    // Re-applies the style sheet after a dynamic property changed.
    static void cRepolish(QWidget* widget);

protected:
    QWidget* cHelperWidget() const { return m_self; }

private:
    QWidget* m_self = nullptr;
    QString m_fontFamily;
    QPointF m_shadowOffset;
};
