/*
 * Builds the crosshair's settings panel and ties its controls to the QLocalCfg store. A user
 * change runs a slot that writes the store and, where the crosshair must react, emits a signal;
 * the overlay then corrects the values and calls updateParameters() to show them. That refill
 * disconnects the control signals first, which stops it from counting as user input. The colour
 * field has no such signal and is handled in eventFilter() instead. During construction, texts
 * must be set before the cells are built, and signals are connected last.
 */
#include "YVSCrossHelperWidgetEditor.h"

#include "QLocalCfg.h"
#include "YVSRectRoundWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomSpinBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each control gets this same size in createCell(), which lines up the columns.
constexpr int kControlWidth = 60;
constexpr int kControlHeight = 25;
// Lower limit for the shared label width computed in retranslateUi().
constexpr int kMinLabelWidth = 44;
constexpr int kMaxThickness = 10;

// The editor's texts belong to the overlay's context.
QString crossText(const char* text)
{
    return QCoreApplication::translate("YVSCrossHelperWidget", text);
}

ZYQCustomLabel* createLabel(QWidget* parent)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->cSetFontColor("#F2F2F2", ZYQCustom::StatusNormal);
    pLabel->cSetFontSize(14, ZYQCustom::StatusNormal);
    return pLabel;
}

} // namespace

YVSCrossHelperWidgetEditor::YVSCrossHelperWidgetEditor(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetTitleVisible(false);
    cSetBorderWidth(0, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    cSetBackgroundColor("#99000000", ZYQCustom::StatusNormal);
    cSetBorderRadius(2, ZYQCustom::EdgeAll, ZYQCustom::StatusNormal);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pLabelWidgetCoor = createLabel(this);
    m_pLabelImageCoor = createLabel(this);
    m_pLabelAxisX = createLabel(this);
    m_pLabelAxisY = createLabel(this);
    m_pLabelPosition = createLabel(this);
    m_pLabelZoomCenter = createLabel(this);
    m_pLabelColor = createLabel(this);
    m_pLabelThickness = createLabel(this);

    // The two radio buttons end up in different cell widgets, so sharing a parent cannot make them
    // exclusive; the group does.
    m_pBtnGroup = new QButtonGroup(this);
    WidgetCoorBox = new ZYQCustomRadioButton(this);
    ImageCoorBox = new ZYQCustomRadioButton(this);
    m_pBtnGroup->addButton(WidgetCoorBox);
    m_pBtnGroup->addButton(ImageCoorBox);
    // Goes through the addresses of the members, so each pass creates one spin box and stores it
    // in its own field.
    for (ZYQCustomSpinBox** ppSpin : {&CoordinatesX, &CoordinatesY, &ThicknessSpinBox}) {
        *ppSpin = new ZYQCustomSpinBox(this, 1);
        (*ppSpin)->setProperty("StyleSelector", QStringLiteral("DarkCross"));
    }
    DisplayBtn = new ZYQCustomPushButton(this, 2);
    CenterZoomBox = new ZYQCustomCheckBox(this, 4);
    m_pColorWidget = new YVSRectRoundWidget(this);

    // Has to run before createCell(), which freezes each label's height from the size hint of its
    // text.
    retranslateUi();

    auto* pCentral = new QWidget(this);
    // addRow() appends to this layout, so it must exist before the first row.
    m_pMainLayout = new QVBoxLayout(pCentral);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->addSpacing(14);
    addRow(createCell(m_pLabelWidgetCoor, WidgetCoorBox), createCell(m_pLabelImageCoor, ImageCoorBox));
    addRow(createCell(m_pLabelAxisX, CoordinatesX), createCell(m_pLabelAxisY, CoordinatesY));
    addRow(createCell(m_pLabelThickness, ThicknessSpinBox), createCell(m_pLabelPosition, DisplayBtn));
    addRow(createCell(m_pLabelColor, m_pColorWidget), createCell(m_pLabelZoomCenter, CenterZoomBox));
    m_pMainLayout->addSpacing(8);

    m_pColorWidget->setPixmap(QPixmap(QStringLiteral(":/YVS/cross helper/colorFrame.png")));
    // Presses on the colour field reach this object through eventFilter().
    m_pColorWidget->installEventFilter(this);
    cSetCentralWidget(pCentral);
    // Connected only now that all the controls exist, since the function uses each of them.
    connectSignals(true);
}

YVSCrossHelperWidgetEditor::~YVSCrossHelperWidgetEditor() = default;

// Puts a label and its control side by side. Adding them to the layout moves them from the editor
// to the cell, and the cell itself gets its parent when addRow() attaches the row to the main
// layout.
QWidget* YVSCrossHelperWidgetEditor::createCell(ZYQCustomLabel* pLabel, QWidget* pControl)
{
    auto* pCell = new QWidget;
    auto* pBox = new QHBoxLayout(pCell);
    pBox->setContentsMargins(0, 0, 0, 0);
    pBox->setSpacing(0);
    pBox->addSpacing(14);
    // Measured once, here; a later change of text does not alter the height.
    pLabel->setFixedHeight(pLabel->sizeHint().height());
    pBox->addWidget(pLabel);
    pBox->addSpacing(4);
    pControl->setFixedSize(kControlWidth, kControlHeight);
    pBox->addWidget(pControl);
    // Takes up the spare width, so label and control stay together on the left.
    pBox->addStretch();
    return pCell;
}

void YVSCrossHelperWidgetEditor::addRow(QWidget* pLeft, QWidget* pRight)
{
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    pRow->addWidget(pLeft);
    pRow->addWidget(pRight);
    pRow->addSpacing(14);
    m_pMainLayout->addLayout(pRow);
    m_pMainLayout->addSpacing(8);
}

QList<ZYQCustomLabel*> YVSCrossHelperWidgetEditor::labels() const
{
    return {m_pLabelWidgetCoor, m_pLabelImageCoor, m_pLabelAxisX, m_pLabelAxisY, m_pLabelPosition, m_pLabelZoomCenter,
        m_pLabelColor, m_pLabelThickness};
}

// Connects or disconnects all the control signals as one set. The unique connection type means
// that calling it twice with true still runs each slot once per change.
void YVSCrossHelperWidgetEditor::connectSignals(bool bConnect)
{
    const auto link = [this, bConnect](const auto* pSender, auto pSignal, auto pSlot) {
        if (bConnect)
            connect(pSender, pSignal, this, pSlot, Qt::UniqueConnection);
        else
            disconnect(pSender, pSignal, this, pSlot);
    };
    for (ZYQCustomSpinBox* pSpin : {CoordinatesX, CoordinatesY, ThicknessSpinBox})
        link(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), &YVSCrossHelperWidgetEditor::on_SpinBoxValueChange);
    link(CenterZoomBox, &QCheckBox::stateChanged, &YVSCrossHelperWidgetEditor::on_CheckBox);
    link(DisplayBtn, &QPushButton::clicked, &YVSCrossHelperWidgetEditor::on_Clicked);
    link(m_pBtnGroup, &QButtonGroup::idClicked, &YVSCrossHelperWidgetEditor::on_BtnGroupClicked);
}

