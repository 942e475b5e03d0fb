/*
 * Builds a pop-up of eight buttons, four fixed ones in the top row and up to four saved layouts
 * below, and records which one was clicked. The constructor creates all the buttons first, then
 * fills the lower row from the settings store, marks the layout now in use and sizes the window to
 * the rows that are needed. A click stores the index and the text and closes the dialog with
 * accept(), so the caller reads the choice afterwards.
 */
#include "YVSMultiFrameSelectWidget.h"

#include "CommonInterface.h"
#include "QLocalCfg.h"
#include "YVSLog.h"
#include "ZYQCustomMultiSquare.h"
#include "ZYQCustomPushButton.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 272;
// Equals the 9 pixels above the top row, the 68-pixel buttons and the 5 pixels below them: 9 + 68
// + 5 = 82.
constexpr int kHeightPlain = 82;
constexpr int kHeightWithCustom = 163;

struct ButtonLook {
    const char* pszObjectName;
    const char* pszText;
    const char* pszIcon; // without ".png"; "_sel" is the selected look
};

// The order matters: the position here is the button's id, the index reported to the caller and,
// for the first three, the value of the layout.
const ButtonLook kFixedButtons[] = {
    {"SignalFrameBtn", QT_TRANSLATE_NOOP("YVSMultiFrameSelectWidget", "1-Window"), ":/YVSToolBarBtn/SingleFrame"},
    {"FourFrameBtn", QT_TRANSLATE_NOOP("YVSMultiFrameSelectWidget", "4-Window"), ":/YVSToolBarBtn/FourFrame"},
    {"NineFrameBtn", QT_TRANSLATE_NOOP("YVSMultiFrameSelectWidget", "9-Window"), ":/YVSToolBarBtn/NineFrame"},
    {"SelfDefineFrameBtn", QT_TRANSLATE_NOOP("YVSMultiFrameSelectWidget", "Custom"), ":/YVSToolBarBtn/SelfDefineFrame"},
};
const char kCustomIcon[] = ":/YVSToolBarBtn/DefineFrame";

QString picture(const char* pszBase, const char* pszSuffix = "")
{
    return QString::fromLatin1(pszBase) + QString::fromLatin1(pszSuffix) + QStringLiteral(".png");
}

} // namespace

YVSMultiFrameSelectWidget::YVSMultiFrameSelectWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    // Leaving here keeps the button array and the group null, so button() returns null even for an
    // index in range.
    YVS_ASSERT(QLocalCfg::GetInstance(), return);
    cSetTitleVisible(false);
    cSetBackgroundColor("#303030", 0);
    cSetBorderWidth(1, 4, 0);
    cSetBorderColor("#161617", 4, 0);
    cSetBorderRadius(2, 4, 0);

    m_pButtonGroup = new QButtonGroup(this);
    // Clicked buttons need not exclude each other, as the current layout is shown by swapping
    // icons and the first click closes the pop-up.
    m_pButtonGroup->setExclusive(false);
    for (int i = 0; i < kButtonCount; ++i) {
        // Created without a parent; setLayout() on the central widget below reparents the buttons
        // and the separator, which then go with the window. The button group does not own them.
        auto* pButton = new ZYQCustomPushButton(nullptr, 0);
        const char* pszIcon = i < kFirstCustomButton ? kFixedButtons[i].pszIcon : kCustomIcon;
        if (i < kFirstCustomButton) {
            pButton->setObjectName(QString::fromLatin1(kFixedButtons[i].pszObjectName));
            pButton->setText(tr(kFixedButtons[i].pszText));
        }
        pButton->cSetIcon(picture(pszIcon), 0);
        pButton->cSetIcon(picture(pszIcon, "_sel"), 2);
        pButton->setIconSize(QSize(34, 34));
        pButton->setFixedSize(64, 68);
        pButton->cSetIconAlign(Qt::AlignTop, 32);
        pButton->cSetFontSize(12, 0);
        pButton->cSetFontColor("#BEBEBE", 0);
        pButton->cSetBorderImage(QStringLiteral(":/YVSToolBarBtn/MultiFrameBtn_hov.png"), 1);
        pButton->cSetBorderImage(QStringLiteral(":/YVSToolBarBtn/MultiFrameBtn_hov.png"), 2);
        m_pButtons[i] = pButton;
        // The id equals the array index, so the value that reaches OnBtnClicked also fits
        // button().
        m_pButtonGroup->addButton(pButton, i);
    }
    m_pButtons[3]->cSetIcon(picture(kFixedButtons[3].pszIcon, "_dis"), 3);

    m_pSeparator = new QFrame;
    m_pSeparator->setFrameShape(QFrame::HLine);
    m_pSeparator->setFrameShadow(QFrame::Raised);
    m_pSeparator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pSeparator->setFixedSize(254, 1);
    m_pSeparator->setStyleSheet(QStringLiteral("QFrame{background-color:%1;}").arg(QStringLiteral("#1AF2F4F6")));

    // In this Qt API buttonClicked is overloaded for a button and for an int; QOverload picks the
    // one that carries the id.
    connect(m_pButtonGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
        &YVSMultiFrameSelectWidget::OnBtnClicked);

    m_pMainLayout = new QVBoxLayout;
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setSpacing(0);
    m_pTopLayout = new QHBoxLayout;
    m_pTopLayout->setContentsMargins(0, 0, 0, 0);
    m_pTopLayout->setSpacing(2);
    for (int i = 0; i < kFirstCustomButton; ++i)
        m_pTopLayout->addWidget(m_pButtons[i]);
    m_pSeparatorLayout = new QHBoxLayout;
    m_pSeparatorLayout->addStretch();
    m_pSeparatorLayout->addWidget(m_pSeparator);
    m_pSeparatorLayout->addStretch();
    m_pBottomLayout = new QHBoxLayout;
    m_pBottomLayout->setContentsMargins(0, 0, 0, 0);
    m_pBottomLayout->setSpacing(2);
    for (int i = kFirstCustomButton; i < kButtonCount; ++i)
        m_pBottomLayout->addWidget(m_pButtons[i]);
    m_pBottomLayout->addStretch();
    m_pMainLayout->addSpacing(9);
    m_pMainLayout->addLayout(m_pTopLayout);
    m_pMainLayout->addSpacing(5);
    m_pMainLayout->addLayout(m_pSeparatorLayout);
    m_pMainLayout->addSpacing(3);
    m_pMainLayout->addLayout(m_pBottomLayout);
    m_pMainLayout->addSpacing(5);
    auto* pCentral = new QWidget;
    pCentral->setLayout(m_pMainLayout);
    cSetCentralWidget(pCentral);

    bool bHasLayouts = false;
    // Must come before MarkCurrentLayout(), which finds a saved layout by the text and hidden
    // state set here.
    LoadCustomLayouts(&bHasLayouts);
    MarkCurrentLayout();
    setFixedHeight(bHasLayouts ? kHeightWithCustom : kHeightPlain);
    m_pSeparator->setVisible(bHasLayouts);
    setFixedWidth(kWidth);
}

