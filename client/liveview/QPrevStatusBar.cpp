/*
 * Shows a row of status labels between a selector button and an overview button, wrapping labels
 * into further rows when the bar is too narrow. Each text setter ends in SetItemText, which also
 * adjusts the label's maximum width; the private layout then measures the labels that are not
 * hidden, places them and sets the bar's height. SetCameraMode and SetLocalFileMode choose the
 * visible labels by asking the m_isChecked callback, so SetItemCheck must come before them or they
 * return at once. Both record a mode in m_nMode, which OnItemSelectWidgetToggled reads to know
 * which labels "all" covers.
 */
#include "QPrevStatusBar.h"

#include "CommonInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QEvent>
#include <QLayout>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Indexed by QPrevStatusBar::Item, so the order must follow the enum. A 0 means that no maximum is
// set from this table: ItemFrames gets its width from FixFramesWidth instead.
const int kMaxWidths[QPrevStatusBar::ItemCount]
    = {160, 160, 160, 130, 100, 100, 120, 250, 180, 150, 120, 120, 120, 100, 130, 0};
const int kFramesWidthEnglish = 270;
const int kFramesWidthChinese = 200;
// The local-file items (resolution, location, RGB, YUV).
const int kLocalItems[]
    = {QPrevStatusBar::ItemResolution, QPrevStatusBar::ItemLocation, QPrevStatusBar::ItemRGB, QPrevStatusBar::ItemYUV};

// Equals the fixed height given to the labels in the constructor, so rows stack without gaps.
const int kRowHeight = 25;
const int kBarMargin = 2;      // above and below the rows: one row gives the view's 29 pixels
const int kTextPadding = 12;   // room around a label's text inside its border
const int kSubViewSpacing = 10; // right of the overview button