// Called when the editor opens and after each updateCross(). The range has inclusive limits and
// depends on the coordinate system in use.
void YVSCrossHelperWidgetEditor::updateParameters(const QRect& rcRange)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    // Without this, the first changed spin box would write all three values to the store,
    // including those not loaded yet, and clear the central flag. The signal it emits would also
    // lead through updateCross() back into this function.
    connectSignals(false);
    // The range goes first because setValue() is limited by it: with an old maximum of 639, a
    // stored 1200 would show as 639.
    CoordinatesX->setRange(rcRange.left(), rcRange.right());
    CoordinatesX->setValue(pCfg->GetCrossX());
    CoordinatesX->setToolTip(QStringLiteral("%1~%2").arg(rcRange.left()).arg(rcRange.right()));
    CoordinatesY->setRange(rcRange.top(), rcRange.bottom());
    CoordinatesY->setValue(pCfg->GetCrossY());
    CoordinatesY->setToolTip(QStringLiteral("%1~%2").arg(rcRange.top()).arg(rcRange.bottom()));
    ThicknessSpinBox->setRange(1, kMaxThickness);
    ThicknessSpinBox->setValue(pCfg->GetCrossThickness());
    ThicknessSpinBox->setToolTip(QStringLiteral("1~%1").arg(kMaxThickness));
    QColor color;
    color.setNamedColor(pCfg->GetCrossColor());
    m_pColorWidget->setColor(color);
    CenterZoomBox->setChecked(pCfg->GetCrossEnableZoom());
    if (pCfg->GetCrossIsImageCoor())
        ImageCoorBox->setChecked(true);
    else
        WidgetCoorBox->setChecked(true);
    connectSignals(true);
}

