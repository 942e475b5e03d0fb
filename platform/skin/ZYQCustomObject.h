#pragma once

#include "ZYQCustomQssHelper.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QRect;
class QStyleOption;
class QWidget;

// Styling base of every kit widget. Each setter takes (value, status, sub-controls): the status
// is ZYQCustom::ItemStatus; an empty list styles the widget itself, an entry names a sub-control
// or state ("::indicator", ":checked", a ZYQCustomCheckBox::cSuffixString key). The rules become
// this widget's own style sheet, selected by a per-widget id so they never reach children.
class ZYQCustomObject : public ZYQCustomQssHelper
{
public:
    explicit ZYQCustomObject(QWidget* self);
    ~ZYQCustomObject() override;

    void cSetBackgroundColor(const QString& colour, int status = 0, const QStringList& subControls = {});
    void cSetBackgroundColor(const char* colour, int status = 0, const QStringList& subControls = {});
    void cSetBackgroundColor(const QColor& colour, int status = 0, const QStringList& subControls = {});
    void cSetBackgroundImage(const QString& path, int status = 0, const QStringList& subControls = {});
    void cSetBorderImage(const QString& path, int status = 0, const QStringList& subControls = {});
    virtual void cSetIcon(const QString& path, int status = 0);

    void cSetBorderColor(const QString& colour, int edge = 4, int status = 0, const QStringList& subControls = {});
    void cSetBorderColor(const char* colour, int edge = 4, int status = 0, const QStringList& subControls = {});
    void cSetBorderColor(const QColor& colour, int edge = 4, int status = 0, const QStringList& subControls = {});
    void cSetBorderWidth(int width, int edge = 4, int status = 0, const QStringList& subControls = {});
    void cSetBorderRadius(int radius, int corner = 4, int status = 0, const QStringList& subControls = {});

    void cSetFontColor(const QString& colour, int status = 0, const QStringList& subControls = {});
    void cSetFontColor(const char* colour, int status = 0, const QStringList& subControls = {});
    void cSetFontColor(const QColor& colour, int status = 0, const QStringList& subControls = {});
    // Pixels.
    void cSetFontSize(int pixels, int status = 0, const QStringList& subControls = {});
    void cSetFont(const QFont& font);
    void cSetFontBold(bool bold, int status = 0, const QStringList& subControls = {});
    void cSetPrivateFontFamily(const QString& family) override;

    // "Padding", "Margin" and "Spacing" become style rules; any other attribute is kept for
    // the widget to read (cAttributeValue), e.g. the title bar's "LeftIconMargin".
    void cSetAttributeValue(
        const QString& name, const QString& value, int status = 0, const QStringList& subControls = {});
    QString cAttributeValue(const QString& name, int status = 0) const;

    void cSetIconAlign(Qt::Alignment align, int size);
    Qt::Alignment cIconAlign() const { return m_iconAlign; }
    void cSetBackgroundAlign(Qt::Alignment align);

    void cSetParameter(int parameter, bool on);
    bool cParameter(int parameter) const;

    void cSetUserData(const QString& data);
    QString cUserData() const;

    // Paints a styled look into rect: 0 a check box, 3 a combo box, 4 a plain styled box.
    void cDrawWidget(int type, QPainter* painter, const QRect& rect, const QStyleOption* option = nullptr);

    // This widget's generated rules, and the value of one property of one rule ("" if unset).
    QString cStyleSheet() const;
    QString cStyleValue(const QString& property, int status = 0, const QString& subControl = QString()) const;

protected:
    QWidget* cWidget() const { return cHelperWidget(); }
    void cSetRule(const QString& property, const QString& value, int status, const QStringList& subControls);
    // Called after cSetAttributeValue stored a value.
    virtual void cAttributeChanged(const QString& name) { }
    void cApplyStyle();

private:
    struct Rule {
        int status = 0;
        QString subControl;
        QVector<QPair<QString, QString>> properties;
    };
    Rule& rule(int status, const QString& subControl);
    const Rule* findRule(int status, const QString& subControl) const;
    QString selectorFor(const Rule& rule) const;
    QString imageRule(const QString& path) const;

    int m_id = 0;
    QVector<Rule> m_rules;
    QHash<QString, QString> m_attributes;
    QMap<int, QString> m_icons;
    QMap<int, bool> m_parameters;
    QString m_userData;
    Qt::Alignment m_backgroundAlign = Qt::AlignCenter;
    Qt::Alignment m_iconAlign = Qt::AlignCenter;
    QString m_applied;
};
