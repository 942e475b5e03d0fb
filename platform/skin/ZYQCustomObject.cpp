/*
 * Turns style settings into Qt style sheet text and installs it on the attached widget. Colour,
 * border, font and image setters end in cSetRule, which stores property and value under a status
 * and sub-control in m_rules. cApplyStyle then has cStyleSheet write the rules out as one block
 * and swaps that block into the widget's sheet, leaving the rest of the sheet alone. The id given
 * at construction ties the selectors to the one widget. Icons go directly to a button, and
 * cDrawWidget paints check boxes, combo boxes and styled boxes into a caller's painter.
 */
#include "ZYQCustomObject.h"

#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomWidget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// Written to the widget by the constructor and matched by selectorFor; the two must use the same
// name or no rule applies.
const char* const kKitId = "ZYQKitId";
// Both markers are style sheet comments, so Qt's parser skips them while cApplyStyle can still
// find the block between them.
const QLatin1String kBlockBegin("/*ZYQ{*/");
const QLatin1String kBlockEnd("/*}ZYQ*/");

// Ids start at 1 and rise by one per object, so two widgets alive together don't match each
// other's selectors.
int nextKitId()
{
    static int id = 0;
    return ++id;
}

// Empty for anything but the four edges; edgeProperty reads that as the whole border.
QString edgeName(int edge)
{
    switch (edge) {
    case ZYQCustom::EdgeLeft:
        return QStringLiteral("left");
    case ZYQCustom::EdgeTop:
        return QStringLiteral("top");
    case ZYQCustom::EdgeRight:
        return QStringLiteral("right");
    case ZYQCustom::EdgeBottom:
        return QStringLiteral("bottom");
    default:
        return QString();
    }
}

// Corner selector 0..3 (ours: top-left, top-right, bottom-right, bottom-left), 4 all.
QString cornerName(int corner)
{
    switch (corner) {
    case 0:
        return QStringLiteral("top-left");
    case 1:
        return QStringLiteral("top-right");
    case 2:
        return QStringLiteral("bottom-right");
    case 3:
        return QStringLiteral("bottom-left");
    default:
        return QString();
    }
}

// "border-color" for edge 4, "border-left-color" for edge 0, ...
QString edgeProperty(const QString& stem, const QString& part, int edge)
{
    const QString e = edgeName(edge);
    return e.isEmpty() ? stem + QLatin1Char('-') + part : stem + QLatin1Char('-') + e + QLatin1Char('-') + part;
}

// Adds the unit to a bare integer: "8" becomes "8px", while "8px", "1.5" and "4 8" fail toInt and
// pass through unchanged.
QString px(const QString& value)
{
    bool numeric = false;
    value.toInt(&numeric);
    return numeric ? value + QStringLiteral("px") : value;
}

// Vertical word first, then horizontal: AlignTop with AlignLeft gives "top left". An axis without
// a flag is centred, and left or top wins if both opposite flags are set.
QString alignText(Qt::Alignment align)
{
    QString h = QStringLiteral("center");
    QString v = QStringLiteral("center");
    if (align & Qt::AlignLeft)
        h = QStringLiteral("left");
    else if (align & Qt::AlignRight)
        h = QStringLiteral("right");
    if (align & Qt::AlignTop)
        v = QStringLiteral("top");
    else if (align & Qt::AlignBottom)
        v = QStringLiteral("bottom");
    return v + QLatin1Char(' ') + h;
}

} // namespace

ZYQCustomObject::ZYQCustomObject(QWidget* self)
    : ZYQCustomQssHelper(self)
    , m_id(nextKitId())
{
    // Tagged before any rule can be set, so the selector already matches when the first sheet
    // arrives.
    if (self)
        self->setProperty(kKitId, m_id);
}

ZYQCustomObject::~ZYQCustomObject() = default;

// Finds the rule for this status and sub-control or appends an empty one. The reference points
// into m_rules, so finish with it before another rule is added.
ZYQCustomObject::Rule& ZYQCustomObject::rule(int status, const QString& subControl)
{
    for (Rule& r : m_rules) {
        if (r.status == status && r.subControl == subControl)
            return r;
    }
    Rule r;
    r.status = status;
    r.subControl = subControl;
    m_rules.append(r);
    return m_rules.last();
}

// Unlike rule(), a lookup that adds nothing; null when the pair has no rule.
const ZYQCustomObject::Rule* ZYQCustomObject::findRule(int status, const QString& subControl) const
{
    for (const Rule& r : m_rules) {
        if (r.status == status && r.subControl == subControl)
            return &r;
    }
    return nullptr;
}