// The selector button, the item labels in order and the overview button. The
// labels stand in one row as far as it holds them; an item whose text does not
// fit goes to the next row, so every item can be read however narrow the view
// is. A label takes its maximum width, and its text's width beyond that.
class StatusItemLayout : public QLayout
{
public:
    // Passing the parent to QLayout installs this as the widget's layout, which is how setGeometry
    // later finds the bar through parentWidget().
    explicit StatusItemLayout(QWidget* parent)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~StatusItemLayout() override
    {
        // QLayout does not delete the items of a subclass, so they are freed here. The widgets are
        // children of the bar and are not deleted with their items.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        // Qt walks a layout by raising the index until it gets null, so an index past the end must
        // give null and not fail.
        return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        // The caller owns the returned item from here on, and later items move down by one. The
        // destructor relies on this by taking index 0 again and again.
        QLayoutItem* item = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    // Asks for the width at which nothing wraps, with the height of one row. Further rows are
    // added only in setGeometry, once the real width is known.
    QSize sizeHint() const override { return QSize(oneRowWidth(), barHeight(1)); }
    // Only the buttons count towards the minimum, so the labels never stop the view from being
    // made narrower; they wrap instead.
    QSize minimumSize() const override { return QSize(buttonsWidth(), barHeight(1)); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        std::vector<QRect> places;
        const int nRows = rowsFor(rect.width(), &places);
        // rowsFor leaves a null rectangle for a hidden item, which keeps its old geometry. The
        // places start at 0,0 and are moved to the layout's own origin.
        for (int i = 0; i < count(); ++i)
            if (!places[size_t(i)].isNull())
                m_items[size_t(i)]->setGeometry(places[size_t(i)].translated(rect.topLeft()));
        QWidget* pBar = parentWidget();
        // Comparing with the maximum height ends the cycle: setFixedHeight sets that maximum, so
        // the pass it starts finds the heights equal and starts no further timer.
        if (pBar && pBar->maximumHeight() != barHeight(nRows)) {
            // The bar is as high as its rows; set after this pass, which the resize starts again.
            QPointer<QWidget> guard(pBar);
            const int nHeight = barHeight(nRows);
            QTimer::singleShot(0, pBar, [guard, nHeight] {
                if (guard)
                    guard->setFixedHeight(nHeight);
            });
        }
    }
    // One row gives 2 * 2 + 25 = 29 pixels, two rows give 54.
    static int barHeight(int nRows) { return 2 * kBarMargin + nRows * kRowHeight; }

private:
    // Tests isHidden and not isVisible, so the measurements are also right while the bar itself is
    // not on screen yet.
    static bool shown(QLayoutItem* item) { return item && item->widget() && !item->widget()->isHidden(); }
    // The buttons are known by position alone: the selector is the first item and the overview
    // button the last. Widgets must therefore be added in that order, with the labels between
    // them.
    QLayoutItem* selector() const { return m_items.empty() ? nullptr : m_items.front(); }
    QLayoutItem* subView() const { return m_items.size() < 2 ? nullptr : m_items.back(); }
    // A hidden button takes no width, so the labels get its room.
    int buttonWidth(QLayoutItem* item) const { return item && shown(item) ? item->widget()->width() : 0; }
    int buttonsWidth() const
    {
        // With both buttons shown this is 32 + 32 + 10 = 74 pixels.
        return buttonWidth(selector()) + buttonWidth(subView()) + (subView() && shown(subView()) ? kSubViewSpacing : 0);
    }
    // A label keeps room for its maximum width whatever its text, so a value
    // that grows (the image number while grabbing) never moves the rows.
    static int needed(QWidget* pLabel)
    {
        // A label of fixed width, such as ItemFrames after FixFramesWidth, takes exactly that
        // width whatever its text.
        if (pLabel->minimumWidth() == pLabel->maximumWidth())
            return pLabel->minimumWidth();
        // The style must be applied before measuring, or the size hint could come from another
        // font than the one drawn.
        pLabel->ensurePolished();
        const int nText = pLabel->minimumSizeHint().width() + kTextPadding;
        // A text of 90 pixels needs 102 with padding, but with a maximum of 160 the label still
        // reserves 160. Without a maximum the text alone decides.
        return pLabel->maximumWidth() < QWIDGETSIZE_MAX ? std::max(nText, pLabel->maximumWidth()) : nText;
    }
    // The width that one row of every shown label takes.
    int oneRowWidth() const
    {
        int nTotal = buttonsWidth();
        // Index 0 and the last index are the buttons, already counted by buttonsWidth.
        for (int i = 1; i + 1 < count(); ++i)
            if (shown(m_items[size_t(i)]))
                nTotal += needed(m_items[size_t(i)]->widget());
        return nTotal;
    }
    // Works out the places without moving any widget and returns the number of rows. The places
    // have the same indexes as m_items. It runs in three steps: fill the rows, share out the spare
    // width, then turn widths into rectangles.
    int rowsFor(int nWidth, std::vector<QRect>* pPlaces) const
    {
        pPlaces->assign(m_items.size(), QRect());
        if (m_items.size() < 2)
            return 1;
        const int nLeft = buttonWidth(selector());
        // The buttons' width is kept free in every row, not just in the first. A bar of 600 pixels
        // with both buttons leaves 526 for labels.
        const int nCapacity = std::max(0, nWidth - buttonsWidth());
        // Rows of label indexes with their widths.
        std::vector<std::vector<int>> rows(1);
        std::vector<int> widths(m_items.size(), 0);
        int nUsed = 0;
        for (int i = 1; i + 1 < count(); ++i) {
            if (!shown(m_items[size_t(i)]))
                continue;
            // A label wider than a whole row is cut to the row's capacity. The lower limit of 1
            // keeps the width positive when the buttons use up the bar.
            const int nNeed = std::min(needed(m_items[size_t(i)]->widget()), std::max(nCapacity, 1));
            // An empty row accepts its label whatever the width, so no row stays empty. With a
            // capacity of 526, labels of 160, 160 and 130 use 450; a further 100 would make 550
            // and opens the next row.
            if (!rows.back().empty() && nUsed + nNeed > nCapacity) {
                rows.emplace_back();
                nUsed = 0;
            }
            rows.back().push_back(i);
            widths[size_t(i)] = nNeed;
            nUsed += nNeed;
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            // Room left in the row widens its labels up to their maximum widths.
            int nSpare = nCapacity;
            for (int i : rows[r])
                nSpare -= widths[size_t(i)];
            // needed() already gives a label with a finite maximum at least that width, so what
            // grows here is a label without one, such as ItemFrames in a language for which
            // FixFramesWidth sets no width. The loop ends when nothing is spare or no label grew.
            for (bool bGrew = true; nSpare > 0 && bGrew;) {
                bGrew = false;
                std::vector<int> growing;
                for (int i : rows[r])
                    if (widths[size_t(i)] < m_items[size_t(i)]->widget()->maximumWidth())
                        growing.push_back(i);
                if (growing.empty())
                    break;
                // Integer division can leave a remainder: 10 spare pixels over 3 labels give 3
                // each and leave 1. The minimum share of 1 lets the next pass hand that out
                // instead of looping on a share of 0.
                const int nShare = std::max(1, nSpare / int(growing.size()));
                for (int i : growing) {
                    // Limited by what is still spare and by the label's own maximum, so a row
                    // never outgrows its capacity.
                    const int nGrow = std::min({nShare, nSpare, m_items[size_t(i)]->widget()->maximumWidth() - widths[size_t(i)]});
                    if (nGrow > 0) {
                        widths[size_t(i)] += nGrow;
                        nSpare -= nGrow;
                        bGrew = true;
                    }
                }
            }
            int x = nLeft;
            // The first row starts at y = 2, the second at 27.
            const int y = kBarMargin + int(r) * kRowHeight;
            for (int i : rows[r]) {
                (*pPlaces)[size_t(i)] = QRect(x, y, widths[size_t(i)], kRowHeight);
                x += widths[size_t(i)];
            }
        }
        if (QLayoutItem* pSelector = selector(); shown(pSelector))
            pPlaces->front() = QRect(QPoint(0, kBarMargin), pSelector->widget()->size());
        // The overview button stays at the top right whatever the number of rows. In a bar of 600
        // pixels it starts at 600 - 10 - 32 = 558, exactly where the longest possible row ends (32
        // + 526).
        if (QLayoutItem* pSubView = subView(); shown(pSubView)) {
            const QSize size = pSubView->widget()->size();
            pPlaces->back() = QRect(QPoint(nWidth - kSubViewSpacing - size.width(), 0), size);
        }
        return int(rows.size());
    }

    // Owned by the layout, in display order: selector, labels, overview button.
    std::vector<QLayoutItem*> m_items;
};

} // namespace

