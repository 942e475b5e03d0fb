/*
 * Edits the grid overlay's spacing and colour in a small popup. Each change goes to the settings
 * store first and is then announced with sigGridChanged, which carries no values, so listeners
 * read the store. A preset spacing travels through the spin box even while that is hidden, giving
 * presets and custom values one path to the store.
 */
#include "YVSGridWidgetEditor.h"

#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "YVSRectRoundWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomSpinBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kMinGap = 10;
constexpr int kMaxGap = 200;
// Equals three rows of 32, two gaps of 6 and margins of 20. Without the size row and its gap that
// leaves 90, the preset height.
constexpr int kCustomHeight = 128;
constexpr int kPresetHeight = 90;
constexpr int kControlHeight = 32;

// A name that cannot be parsed gives an invalid colour.
QColor namedColor(const QString& strName)
{
    QColor color;
    color.setNamedColor(strName);
    return color;
}

} // namespace

YVSGridWidgetEditor::YVSGridWidgetEditor(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetTitleVisible(false);
    cSetBorderWidth(0, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    setAttribute(Qt::WA_TranslucentBackground);
    // The leading 99 is alpha, 153 of 255, about 60 percent black. It needs the translucent window
    // attribute above to let the view behind show through.
    cSetBackgroundColor("#99000000", ZYQCustom::StatusNormal);
    cSetBorderRadius(2, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    initUI();
    retranslateUi();
}

YVSGridWidgetEditor::~YVSGridWidgetEditor() = default;

// Custom must stay last, since other methods recognise it by that position, and retranslateUi
// writes it at index 3. The presets are plain numbers because they are matched and converted as
// text.
QStringList YVSGridWidgetEditor::gapItems() const
{
    return {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"), tr("Custom")};
}

void YVSGridWidgetEditor::initUI()
{
    m_pLabelSpacing = new ZYQCustomLabel(this);
    m_pLabelSize = new ZYQCustomLabel(this);
    m_pLabelColor = new ZYQCustomLabel(this);
    m_pColorWidget = new YVSRectRoundWidget(this);
    m_pComboGap = new ZYQCustomComboBox(this, 1);
    m_pSpinSize = new ZYQCustomSpinBox(this, 2);
    for (ZYQCustomLabel* pLabel : {m_pLabelSpacing, m_pLabelSize, m_pLabelColor}) {
        pLabel->cSetFontSize(14, ZYQCustom::StatusNormal);
        pLabel->cSetFontColor("#F2F2F2", ZYQCustom::StatusNormal);
        pLabel->setFixedSize(40, kControlHeight);
    }
    m_pSpinSize->setFixedSize(67, kControlHeight);
    m_pSpinSize->setRange(kMinGap, kMaxGap);
    m_pSpinSize->setToolTip(tr("Range:%1 to %2").arg(kMinGap).arg(kMaxGap));
    m_pComboGap->addItems(gapItems());
    m_pComboGap->setFixedSize(67, kControlHeight);
    m_pColorWidget->setPixmap(QPixmap(QStringLiteral(":/YVS/cross helper/colorFrame.png")));
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pColorWidget->setColor(namedColor(pCfg->GetRenderGridColor()));
    // Presses on the colour field are handled in eventFilter of this class.
    m_pColorWidget->installEventFilter(this);

    auto* pCentral = new QWidget(this);
    auto* pBox = new QVBoxLayout(pCentral);
    pBox->setContentsMargins(20, 10, 20, 10);
    pBox->setSpacing(0);
    const QList<QPair<QWidget*, QWidget*>> rows{
        {m_pLabelSpacing, m_pComboGap}, {m_pLabelSize, m_pSpinSize}, {m_pLabelColor, m_pColorWidget}};
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            pBox->addSpacing(6);
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(rows[i].first);
        pRow->addSpacing(6);
        pRow->addWidget(rows[i].second);
        pRow->addStretch();
        pBox->addLayout(pRow);
    }
    cSetCentralWidget(pCentral);
    setFixedWidth(160);

    // Fills the controls before the connections exist, so opening the editor changes no setting.
    updateParameters();
    connect(
        m_pComboGap, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &YVSGridWidgetEditor::onComboChanged);
    connect(m_pSpinSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &YVSGridWidgetEditor::onValueChanged);
}

// Copies the stored spacing into the controls and can be called again before each popup. A stored
// 60 selects index 1. A value such as 45 without the custom flag matches no preset, giving -1 and
// an empty selection.
void YVSGridWidgetEditor::updateParameters()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pComboGap || !m_pSpinSize)
        return;
    const QStringList items = gapItems();
    const int nIndex
        = pCfg->GetRenderGridIsCustom() ? items.size() - 1 : items.indexOf(QString::number(pCfg->GetRenderGridGap()));
    {
        // Filling must not write back: the spin box would clamp a stored spacing above 200.
        const QSignalBlocker blockSpin(m_pSpinSize);
        const QSignalBlocker blockCombo(m_pComboGap);
        m_pSpinSize->setValue(pCfg->GetRenderGridGap());
        m_pComboGap->setCurrentIndex(nIndex);
    }
    // Called by hand because the blocked combo box did not announce its new index.
    updateCustomVisible();
}