ZYQCustomPushButton* YVSMultiFrameSelectWidget::button(int nIndex) const
{
    return nIndex >= 0 && nIndex < kButtonCount ? m_pButtons[nIndex] : nullptr;
}

void YVSMultiFrameSelectWidget::LoadCustomLayouts(bool* pHasLayouts)
{
    // All four start hidden, so slots without a layout stay out of the row.
    for (int i = kFirstCustomButton; i < kButtonCount; ++i)
        m_pButtons[i]->hide();
    // A line that does not describe a division (the file can be edited by hand) would be a
    // button that does nothing: it is not offered.
    CustomLayoutList layouts;
    for (const CustomLayout& layout : QLocalCfg::GetInstance()->GetCustomLayouts()) {
        if (!ZYQCustomMultiSquare::toCeilIndexs(layout.LayoutInfo, nullptr, nullptr).isEmpty())
            layouts.append(layout);
    }
    // Stops at whichever runs out first, layouts or buttons. Two usable layouts show buttons 4 and
    // 5; with six, the first four take buttons 4 to 7 and the other two are not offered.
    for (int i = 0; i < layouts.size() && kFirstCustomButton + i < kButtonCount; ++i) {
        ZYQCustomPushButton* pButton = m_pButtons[kFirstCustomButton + i];
        pButton->setText(layouts.at(i).LayoutName);
        pButton->show();
        pButton->cSetIconAlign(Qt::AlignTop, 32);
    }
    *pHasLayouts = !layouts.isEmpty();
}

void YVSMultiFrameSelectWidget::MarkCurrentLayout()
{
    QString strName;
    const RenderLayout layout = COMMONINTERFACE::GetRenderLayout(strName);
    // Used as an index only inside the branch for the three fixed layouts, since another layout
    // value need not fit the table.
    const int nFixed = static_cast<int>(layout);
    if (layout == RenderLayout::OneWindow || layout == RenderLayout::Grid2x2 || layout == RenderLayout::Grid3x3) {
        // The fixed buttons are in layout order.
        m_pButtons[nFixed]->cSetIcon(picture(kFixedButtons[nFixed].pszIcon, "_sel"), 0);
    } else if (layout == RenderLayout::Custom) {
        // A saved layout is recognised by its name alone. isHidden() is used because isVisible()
        // would be false for all buttons while the pop-up itself is not yet shown.
        for (int i = kFirstCustomButton; i < kButtonCount; ++i) {
            if (!m_pButtons[i]->isHidden() && m_pButtons[i]->text() == strName)
                m_pButtons[i]->cSetIcon(picture(kCustomIcon, "_sel"), 0);
        }
    }
}

void YVSMultiFrameSelectWidget::OnBtnClicked(int nIndex)
{
    if (QAbstractButton* pButton = m_pButtonGroup->button(nIndex)) {
        // For a saved layout the text is its name, which the caller needs to look it up. For a
        // fixed button it is the translated caption, so there the index has to be used.
        m_nSelectedIndex = nIndex;
        m_strSelectedName = pButton->text();
    }
    accept();
}