// Builds the children in the order the layout needs, and only then fills in texts and connects
// signals. The widgets belong to the bar as their parent.
QPrevStatusBar::QPrevStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(backgroundRole(), QColor(QStringLiteral("#323232")));
    setPalette(pal);

    m_pBtnItemSelect = new ZYQCustomPushButton(this);
    m_pBtnItemSelect->setFixedSize(32, 25);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand.png"), 0);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand_sel.png"), 1);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand_sel.png"), 2);
    m_pBtnItemSelect->cSetBackgroundImage(QStringLiteral(":/YVS/btn/expand.png"), 3);
    m_pBtnItemSelect->cSetControlClickEvent(true);
    m_pBtnSubView = new ZYQCustomPushButton(this);
    m_pBtnSubView->setFixedSize(32, 30);
    // Needs m_pBtnSubView, so it follows the button's creation.
    SetSubViewFace();

    m_pLayout = new StatusItemLayout(this);
    m_pLayout->addWidget(m_pBtnItemSelect);
    for (int i = 0; i < ItemCount; ++i) {
        auto* pLabel = new ZYQCustomLabel(this);
        pLabel->cSetFontSize(13);
        pLabel->cSetFontColor(ZYQCustom::fontColor(3));
        pLabel->setFixedHeight(25);
        pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->cSetBorderWidth(1, 1, 0);
        pLabel->cSetBorderColor("#FFFFFF", 1, 0);
        if (kMaxWidths[i] > 0)
            pLabel->setMaximumWidth(kMaxWidths[i]);
        // Items quote the camera's values (names, pixel formats): never read as markup.
        pLabel->setTextFormat(Qt::PlainText);
        // The slot number is the item number, so an Item value can index the labels, the widths
        // and the placeholders alike.
        m_pLabels[i] = pLabel;
        m_pLayout->addWidget(pLabel);
    }
    // Only after the loop does the ItemFrames label exist; earlier the call would return without
    // effect.
    FixFramesWidth();
    m_pLayout->addWidget(m_pBtnSubView);
    ResetTexts();

    connect(m_pBtnItemSelect, &QPushButton::clicked, this, &QPrevStatusBar::SigItemSelectBtnPressed);
    connect(m_pBtnSubView, &QPushButton::clicked, this, &QPrevStatusBar::OnBtnSubView);
    // The mode is still 0 and m_bLineScan false here, so this shows ItemAcquisitionRate up to
    // ItemTemperature.
    OnItemSelectWidgetToggled(ItemAll, true);
}