// Shows the size row only for the last entry, and fixes the window height to match the rows on
// view.
void YVSGridWidgetEditor::updateCustomVisible()
{
    if (!m_pComboGap)
        return;
    const bool bCustom = m_pComboGap->currentIndex() == m_pComboGap->count() - 1;
    setFixedHeight(bCustom ? kCustomHeight : kPresetHeight);
    if (m_pLabelSize && m_pSpinSize) {
        m_pLabelSize->setVisible(bCustom);
        m_pSpinSize->setVisible(bCustom);
    }
}

// Choosing Custom stores only the flag: the spacing stays as it was, and the spin box appears with
// its present value. Choosing 60 clears the flag and sets the spin box, whose signal then stores
// the spacing.
void YVSGridWidgetEditor::onComboChanged(int nIndex)
{
    updateCustomVisible();
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!m_pSpinSize || !pCfg)
        return;
    if (nIndex == m_pComboGap->count() - 1) {
        pCfg->SetRenderGridIsCustom(true);
        return;
    }
    pCfg->SetRenderGridIsCustom(false);
    // Applied through valueChanged, so only a real change redraws.
    m_pSpinSize->setValue(m_pComboGap->currentText().toInt());
}

void YVSGridWidgetEditor::onValueChanged(int nValue)
{
    // Stored before the signal is sent, because YVSGridWidget::updateGrid reads the spacing back
    // from the store.
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetRenderGridGap(nValue);
    emit sigGridChanged();
}

bool YVSGridWidgetEditor::eventFilter(QObject* pWatched, QEvent* event)
{
    if (pWatched == m_pColorWidget && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
            const QColor color = ZYQCustom::getColor(namedColor(pCfg->GetRenderGridColor()), this, tr("Color of Grid"));
            // An invalid colour means nothing was chosen, and the stored one is kept.
            if (color.isValid()) {
                // name() gives the #rrggbb form, so an alpha value is not stored.
                pCfg->SetRenderGridColor(color.name());
                m_pColorWidget->setColor(color);
                emit sigGridChanged();
            }
        }
    }
    // The press is not swallowed; the base class still decides about each event, including those
    // handled above.
    return ZYQCustomMainWindow::eventFilter(pWatched, event);
}

void YVSGridWidgetEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// Sets the texts and the widths that depend on them, so it runs once after initUI and again on
// each language change.
void YVSGridWidgetEditor::retranslateUi()
{
    if (!m_pLabelSpacing || !m_pLabelSize || !m_pLabelColor || !m_pComboGap || !m_pSpinSize)
        return;
    m_pLabelSpacing->setText(tr("Grid Spacing"));
    m_pLabelSize->setText(tr("Size"));
    m_pLabelColor->setText(tr("Color"));
    m_pSpinSize->setToolTip(tr("Range:%1 to %2").arg(kMinGap).arg(kMaxGap));
    const bool bEnglish = YVSInterface::language() == QLatin1String("ENG");
    // English adds 60 to the window width, the same amount by which the labels grow from 40 to
    // 100.
    setFixedWidth(bEnglish ? 220 : 160);
    for (ZYQCustomLabel* pLabel : {m_pLabelSpacing, m_pLabelSize, m_pLabelColor})
        pLabel->setFixedWidth(bEnglish ? 100 : 40);
    m_pSpinSize->setFixedWidth(85);
    // Only this entry is a word. Its text is replaced in place, so the selected index stays and
    // onComboChanged does not run.
    m_pComboGap->setItemText(3, tr("Custom"));
    m_pComboGap->setFixedWidth(85);
}
