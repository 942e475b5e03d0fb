/*
 * Holds the helpers the skin's widgets share: language and main-dialog state, fonts and colours,
 * style sheets, and wrappers around Qt's file, folder and colour dialogs. The style sheets come as
 * numbered fragments, which are merged once with a resource file into the cached application
 * theme. The dialog wrappers follow one path: describe the call in a request, let the test hook
 * answer it, and open the real dialog under a modal guard if it does not. Language, main dialog,
 * theme and load-once flags are plain statics without locking, so these functions belong on the
 * GUI thread.
 */
#include "ZYQCustom.h"

#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomQssHelper.h"
#include "ZYQCustomTest_p.h"

#include "YVSFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE declares an external function and must be used outside any namespace, hence this
// global helper that initResources() calls.
static void initSkinCtrlResources()
{
    Q_INIT_RESOURCE(SkinCtrl);
}

namespace ZYQCustom {

namespace {

int g_language = English;
// Not an owner: the pointer turns null by itself when the dialog is destroyed, so mainDialog() and
// dialogParent() do not hand out a dangling widget.
QPointer<QWidget> g_mainDialog;

// Gives a colour in style sheet form. Opaque red becomes "#ff0000"; with alpha 128 it becomes
// "rgba(255, 0, 0, 128)", as the short hex form would lose the alpha.
QString colorText(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Stops the file-dialog suffix rule compares against, without their leading dots.
bool suffixAccepted(const QString& chosen, const QStringList& accepted)
{
    // Without a list, whatever suffix the user typed is good enough; just a missing one is
    // refused.
    if (accepted.isEmpty())
        return !chosen.isEmpty();
    for (QString a : accepted) {
        // The chosen suffix comes from QFileInfo without a dot, so ".CSV" in the list has to lose
        // its own to match "csv".
        if (a.startsWith(QLatin1Char('.')))
            a.remove(0, 1);
        if (a.compare(chosen, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void initResources()
{
    static bool done = false;
    if (!done) {
        done = true;
        initSkinCtrlResources();
    }
}

void setLanguage(int language)
{
    // Stored before the notification, so code that asks for the language during the change gets
    // the new one.
    g_language = language;
    ZYQCustomQssHelper::cLanguageChangeAll();
}

int language()
{
    return g_language;
}

QString languageString()
{
    // Any value other than Chinese counts as English here.
    return g_language == Chinese ? QStringLiteral("CH") : QStringLiteral("ENG");
}

void setMainDialog(QWidget* dialog)
{
    g_mainDialog = dialog;
}

QWidget* mainDialog()
{
    return g_mainDialog.data();
}

QWidget* dialogParent(QWidget* parent)
{
    // Can still be null, when neither a parent nor a living main dialog exists; the Qt dialogs
    // then open without a parent.
    return parent ? parent : g_mainDialog.data();
}

bool enableActiveShortcut()
{
    return Test::Internal::modalDepth() == 0 && !ZYQCustomLoadingDialog::isAnyModalLoading();
}

QString globalFontFamily()
{
    static bool loaded = false;
    // The font folder is found through the application object. A call made before that exists
    // returns the name without setting the flag, so a later call still loads the fonts.
    if (!loaded && QCoreApplication::instance()) {
        loaded = true;
        const QString family = QStringLiteral("Lato");
        // An installed copy of the family wins, and the folder beside the program is then not
        // read.
        if (!QFontDatabase().families().contains(family)) {
            QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/FontLato"));
            const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
            for (const QString& f : files)
                QFontDatabase::addApplicationFont(dir.filePath(f));
        }
    }
    return QStringLiteral("Lato");
}

QColor fontColor(int style)
{
    // Text on the kit's dark surfaces: main, secondary, hint.
    switch (style) {
    case 1:
        return QColor(QStringLiteral("#E6E6E6"));
    case 2:
        return QColor(QStringLiteral("#B3B3B3"));
    case 3:
        return QColor(QStringLiteral("#999999")); // the lightest grey that reads on every dark surface
    default:
        return QColor(QStringLiteral("#E6E6E6"));
    }
}

namespace {

// Relative luminance from 0 for black to 1 for white: each channel is turned from sRGB to linear
// light, then weighted by how bright the eye finds it. The weights add up to 1.
double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Moves in a straight line from one colour to the other: t = 0 gives the first, t = 1 the second.
// Alpha is not carried over, so the result is opaque.
QColor blend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
        from.greenF() + (to.greenF() - from.greenF()) * t, from.blueF() + (to.blueF() - from.blueF()) * t);
}

// The worst background decides. An empty list passes any colour.
bool readsOnAll(const QColor& text, const QList<QColor>& backgrounds)
{
    for (const QColor& b : backgrounds) {
        if (contrastRatio(text, b) < kReadableContrast)
            return false;
    }
    return true;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter and the result is at least
    // 1. White on black gives 1.05 / 0.05 = 21, the maximum; the 0.05 also keeps the divisor above
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString plainToolTip(const QString& text)
{
    // Has to stay empty: Qt shows no tip for an empty string, while wrapped in markup it would no
    // longer be empty.
    if (text.isEmpty())
        return QString();
    QString lines = text;
    // The pair must go first. Otherwise the "\r" of "\r\n" would become a newline of its own and
    // each Windows line break would show as two.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Escapes markup, so a text such as "<b>" is shown as typed instead of being taken for rich
    // text; the pre mode keeps runs of spaces and does not wrap lines.
    return Qt::convertFromPlainText(lines, Qt::WhiteSpacePre);
}

QColor readableOn(const QColor& wanted, const QList<QColor>& backgrounds)
{
    if (readsOnAll(wanted, backgrounds))
        return wanted;
    // The smallest step away from the wanted colour, in whichever direction reads.
    for (int step = 1; step <= 20; ++step) {
        // Each step covers 5% of the way to white or black, white being tried first. From #808080,
        // step 1 towards white gives 128 + 127 * 0.05 = 134, that is #868686.
        const double t = step / 20.0;
        for (const QColor& end : {QColor(Qt::white), QColor(Qt::black)}) {
            // Checked as drawn: in whole 8-bit channels.
            const QColor c(blend(wanted, end, t).name());
            if (readsOnAll(c, backgrounds))
                return c;
        }
    }
    // Reached when the backgrounds differ so much that not even pure white or black reads on all
    // of them; the caller still gets a valid colour.
    return QColor(Qt::white);
}

// The base, alternate, hover and selection backgrounds that styleSheet(9) and styleSheet(10)
// paint. A change to those colours there has to be made here too, or readableOn() will test
// against the wrong surfaces.
QList<QColor> itemViewSurfaces()
{
    return {QColor(QStringLiteral("#1e1f22")), QColor(QStringLiteral("#232326")), QColor(QStringLiteral("#2c2f36")),
        QColor(QStringLiteral("#24426f"))};
}

QString styleSheet(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("QHeaderView { background-color: #252527; border: none; }"
                              "QHeaderView::section { background-color: #252527; color: #cfcfcf; border: none;"
                              " border-right: 1px solid #3a3a3e; border-bottom: 1px solid #3a3a3e; padding: 3px 6px; }"
                              "QHeaderView::section:hover { background-color: #303034; }"
                              "QTableCornerButton::section { background-color: #252527; border: none; }");
    case 4:
        return QStringLiteral(
            "QScrollBar:vertical { background: #232325; width: 10px; margin: 0px; border: none; }"
            "QScrollBar::handle:vertical { background: #4a4a4e; min-height: 24px; border-radius: 4px; margin: 1px; }"
            "QScrollBar::handle:vertical:hover { background: #5c5c62; }"
            "QScrollBar:horizontal { background: #232325; height: 10px; margin: 0px; border: none; }"
            "QScrollBar::handle:horizontal { background: #4a4a4e; min-width: 24px; border-radius: 4px; margin: 1px; }"
            "QScrollBar::handle:horizontal:hover { background: #5c5c62; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
            "QTextEdit, QPlainTextEdit, QTextBrowser { background-color: #1e1f22; color: #e6e6e6; border: 1px solid "
            "#3a3a3e; }");
    case 8:
        // The %1 is a placeholder for the font family, so the caller must fill it with arg(), as
        // themeStyleSheet() does.
        return QStringLiteral(
            "QTabWidget::pane { border: 1px solid #3a3a3e; background-color: #2b2b2d; top: -1px; }"
            "QTabBar::tab { font-family: %1; font-size: 12px; background-color: #252527; color: #b3b3b3;"
            " border: 1px solid #3a3a3e; padding: 4px 14px; margin-right: 1px; }"
            "QTabBar::tab:selected { background-color: #2b2b2d; color: #ffffff; border-bottom-color: #2b2b2d; }"
            "QTabBar::tab:hover { color: #ffffff; }");
    case 9:
        return QStringLiteral(
            "QTableView, QTableWidget, QListView, QListWidget { background-color: #1e1f22;"
            " alternate-background-color: #232326; color: #e6e6e6; border: 1px solid #3a3a3e;"
            " gridline-color: #3a3a3e; selection-background-color: #24426f; selection-color: #ffffff; outline: none; }"
            "QTableView::item:hover, QListView::item:hover { background-color: #2c2f36; }"
            "QTableView::item:selected, QListView::item:selected { background-color: #24426f; }"
            "QScrollArea { background-color: transparent; border: none; }"
            "QScrollArea > QWidget > QWidget { background-color: transparent; }");
    case 10:
        // The branch icons live in the SkinCtrl resource, so initResources() must have run before
        // a view draws them.
        return QStringLiteral(
            "QTreeView, QTreeWidget { background-color: #1e1f22; alternate-background-color: #232326; color: #e6e6e6;"
            " border: 1px solid #3a3a3e; selection-background-color: #24426f; outline: none; show-decoration-selected: "
            "1; }"
            "QTreeView::item { min-height: 22px; }"
            "QTreeView::item:hover { background-color: #2c2f36; }"
            "QTreeView::item:selected { background-color: #24426f; color: #ffffff; }"
            "QTreeView::branch { background: transparent; }"
            "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings"
            " { image: url(:/SkinCtrl/icons/branch_closed.svg); }"
            "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings"
            " { image: url(:/SkinCtrl/icons/branch_open.svg); }");
    // An unknown type adds no rules and is not an error.
    default:
        return QString();
    }
}

QString themeStyleSheet()
{
    static QString theme;
    // An empty string means not built yet. Later calls return the stored text, so a change to a
    // fragment shows after a restart.
    if (theme.isEmpty()) {
        initResources();
        QFile file(QStringLiteral(":/SkinCtrl/qss/dark.qss"));
        // If the resource cannot be opened, the replacements below find nothing and the theme
        // consists of the tab rules alone.
        if (file.open(QIODevice::ReadOnly))
            theme = QString::fromUtf8(file.readAll());
        theme.replace(QLatin1String("%HEADER%"), styleSheet(1));
        theme.replace(QLatin1String("%SCROLL%"), styleSheet(4));
        theme.replace(QLatin1String("%TABLES%"), styleSheet(9));
        theme.replace(QLatin1String("%TREE%"), styleSheet(10));
        // arg() runs on this fragment by itself, before it is appended, so percent signs elsewhere
        // in the theme are left alone.
        theme += styleSheet(8).arg(globalFontFamily());
    }
    return theme;
}

QString gradient2String(const QLinearGradient& gradient)
{
    // A gradient from (0,0) to (0,1), black to white, gives "qlineargradient(x1:0, y1:0, x2:0,
    // y2:1, stop:0 #000000, stop:1 #ffffff)". Coordinates are copied as they are, and style sheets
    // read them as fractions of the painted box, so the gradient should be defined from 0 to 1.
    QString text = QStringLiteral("qlineargradient(x1:%1, y1:%2, x2:%3, y2:%4")
                       .arg(gradient.start().x())
                       .arg(gradient.start().y())
                       .arg(gradient.finalStop().x())
                       .arg(gradient.finalStop().y());
    const QGradientStops stops = gradient.stops();
    for (const QGradientStop& stop : stops)
        text += QStringLiteral(", stop:%1 %2").arg(stop.first).arg(colorText(stop.second));
    text += QLatin1Char(')');
    return text;
}

// The layout has no parent yet; the caller owns it until it is set on a widget or added to another
// layout. Margins and spacing are zeroed because Qt would otherwise take them from the current
// style.
QBoxLayout* createLayout(Qt::Orientation orientation)
{
    QBoxLayout* layout = nullptr;
    if (orientation == Qt::Vertical)
        layout = new QVBoxLayout;
    else
        layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
    const QString& filter, const QString& defaultSuffix, const QStringList& accepted, QString* selectedFilter,
    QFileDialog::Options options)
{
    // Kept without its dot, since the dot is put back when the suffix is appended; "csv" and
    // ".csv" therefore act alike.
    QString suffix = defaultSuffix;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    QString proposal = name;
    // Folder "/data" and name "a.csv" propose "/data/a.csv". Without a folder the name stands
    // alone, and without a name the dialog gets just the folder.
    if (!folder.isEmpty())
        proposal = name.isEmpty() ? folder : folder + QLatin1Char('/') + name;

    Test::Request request;
    request.kind = Test::SaveFile;
    request.call = QStringLiteral("getSaveFileName");
    request.widget = dialogParent(parent);
    request.caption = caption;
    request.folder = folder;
    request.name = name;
    request.filter = filter;
    request.suffix = suffix;
    request.list = accepted;
    const Test::Internal::Outcome outcome = Test::Internal::resolve(request, QString());

    QString path;
    if (outcome.resolved) {
        path = outcome.answer.toString();
    } else {
        // Lives until the end of this block, so the guard covers the whole time the dialog is
        // open.
        Test::Internal::ModalGuard guard;
        QFileDialog dialog(dialogParent(parent), caption, YVSInterface::dialogStartPath(proposal), filter);
        dialog.setOptions(options);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        path = YVSInterface::execFileDialog(dialog, selectedFilter);
        YVSInterface::rememberDialogPath(path);
    }
    // Leaves before the suffix step, or a cancelled dialog would return a bare ".csv" instead of
    // the empty string that tells the caller nothing was chosen.
    if (path.isEmpty())
        return QString();
    // Callers and stored files expect "/" whatever the dialog or the answer used.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With suffix "csv" and "csv" as the accepted list, "report" becomes "report.csv" and
    // "report.v2" becomes "report.v2.csv". With an empty list "report.v2" stays, since it already
    // has a suffix. Answers from the test hook pass through here as well.
    if (!suffix.isEmpty() && !suffixAccepted(QFileInfo(path).suffix(), accepted))
        path += QLatin1Char('.') + suffix;
    return path;
}

QString getExistingDirectory(
    QWidget* parent, const QString& caption, const QString& wanted, QFileDialog::Options options)
{
    // Qt opens a missing folder in the working folder with nothing chosen: the nearest
    // folder of the path that is there serves the user better.
    QString start = wanted;
    QFileInfo folder(wanted);
    // An empty wish is passed on as it is, without a search for a parent folder.
    if (!wanted.isEmpty() && !folder.isDir()) {
        // Drops one path part per turn: if just "/data" exists, "/data/a/b" goes to "/data/a" and
        // then "/data". The root test ends the loop, as a root has no parent to move to.
        while (!folder.isDir() && !folder.isRoot())
            folder.setFile(folder.absolutePath());
        // Even the root can be missing, for example a drive that is not connected; the home folder
        // then takes over.
        start = folder.isDir() ? folder.absoluteFilePath() : QDir::homePath();
    }
    Test::Request request;
    request.kind = Test::ExistingDirectory;
    request.call = QStringLiteral("getExistingDirectory");
    request.widget = dialogParent(parent);
    request.caption = caption;
    request.folder = start;
    const Test::Internal::Outcome outcome = Test::Internal::resolve(request, QString());

    QString path;
    if (outcome.resolved) {
        path = outcome.answer.toString();
    } else {
        Test::Internal::ModalGuard guard;
        path = QFileDialog::getExistingDirectory(
            dialogParent(parent), caption, YVSInterface::dialogStartPath(start), options);
        // The folder itself is where the next dialog opens.
        if (!path.isEmpty())
            YVSInterface::rememberDialogPath(path + QStringLiteral("/."));
    }
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QColor getColor(const QColor& initial, QWidget* parent, const QString& title, QColorDialog::ColorDialogOptions options)
{
    Test::Request request;
    request.kind = Test::Color;
    request.call = QStringLiteral("getColor");
    request.widget = dialogParent(parent);
    request.caption = title;
    // name() gives "#rrggbb", so the request does not show the initial colour's alpha.
    request.name = initial.name();
    const Test::Internal::Outcome outcome = Test::Internal::resolve(request, QColor());
    if (outcome.resolved) {
        // A colour name (from SKINCTRL_ANSWERS or a handler) works as well as a QColor.
        if (outcome.answer.canConvert<QColor>())
            return outcome.answer.value<QColor>();
        // An invalid colour is also what QColorDialog returns on cancel, so callers need a single
        // isValid() check for both.
        return QColor();
    }
    Test::Internal::ModalGuard guard;
    return QColorDialog::getColor(initial, dialogParent(parent), title, options);
}

} // namespace ZYQCustom
