#pragma once

#include <QBoxLayout>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QLinearGradient>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Process-wide services of the widget kit. GUI thread only.
namespace ZYQCustom {

// Item status of the styling setters.
enum ItemStatus {
    StatusNormal = 0,
    StatusHover = 1,
    StatusPressed = 2, // pressed, checked or selected
    StatusDisabled = 3
};

// Edge selector of the border setters: 0..3 one edge, 4 all. Corner selector 4: all corners.
enum Edge { EdgeLeft = 0, EdgeTop = 1, EdgeRight = 2, EdgeBottom = 3, EdgeAll = 4 };

// Kit language: 0 Chinese, 1 English (callers map "CH" -> 0, "ENG" -> 1).
enum Language { Chinese = 0, English = 1 };

// Stores the language and refreshes the language string of every kit widget and helper.
// Translators are the program's business.
void setLanguage(int language);
int language();
// "CH" or "ENG", the value of the LanguageString property of kit widgets.
QString languageString();

// Owner and centre of kit dialogs that get a null parent; null at exit.
void setMainDialog(QWidget* dialog);
QWidget* mainDialog();
// The given parent, or the main dialog when it is null.
QWidget* dialogParent(QWidget* parent);

// False while any kit modal (box, exec/cPopup, file dialog, hint, modal loading dialog) is open.
bool enableActiveShortcut();

// "Lato", loaded once from the program's FontLato folder when present.
QString globalFontFamily();
// Text colours of styles 1 (main), 2 (secondary), 3 (hint).
QColor fontColor(int style);
// WCAG contrast ratio of two colours, 1 (same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast text needs here.
constexpr double kReadableContrast = 4.5;
// The wanted text colour when it reads at kReadableContrast on every one of the
// backgrounds, else the nearest blend of it towards white or black that does.
QColor readableOn(const QColor& wanted, const QList<QColor>& backgrounds);
// The surfaces of the theme's item views (style sheets 9 and 10): base, alternate row,
// hovered and selected row.
QList<QColor> itemViewSurfaces();
// A tool tip that shows the text as it stands: Qt reads a tip that looks like markup
// as markup, so a camera's or a file's text is escaped into a rich tip of its own.
// Empty stays empty (no tip).
QString plainToolTip(const QString& text);
// Style sheet fragments: 1 header, 4 scroll/text areas, 8 tab widget ("%1" = font family),
// 9 tables/lists/scroll areas, 10 tree view.
QString styleSheet(int type);
// "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #..., stop:1 #...)".
QString gradient2String(const QLinearGradient& gradient);
// A QVBoxLayout or QHBoxLayout with margins and spacing 0.
QBoxLayout* createLayout(Qt::Orientation orientation);

// The whole dark theme of kit windows.
QString themeStyleSheet();
// Registers the kit's resources (icons, theme); safe to call repeatedly.
void initResources();

// "" on cancel, else a path with "/" separators. The proposal is folder + "/" + name (or the
// name alone). When the chosen suffix is not in `accepted` (case-insensitive), or missing
// while the list is empty, "." + defaultSuffix is appended.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
    const QString& filter, const QString& defaultSuffix, const QStringList& accepted = QStringList(),
    QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options());
// "" on cancel.
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start,
    QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// The colour dialog; an invalid colour on cancel (also headless without an answer).
QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
    QColorDialog::ColorDialogOptions options = QColorDialog::ColorDialogOptions());

} // namespace ZYQCustom