// The text of an item without a value. It is translated at each call, so ResetTexts after a change
// of language gives the new wording. An unknown item gives an empty string.
QString QPrevStatusBar::PlaceholderText(int nItem)
{
    switch (nItem) {
    case ItemLineRate:
        return tr("Line Rate: --Hz");
    case ItemAcquisitionRate:
        return tr("Acquisition Rate: --fps");
    case ItemImageNumber:
        return tr("Image Number: --");
    case ItemBandwidth:
        return tr("BW: --");
    case ItemResolution:
        return tr("Resolution: --");
    case ItemErrors:
        return tr("Errors: --");
    case ItemPacketsLost:
        return tr("Lost Packet: --");
    case ItemResendRequested:
        return tr("Packets Requested to Resend: --");
    case ItemResent:
        return tr("Packets Resent: --");
    case ItemDisplayRate:
        return tr("Display Rate: --");
    case ItemLocation:
        return tr("Location: --,--");
    case ItemRGB:
        return QStringLiteral("RGB: --");
    case ItemYUV:
        return QStringLiteral("YUV: --");
    case ItemZoom:
        return tr("Zoom: --%");
    case ItemTemperature:
        return tr("Temperature: --");
    case ItemFrames:
        return tr("Current Frames / Total Frames: -- / --");
    default:
        return QString();
    }
}

void QPrevStatusBar::SetItemText(int nItem, const QString& strText)
{
    // Other objects can pass item numbers through SetItemTextRaw, so a number out of range is
    // ignored here.
    if (nItem < 0 || nItem >= ItemCount || !m_pLabels[nItem])
        return;
    ZYQCustomLabel* pLabel = m_pLabels[nItem];
    pLabel->setText(strText);
    // The widths were chosen for another font: a text wider than its item widens it.
    if (kMaxWidths[nItem] > 0) {
        pLabel->ensurePolished();
        // Calculated from the table each time, so the maximum shrinks back once a long text is
        // replaced. A hint of 170 pixels raises a limit of 160 to 182; a hint of 90 leaves it at
        // 160. ItemFrames is left out because this would undo its fixed width.
        pLabel->setMaximumWidth(std::max(kMaxWidths[nItem], pLabel->minimumSizeHint().width() + kTextPadding));
    }
}

QString QPrevStatusBar::ItemText(int nItem) const
{
    return nItem >= 0 && nItem < ItemCount && m_pLabels[nItem] ? m_pLabels[nItem]->text() : QString();
}

bool QPrevStatusBar::IsItemShown(int nItem) const
{
    // True for a label that is not hidden itself, even while the whole bar is off screen.
    return nItem >= 0 && nItem < ItemCount && m_pLabels[nItem] && !m_pLabels[nItem]->isHidden();
}

void QPrevStatusBar::SetImageNumber(unsigned int n)
{
    SetItemText(ItemImageNumber, tr("Image Number: %1").arg(n));
}

void QPrevStatusBar::SetFrameCount(unsigned int nCurrent, unsigned int nTotal)
{
    SetItemText(ItemFrames, tr("Current Frames / Total Frames: %1 / %2").arg(nCurrent).arg(nTotal));
    FixFramesWidth();
}

// The frame counter has a fixed width per language, so changing numbers do not shift its
// neighbours. With any other language string the width stays as it was.
void QPrevStatusBar::FixFramesWidth()
{
    ZYQCustomLabel* pLabel = m_pLabels[ItemFrames];
    if (!pLabel)
        return;
    const QString strLanguage = ZYQCustom::languageString();
    if (strLanguage == QLatin1String("ENG"))
        pLabel->setFixedWidth(kFramesWidthEnglish);
    else if (strLanguage == QLatin1String("CH"))
        pLabel->setFixedWidth(kFramesWidthChinese);
}

void QPrevStatusBar::SetRGB(unsigned int r, unsigned int g, unsigned int b)
{
    SetItemText(ItemRGB, QStringLiteral("RGB: %1 %2 %3").arg(r).arg(g).arg(b));
}

void QPrevStatusBar::SetYUV(unsigned int y, unsigned int u, unsigned int v)
{
    SetItemText(ItemYUV, QStringLiteral("YUV: %1 %2 %3").arg(y).arg(u).arg(v));
}

void QPrevStatusBar::ResetTexts()
{
    for (int i = 0; i < ItemCount; ++i)
        SetItemText(i, PlaceholderText(i));
}

bool QPrevStatusBar::IsChecked(int nItem) const
{
    // Without a callback every item counts as unticked.
    return m_isChecked && m_isChecked(nItem);
}