// One slot serves all three spin boxes and stores all three values; those not edited still hold
// what updateParameters() loaded.
void YVSCrossHelperWidgetEditor::on_SpinBoxValueChange(int nValue)
{
    Q_UNUSED(nValue);
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    pCfg->SetCrossX(CoordinatesX->value());
    pCfg->SetCrossY(CoordinatesY->value());
    pCfg->SetCrossThickness(ThicknessSpinBox->value());
    // Typing a position ends central mode, otherwise updateCross() would overwrite it. A change of
    // thickness leaves the mode on.
    if (sender() == CoordinatesX || sender() == CoordinatesY)
        pCfg->SetCrossCentral(false);
    emit SigCrossParameterChange();
}

// Sets only the flag; updateCross() works out the middle from the current range when the signal
// reaches it.
void YVSCrossHelperWidgetEditor::on_Clicked()
{
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetCrossCentral(true);
    emit SigCrossParameterChange();
}

// No signal is emitted, as this option does not alter how the crosshair is drawn.
void YVSCrossHelperWidgetEditor::on_CheckBox(int nState)
{
    Q_UNUSED(nState);
    // The preview reads it at its next zoom step.
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetCrossEnableZoom(CenterZoomBox->isChecked());
}

// Clicking the button that is already selected also arrives here; the comparison with the store
// stops it from announcing a switch that did not happen. X and Y are not converted here.
void YVSCrossHelperWidgetEditor::on_BtnGroupClicked(int nId)
{
    Q_UNUSED(nId);
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || ImageCoorBox->isChecked() == pCfg->GetCrossIsImageCoor())
        return;
    pCfg->SetCrossIsImageCoor(ImageCoorBox->isChecked());
    emit SigCrossCoorChanged();
}

// Opens the colour choice on a left press. An invalid result leaves both store and field as they
// were, and the event still goes on to the base class.
bool YVSCrossHelperWidgetEditor::eventFilter(QObject* pWatched, QEvent* event)
{
    if (pWatched == m_pColorWidget && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
            QColor initial;
            initial.setNamedColor(pCfg->GetCrossColor());
            const QColor color = ZYQCustom::getColor(initial, this, crossText("Color of Cross Line"));
            if (color.isValid()) {
                pCfg->SetCrossColor(color.name());
                m_pColorWidget->setColor(color);
                emit SigCrossParameterChange();
            }
        }
    }
    return ZYQCustomMainWindow::eventFilter(pWatched, event);
}

// Clears any text selection, so it does not show when the same editor is opened again.
void YVSCrossHelperWidgetEditor::hideEvent(QHideEvent* event)
{
    for (ZYQCustomSpinBox* pSpin : {CoordinatesX, CoordinatesY, ThicknessSpinBox})
        pSpin->cInterLineEdit()->deselect();
    ZYQCustomMainWindow::hideEvent(event);
}

void YVSCrossHelperWidgetEditor::changeEvent(QEvent* event)
{
    // Texts are set in code, so a language change needs them set again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}

void YVSCrossHelperWidgetEditor::retranslateUi()
{
    m_pLabelWidgetCoor->setText(crossText("Window Coordinates"));
    m_pLabelImageCoor->setText(crossText("Image Coordinates"));
    m_pLabelAxisX->setText(crossText("Axis X"));
    m_pLabelAxisY->setText(crossText("Axis Y"));
    m_pLabelPosition->setText(crossText("Position"));
    m_pLabelZoomCenter->setText(crossText("Zoom Center"));
    m_pLabelColor->setText(crossText("Color"));
    m_pLabelThickness->setText(crossText("Thickness"));
    DisplayBtn->setText(crossText("Center"));
    // These six labels share the width of the widest one, which aligns their controls: 38, 52 and
    // 61 give 61, while all below 44 give 44. The two coordinate system labels keep their own
    // width.
    const QList<ZYQCustomLabel*> values{
        m_pLabelAxisX, m_pLabelAxisY, m_pLabelPosition, m_pLabelZoomCenter, m_pLabelColor, m_pLabelThickness};
    int nWidth = kMinLabelWidth;
    for (ZYQCustomLabel* pLabel : values) {
        // A fixed width caps the size hint: measure the text itself.
        pLabel->setMinimumWidth(0);
        pLabel->setMaximumWidth(QWIDGETSIZE_MAX);
        nWidth = std::max(nWidth, pLabel->sizeHint().width());
    }
    // A second pass is needed because the widest text is known only after all have been measured.
    for (ZYQCustomLabel* pLabel : values)
        pLabel->setFixedWidth(nWidth);
}