void ZYQCustomObject::cSetRule(
    const QString& property, const QString& value, int status, const QStringList& subControls)
{
    // No sub-controls means the widget itself, held as one empty name so that the loop runs once.
    const QStringList subs = subControls.isEmpty() ? QStringList{QString()} : subControls;
    for (const QString& sub : subs) {
        Rule& r = rule(status, sub);
        // A shorthand replaces its per-edge forms set before it ("border-width" after "border-left-width").
        const QString stem = property.section(QLatin1Char('-'), 0, 0);
        // For "border-width" the stem is "border" and the part "width"; rebuilding gives the same
        // text, so it is a shorthand. "border-left-width" rebuilds to "border-width", differs, and
        // erases nothing.
        const QString part = property.section(QLatin1Char('-'), -1);
        if (property == edgeProperty(stem, part, ZYQCustom::EdgeAll) && stem == QLatin1String("border")) {
            for (int e = 0; e < 4; ++e) {
                const QString edgeProp = edgeProperty(stem, part, e);
                // Needed because a replaced property keeps its place in the list. With
                // border-width 1, border-left-width 3, then border-width 2, the left entry would
                // still stand after the shorthand and win.
                r.properties.erase(std::remove_if(r.properties.begin(), r.properties.end(),
                                       [&](const QPair<QString, QString>& p) { return p.first == edgeProp; }),
                    r.properties.end());
            }
        }
        // Replace in place rather than append, so each property occurs once per rule.
        bool replaced = false;
        for (auto& p : r.properties) {
            if (p.first == property) {
                p.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            r.properties.append(qMakePair(property, value));
    }
    // After the loop, so several sub-controls cost one restyle instead of one each.
    cApplyStyle();
}

// For id 7, sub-control "::item" and hover the result is *[ZYQKitId="7"]::item:hover. A status
// without a case of its own gives the selector with no state.
QString ZYQCustomObject::selectorFor(const Rule& r) const
{
    const QString base = QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(kKitId)).arg(m_id);
    QString sub = r.subControl;
    // A name without a leading colon, such as a class name, becomes a descendant selector and
    // needs the space; "::item" must stay attached to the widget.
    if (!sub.isEmpty() && !sub.startsWith(QLatin1Char(':')))
        sub.prepend(QLatin1Char(' '));
    const QString head = base + sub;
    switch (r.status) {
    case ZYQCustom::StatusHover:
        return head + QStringLiteral(":hover");
    case ZYQCustom::StatusPressed:
        // Items and tabs show a lasting choice through :selected, so the pressed look goes there.
        if (sub.contains(QLatin1String("::item")) || sub.contains(QLatin1String("::tab")))
            return head + QStringLiteral(":selected");
        // The comma separates whole selectors, so the head is repeated. Including :checked keeps a
        // checkable button in its pressed look after the mouse is released.
        return head + QStringLiteral(":pressed, ") + head + QStringLiteral(":checked");
    case ZYQCustom::StatusDisabled:
        return head + QStringLiteral(":disabled");
    default:
        return head;
    }
}

// Quoted so that spaces or brackets in the path don't end the url early.
QString ZYQCustomObject::imageRule(const QString& path) const
{
    return QStringLiteral("url(\"%1\")").arg(path);
}

QString ZYQCustomObject::cStyleSheet() const
{
    QString sheet;
    // Grouped by status, whatever order the setters ran in. Between state selectors of equal
    // weight the later one wins, so disabled, written last, overrides hover and pressed.
    for (int status = 0; status <= ZYQCustom::StatusDisabled; ++status) {
        for (const Rule& r : m_rules) {
            if (r.status != status || r.properties.isEmpty())
                continue;
            sheet += selectorFor(r) + QStringLiteral(" { ");
            bool hasImage = false;
            for (const auto& p : r.properties) {
                sheet += p.first + QStringLiteral(": ") + p.second + QStringLiteral("; ");
                hasImage = hasImage || p.first == QLatin1String("background-image");
            }
            // Qt tiles a background image by default. These declarations come after the rule's own
            // properties, so they also win over a repeat or position set through cSetRule.
            if (hasImage)
                sheet += QStringLiteral("background-repeat: no-repeat; background-position: %1; ")
                             .arg(alignText(m_backgroundAlign));
            sheet += QStringLiteral("}\n");
        }
    }
    return sheet;
}

// Reads the stored rules, not the widget. The status must match exactly, with no fallback to the
// normal one; empty when the rule or property is not there.
QString ZYQCustomObject::cStyleValue(const QString& property, int status, const QString& subControl) const
{
    const Rule* r = findRule(status, subControl);
    if (!r)
        return QString();
    for (const auto& p : r->properties) {
        if (p.first == property)
            return p.second;
    }
    return QString();
}

void ZYQCustomObject::cApplyStyle()
{
    QWidget* w = cWidget();
    if (!w)
        return;
    const QString block = cStyleSheet();
    // setStyleSheet makes Qt restyle the widget and its children, so an unchanged block is
    // skipped. The comparison is with the block last written, not with the widget's current sheet.
    if (block == m_applied)
        return;
    m_applied = block;
    // Keep whatever sheet the widget got from elsewhere (the theme, the caller); replace our block.
    QString sheet = w->styleSheet();
    const int begin = sheet.indexOf(kBlockBegin);
    const int end = sheet.indexOf(kBlockEnd);
    // Both markers must be present and in order, since indexOf gives -1 for a missing one. With
    // begin 10 and end 50, the 8 character end marker makes it 48 characters removed, markers
    // included.
    if (begin >= 0 && end > begin)
        sheet.remove(begin, end + kBlockEnd.size() - begin);
    // Appended last, so these rules win over earlier ones of equal weight. An empty block leaves
    // just the sheet from elsewhere.
    if (!block.isEmpty())
        sheet += kBlockBegin + QLatin1Char('\n') + block + kBlockEnd;
    w->setStyleSheet(sheet);
}

void ZYQCustomObject::cSetBackgroundColor(const QString& colour, int status, const QStringList& subControls)
{
    cSetRule(QStringLiteral("background-color"), colour, status, subControls);
}

// Without this overload a string literal could convert to QString or to QColor and the call would
// be ambiguous. The border and font colour setters have one for the same reason.
void ZYQCustomObject::cSetBackgroundColor(const char* colour, int status, const QStringList& subControls)
{
    cSetBackgroundColor(QString::fromUtf8(colour), status, subControls);
}

void ZYQCustomObject::cSetBackgroundColor(const QColor& colour, int status, const QStringList& subControls)
{
    // name() gives #rrggbb and drops alpha, so a translucent colour is spelled out: red at alpha
    // 128 becomes "rgba(255, 0, 0, 128)".
    cSetBackgroundColor(colour.alpha() == 255 ? colour.name()
                                              : QStringLiteral("rgba(%1, %2, %3, %4)")
                                                    .arg(colour.red())
                                                    .arg(colour.green())
                                                    .arg(colour.blue())
                                                    .arg(colour.alpha()),
        status, subControls);
}

void ZYQCustomObject::cSetBackgroundImage(const QString& path, int status, const QStringList& subControls)
{
    cSetRule(QStringLiteral("background-image"), imageRule(path), status, subControls);
}

void ZYQCustomObject::cSetBorderImage(const QString& path, int status, const QStringList& subControls)
{
    // Zero cuts on all four sides leave no separate border pieces, so the whole picture is
    // stretched over the widget.
    cSetRule(QStringLiteral("border-image"), imageRule(path) + QStringLiteral(" 0 0 0 0 stretch stretch"), status,
        subControls);
}

void ZYQCustomObject::cSetIcon(const QString& path, int status)
{
    // Stored first because setIcon replaces the whole icon: each call rebuilds it from the paths
    // of all statuses set so far. On a widget that is not a button the path is just kept.
    m_icons[status] = path;
    auto* button = qobject_cast<QAbstractButton*>(cWidget());
    if (!button)
        return;
    QIcon icon;
    for (auto it = m_icons.constBegin(); it != m_icons.constEnd(); ++it) {
        switch (it.key()) {
        case ZYQCustom::StatusHover:
            icon.addFile(it.value(), QSize(), QIcon::Active);
            break;
        case ZYQCustom::StatusPressed:
            icon.addFile(it.value(), QSize(), QIcon::Selected);
            // A checked button draws the On state of its icon, so the pressed picture is
            // registered there too.
            icon.addFile(it.value(), QSize(), QIcon::Normal, QIcon::On);
            break;
        case ZYQCustom::StatusDisabled:
            icon.addFile(it.value(), QSize(), QIcon::Disabled);
            break;
        default:
            icon.addFile(it.value(), QSize(), QIcon::Normal, QIcon::Off);
            break;
        }
    }
    button->setIcon(icon);
}

void ZYQCustomObject::cSetBorderColor(const QString& colour, int edge, int status, const QStringList& subControls)
{
    cSetRule(edgeProperty(QStringLiteral("border"), QStringLiteral("color"), edge), colour, status, subControls);
}

void ZYQCustomObject::cSetBorderColor(const char* colour, int edge, int status, const QStringList& subControls)
{
    cSetBorderColor(QString::fromUtf8(colour), edge, status, subControls);
}

void ZYQCustomObject::cSetBorderColor(const QColor& colour, int edge, int status, const QStringList& subControls)
{
    cSetBorderColor(colour.name(), edge, status, subControls);
}

void ZYQCustomObject::cSetBorderWidth(int width, int edge, int status, const QStringList& subControls)
{
    // A width alone draws nothing without a border style. This also resets a style set earlier for
    // the same edge to solid.
    cSetRule(edgeProperty(QStringLiteral("border"), QStringLiteral("style"), edge), QStringLiteral("solid"), status,
        subControls);
    cSetRule(edgeProperty(QStringLiteral("border"), QStringLiteral("width"), edge), QStringLiteral("%1px").arg(width),
        status, subControls);
}

void ZYQCustomObject::cSetBorderRadius(int radius, int corner, int status, const QStringList& subControls)
{
    const QString c = cornerName(corner);
    // Corner 0 gives "border-top-left-radius"; a value outside 0 to 3 gives "border-radius" for
    // all corners.
    const QString property = c.isEmpty() ? QStringLiteral("border-radius") : QStringLiteral("border-%1-radius").arg(c);
    cSetRule(property, QStringLiteral("%1px").arg(radius), status, subControls);
}

void ZYQCustomObject::cSetFontColor(const QString& colour, int status, const QStringList& subControls)
{
    cSetRule(QStringLiteral("color"), colour, status, subControls);
}

void ZYQCustomObject::cSetFontColor(const char* colour, int status, const QStringList& subControls)
{
    cSetFontColor(QString::fromUtf8(colour), status, subControls);
}

void ZYQCustomObject::cSetFontColor(const QColor& colour, int status, const QStringList& subControls)
{
    cSetFontColor(colour.name(), status, subControls);
}

void ZYQCustomObject::cSetFontSize(int pixels, int status, const QStringList& subControls)
{
    cSetRule(QStringLiteral("font-size"), QStringLiteral("%1px").arg(pixels), status, subControls);
}

void ZYQCustomObject::cSetFont(const QFont& font)
{
    if (QWidget* w = cWidget())
        w->setFont(font);
    // A style sheet font wins over setFont, so the rule carries it too.
    cSetRule(QStringLiteral("font-family"), QStringLiteral("\"%1\"").arg(font.family()), 0, {});
    // QFont reports -1 for the unit it was not set in, so pixels are tried first and points,
    // fractions included, are the fallback.
    if (font.pixelSize() > 0)
        cSetFontSize(font.pixelSize());
    else if (font.pointSizeF() > 0)
        cSetRule(QStringLiteral("font-size"), QStringLiteral("%1pt").arg(font.pointSizeF()), 0, {});
    cSetFontBold(font.bold());
}

void ZYQCustomObject::cSetFontBold(bool bold, int status, const QStringList& subControls)
{
    cSetRule(
        QStringLiteral("font-weight"), bold ? QStringLiteral("bold") : QStringLiteral("normal"), status, subControls);
}

void ZYQCustomObject::cSetPrivateFontFamily(const QString& family)
{
    // Qualified, since the plain name would call this method again. The rule below then carries
    // the family into the style sheet.
    ZYQCustomQssHelper::cSetPrivateFontFamily(family);
    cSetRule(QStringLiteral("font-family"), QStringLiteral("\"%1\"").arg(family), 0, {});
}

void ZYQCustomObject::cSetAttributeValue(
    const QString& name, const QString& value, int status, const QStringList& subControls)
{
    // The key joins status and name, as in "0/padding", so each status has its own value. The name
    // keeps its case here, and cAttributeValue must be given the same spelling.
    m_attributes.insert(QStringLiteral("%1/%2").arg(status).arg(name), value);
    const QString lower = name.toLower();
    // These three are also style sheet properties, recognised in any case; other names are only
    // stored and announced.
    if (lower == QLatin1String("padding") || lower == QLatin1String("margin") || lower == QLatin1String("spacing"))
        cSetRule(lower, px(value), status, subControls);
    // Last, so that a reaction to the change finds the value stored and the rule applied.
    cAttributeChanged(name);
}

QString ZYQCustomObject::cAttributeValue(const QString& name, int status) const
{
    return m_attributes.value(QStringLiteral("%1/%2").arg(status).arg(name));
}

void ZYQCustomObject::cSetIconAlign(Qt::Alignment align, int size)
{
    m_iconAlign = align;
    if (auto* button = qobject_cast<QAbstractButton*>(cWidget())) {
        button->update();
        // Zero or a negative size keeps the button's present icon size.
        if (size > 0)
            button->setIconSize(QSize(size, size));
        QString h = QStringLiteral("center");
        if (align & Qt::AlignLeft)
            h = QStringLiteral("left");
        else if (align & Qt::AlignRight)
            h = QStringLiteral("right");
        // Only the horizontal part goes into the rule; a label, below, takes the full alignment
        // and ignores the size.
        cSetRule(QStringLiteral("text-align"), h, 0, {});
    } else if (auto* label = qobject_cast<QLabel*>(cWidget())) {
        label->setAlignment(align);
    }
}

void ZYQCustomObject::cSetBackgroundAlign(Qt::Alignment align)
{
    m_backgroundAlign = align;
    // Forgets the last block so that cApplyStyle writes the sheet again. The alignment shows up in
    // the text only for rules that have a background image.
    m_applied.clear();
    cApplyStyle();
}

void ZYQCustomObject::cSetParameter(int parameter, bool on)
{
    m_parameters[parameter] = on;
}

bool ZYQCustomObject::cParameter(int parameter) const
{
    return m_parameters.value(parameter, false);
}

void ZYQCustomObject::cSetUserData(const QString& data)
{
    m_userData = data;
}

QString ZYQCustomObject::cUserData() const
{
    return m_userData;
}

// Paints a control into rect without placing a lasting widget there: 0 a check box, 3 a combo box,
// 4 a box with this object's rules. Other types, a null painter or no attached widget draw
// nothing.
void ZYQCustomObject::cDrawWidget(int type, QPainter* painter, const QRect& rect, const QStyleOption* option)
{
    QWidget* self = cWidget();
    if (!painter || !self)
        return;
    switch (type) {
    case 0: {
        // If this object is itself a check box it is used directly; otherwise a hidden one is made
        // as a child of the widget, so it inherits its surroundings, and is deleted when the case
        // ends.
        auto* box = dynamic_cast<ZYQCustomCheckBox*>(this);
        QScopedPointer<ZYQCustomCheckBox> transient;
        if (!box) {
            transient.reset(new ZYQCustomCheckBox(self));
            transient->hide();
            box = transient.data();
        }
        QStyleOptionButton opt;
        // The cast yields null for a null option or one of another type, and the box then fills in
        // its own state.
        if (const auto* given = qstyleoption_cast<const QStyleOptionButton*>(option))
            opt = *given;
        else
            box->initCheckBoxOption(&opt);
        // Set after either source, so the caller's rect replaces the one in the option.
        opt.rect = rect;
        box->style()->drawControl(QStyle::CE_CheckBox, &opt, painter, box);
        break;
    }
    case 3: {
        auto* combo = dynamic_cast<ZYQCustomComboBox*>(this);
        QScopedPointer<ZYQCustomComboBox> transient;
        if (!combo) {
            transient.reset(new ZYQCustomComboBox(self));
            transient->hide();
            combo = transient.data();
        }
        QStyleOptionComboBox opt;
        if (const auto* given = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            opt = *given;
        else
            combo->initComboBoxOption(&opt);
        opt.rect = rect;
        // The complex control draws the frame and arrow but not the current text, which is why the
        // label is drawn on top.
        combo->style()->drawComplexControl(QStyle::CC_ComboBox, &opt, painter, combo);
        combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &opt, painter, combo);
        break;
    }
    case 4: {
        ZYQCustomWidget box(self);
        box.hide();
        // The box has an id of its own, so this object's selectors don't match it. Rules and
        // alignment are copied before cApplyStyle, which writes them out under the box's id.
        box.m_rules = m_rules;
        box.m_backgroundAlign = m_backgroundAlign;
        box.cApplyStyle();
        box.resize(rect.size());
        // The box is never shown, so the polishing that showing would bring is requested here,
        // before it is rendered.
        box.ensurePolished();
        painter->save();
        // The flags leave out DrawChildren, so only the box itself is painted; save and restore
        // keep the caller's painter state.
        box.render(painter, rect.topLeft(), QRegion(), QWidget::DrawWindowBackground);
        painter->restore();
        break;
    }
    default:
        break;
    }
}