// Switches to the camera items and sets the mode to 0, even when bShow is false. A shown item must
// also be ticked in the selector.
void QPrevStatusBar::SetCameraMode(bool bShow)
{
    if (!m_isChecked || !m_pBtnItemSelect || !m_pBtnSubView)
        return;
    for (int i = 0; i < ItemCount; ++i)
        m_pLabels[i]->setEnabled(i == ItemAcquisitionRate);
    m_pLabels[ItemFrames]->hide();
    m_nMode = 0;
    if (bShow) {
        // The line rate label follows its tick only for a line-scan camera, so SetLineScan has to
        // be called before this.
        if (m_bLineScan)
            m_pLabels[ItemLineRate]->setVisible(IsChecked(ItemLineRate));
        for (int i = ItemAcquisitionRate; i <= ItemTemperature; ++i)
            m_pLabels[i]->setVisible(IsChecked(i));
    } else {
        for (int i = ItemLineRate; i <= ItemTemperature; ++i)
            m_pLabels[i]->hide();
    }
    m_pBtnItemSelect->setVisible(bShow);
    m_pBtnSubView->setVisible(bShow);
}

// Switches to the local-file items. With bShow false the labels are hidden, but m_nMode keeps its
// value until another call sets it.
void QPrevStatusBar::SetLocalFileMode(bool bShow, bool bSingleFrame)
{
    if (!m_isChecked || !m_pBtnItemSelect || !m_pBtnSubView)
        return;
    for (int i = 0; i < ItemCount; ++i)
        m_pLabels[i]->setEnabled(i == ItemAcquisitionRate);
    // The items that only a camera has, by enum value. What is left is 4, 10, 11 and 12, which are
    // kLocalItems, and 15, which is ItemFrames.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 13, 14})
        m_pLabels[i]->hide();
    for (int i : kLocalItems)
        m_pLabels[i]->setVisible(IsChecked(i));
    if (bShow) {
        if (bSingleFrame) {
            m_nMode = 1;
            m_pLabels[ItemFrames]->hide();
        } else {
            // The mode lets a later "all" toggle include ItemFrames, which only a file of several
            // frames uses.
            m_nMode = 2;
            m_pLabels[ItemFrames]->setVisible(IsChecked(ItemFrames));
        }
    } else {
        for (int i : kLocalItems)
            m_pLabels[i]->hide();
        m_pLabels[ItemFrames]->hide();
    }
    m_pBtnItemSelect->setVisible(bShow);
    m_pBtnSubView->setVisible(bShow);
}

void QPrevStatusBar::OnItemSelectWidgetToggled(int nIndex, bool bChecked)
{
    if (!m_pBtnItemSelect)
        return;
    // A single item follows its tick directly, whatever the mode.
    if (nIndex >= 0 && nIndex < ItemCount) {
        m_pLabels[nIndex]->setVisible(bChecked);
        return;
    }
    if (nIndex != ItemAll)
        return;
    // "All" means only the items of the current mode; otherwise ticking it over a local file would
    // bring up camera values.
    if (m_nMode == 1 || m_nMode == 2) {
        for (int i : kLocalItems)
            m_pLabels[i]->setVisible(bChecked);
        if (m_nMode == 2)
            m_pLabels[ItemFrames]->setVisible(bChecked);
        return;
    }
    for (int i = ItemAcquisitionRate; i <= ItemTemperature; ++i)
        m_pLabels[i]->setVisible(bChecked);
    if (m_bLineScan)
        m_pLabels[ItemLineRate]->setVisible(bChecked);
}

// Both buttons' pictures depend on m_bSubViewShown, so this must run after each change of it. The
// face shows what a click will do: retract while the overview is shown, expand otherwise.
void QPrevStatusBar::SetSubViewFace()
{
    const QString strFace
        = m_bSubViewShown ? QStringLiteral(":/YVS/EagleEyeBgp/retract") : QStringLiteral(":/YVS/EagleEyeBgp/expand");
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral(".png"), 0);
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral("_sel.png"), 1);
    m_pBtnSubView->cSetBackgroundImage(strFace + QStringLiteral("_sel.png"), 2);
    m_pBtnSubView->update();
}

void QPrevStatusBar::OnBtnSubView()
{
    // While a rectangle is being drawn the click is dropped before the flag changes, so the face
    // and the listeners of the signal stay in step.
    if (COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None)
        return;
    ToggleSubViewButton();
    emit SigSubViewBtnPressed();
}

// Flips the flag and the face without emitting a signal, for callers that change the overview
// themselves.
void QPrevStatusBar::ToggleSubViewButton()
{
    m_bSubViewShown = !m_bSubViewShown;
    if (m_pBtnSubView)
        SetSubViewFace();
}

QPoint QPrevStatusBar::GetGlobalPos() const
{
    // The bar's own top-left corner in screen coordinates, not the button's.
    return m_pBtnItemSelect ? mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

void QPrevStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The width of the frame counter depends on the language. The texts are not rewritten here;
    // that takes ResetTexts or a new value.
    if (event->type() == QEvent::LanguageChange)
        FixFramesWidth();
}
