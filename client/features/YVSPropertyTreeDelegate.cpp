/*
 * Moves feature values between tree items and the editors shown in their cells. setEditorData
 * loads an item's value, limits and enabled state into its editor. A user's change travels back
 * through a commit slot and commitSender to setModelData, which turns the widget's state into a
 * variant and hands it to the model. The commit signals are disconnected during a load, so that
 * loading a value is not taken for an edit. After each load the item keeps a text snapshot of what
 * is shown, which later decides whether the editor is out of date.
 */
#include "YVSPropertyTreeDelegate.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomDrawItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"
#include "FeatureTexts.h"
#include "QPropertyLineEdit.h"
#include "YVSCCMWidget.h"
#include "YVSFeatureDrawWidget.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertySpinBox.h"
#include "YVSPropertyTreeItem.h"
#include "YVSPropertyTreeModel.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomPushButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <limits>

namespace {

bool isType(const YVSPropertyTreeItem* pItem, const char* type)
{
    return pItem->type() == QLatin1String(type);
}

bool isInteger(const YVSPropertyTreeItem* pItem)
{
    return isType(pItem, "Integer") || isType(pItem, "IntReg");
}

// Integers with these representations get a line edit; the rest a spin box.
bool usesLineEdit(const CTreeIntergerItemValue* pValue)
{
    // createEditor and setEditorData both ask this question, so an integer's editor always fits
    // its representation. If the representation changes, the old editor no longer matches and is
    // not loaded until it is recreated.
    const QString& r = pValue->m_strRepresentation;
    return r == QLatin1String("HexNumber") || r == QLatin1String("IPV4Address") || r == QLatin1String("MACAddress")
        || r == QLatin1String("PureNumber");
}

YVSPropertyTreeItem* itemOf(const QModelIndex& index)
{
    return YVSPropertyTreeModel::itemFromIndex(index);
}

void setKitFont(QWidget* pEditor)
{
    // The cast goes sideways from QWidget to the kit's own base class; a null editor or one
    // outside the kit is left as it is.
    if (auto* pObject = dynamic_cast<ZYQCustomObject*>(pEditor))
        pObject->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
}

} // namespace

YVSPropertyTreeDelegate::YVSPropertyTreeDelegate(int nPanelKind, YVSFeatureTreeView* pView)
    : QStyledItemDelegate(pView)
    , m_nPanelKind(nPanelKind)
{
}

YVSPropertyTreeDelegate::~YVSPropertyTreeDelegate()
{
    // Set before the base destructors run, so an editingFinished signal that arrives during
    // teardown finds on_CommitData closed.
    m_bDestroying = true;
}

QString YVSPropertyTreeDelegate::displayLanguage() const
{
    return featureLanguage(m_nPanelKind);
}

// Returns null for a row without a value, an unknown type or a value that does not suit the type,
// and the cell then has no editor. The check boxes, buttons, line edits, spin boxes and combo
// boxes of ordinary features start disabled, because they hold no value until setEditorData fills
// them and decides from the read-only state whether to enable them.
QWidget* YVSPropertyTreeDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    YVSPropertyTreeItem* pItem = itemOf(index);
    if (!pItem || !pItem->value())
        return nullptr;
    CTreeItemValue* pValue = pItem->value();
    QWidget* pEditor = nullptr;
    bool bKitFont = false;
    if (isType(pItem, "Boolean")) {
        auto* pBox = new ZYQCustomCheckBox(parent, 4);
        pBox->setFixedSize(pBox->sizeHint());
        pBox->setEnabled(false);
        pEditor = pBox;
        bKitFont = true;
    } else if (isType(pItem, "Command")) {
        auto* pButton = new ZYQCustomPushButton(parent, 2);
        pButton->setEnabled(false);
        if (m_nPanelKind == 0)
            setKitFont(pButton);
        pEditor = pButton;
    } else if (isInteger(pItem)) {
        // A value of another class gives null here and falls through to the spin box, which
        // setEditorData then leaves unfilled and disabled.
        auto* pInt = dynamic_cast<CTreeIntergerItemValue*>(pValue);
        if (pInt && usesLineEdit(pInt))
            pEditor = new QPropertyLineEdit(parent, 1);
        else
            pEditor = new YVSPropertySpinBox(parent);
        pEditor->setEnabled(false);
        bKitFont = true;
    } else if (isType(pItem, "Enumeration")) {
        pEditor = new ZYQCustomComboBox(parent, 1);
        pEditor->setEnabled(false);
        bKitFont = true;
    } else if (isType(pItem, "Float") || isType(pItem, "StringReg")) {
        pEditor = new QPropertyLineEdit(parent, 1);
        pEditor->setEnabled(false);
        bKitFont = true;
    } else if (isType(pItem, "CustomTagNameDraw")) {
        auto* pDraw = dynamic_cast<CTreeCustomDrawItemValue*>(pValue);
        // Only draw kinds 0 and 1 have a widget; with another kind the row stays without an
        // editor.
        if (pDraw && (pDraw->m_nDrawKind == 0 || pDraw->m_nDrawKind == 1))
            pEditor = new YVSFeatureDrawWidget(pDraw->m_nDrawKind, parent);
    } else if (isType(pItem, "CustomTagNameWatermark")) {
        auto* pMark = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pValue);
        // One watermark item serves two cells: column 0 takes the first text and check state, any
        // other column the second. An empty text means that the cell gets no check box.
        const QString strText = !pMark ? QString() : (index.column() == 0 ? pMark->m_strText0 : pMark->m_strText1);
        if (!strText.isEmpty()) {
            auto* pBox = new ZYQCustomCheckBox(parent, 2);
            pBox->setCheckState(Qt::CheckState(index.column() == 0 ? pMark->m_nCheckState0 : pMark->m_nCheckState1));
            pBox->setText(strText);
            pEditor = pBox;
        }
    } else if (isType(pItem, "CustomTagNameCCM")) {
        // This widget receives the item itself and returns early, so it gets no object name,
        // commit connection or snapshot here.
        pEditor = new YVSCCMWidget(pItem, parent);
        return pEditor;
    }
    if (!pEditor)
        return nullptr;
    pEditor->setObjectName(pValue->m_strName);
    if (bKitFont && pValue->m_bUseGlobalFont)
        setKitFont(pEditor);
    connectCommit(pEditor, pItem, true);
    // The item compares this text with its current state in notifyIfChanged, so it must describe
    // the editor as it is now, including whether it is disabled.
    pValue->m_strDebugSnapshot = pValue->debugText(!pEditor->isEnabled());
    return pEditor;
}

// Connects or disconnects the signals by which an editor reports a user's change. Both directions
// go through the same chain of casts, so whatever setEditorData disconnects it also connects
// again. A new editor class needs a branch here, or its edits never reach the model.
void YVSPropertyTreeDelegate::connectCommit(QWidget* pEditor, const YVSPropertyTreeItem* pItem, bool bConnect) const
{
    // The view calls the delegate through const methods, but a signal's receiver has to be
    // non-const.
    auto* self = const_cast<YVSPropertyTreeDelegate*>(this);
    const auto link = [&](const auto* pSender, auto signal, auto slot) {
        // The connection is unique because an editor is linked at creation and again after each
        // load; a second link would commit one change twice.
        if (bConnect)
            QObject::connect(pSender, signal, self, slot, Qt::UniqueConnection);
        else
            QObject::disconnect(pSender, signal, self, slot);
    };
    if (auto* pBox = qobject_cast<ZYQCustomCheckBox*>(pEditor))
        link(pBox, &QCheckBox::stateChanged, &YVSPropertyTreeDelegate::on_CommitData_Combox);
    else if (auto* pButton = qobject_cast<ZYQCustomPushButton*>(pEditor))
        link(pButton, &QPushButton::clicked, &YVSPropertyTreeDelegate::on_CommitData);
    else if (auto* pLine = qobject_cast<QPropertyLineEdit*>(pEditor))
        link(pLine, &QLineEdit::editingFinished, &YVSPropertyTreeDelegate::on_CommitData);
    else if (auto* pSpin = qobject_cast<YVSPropertySpinBox*>(pEditor)) {
        // Either signal commits the value, so a single edit may be written more than once if both
        // fire.
        link(pSpin, &ZYQCustomDoubleSpinBox::SigSaveParam, &YVSPropertyTreeDelegate::on_CommitData);
        link(pSpin, &QAbstractSpinBox::editingFinished, &YVSPropertyTreeDelegate::on_CommitData);
    } else if (auto* pCombo = qobject_cast<ZYQCustomComboBox*>(pEditor); pCombo && isType(pItem, "Enumeration"))
        link(pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged),
            &YVSPropertyTreeDelegate::on_CommitData_Combox);
    else if (auto* pDraw = qobject_cast<YVSFeatureDrawWidget*>(pEditor))
        link(pDraw, &YVSFeatureDrawWidget::SigButtonClicked, &YVSPropertyTreeDelegate::on_CommitData);
}

void YVSPropertyTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Each branch below checks both the widget and the value class, since an editor made for an
    // earlier type or representation may still be in the cell; a mismatch leaves it unchanged.
    YVSPropertyTreeItem* pItem = itemOf(index);
    if (!editor || !pItem)
        return;
    CTreeItemValue* pValue = pItem->value();
    const bool bReadOnly = pItem->isReadOnly();
    const bool bChinese = displayLanguage() == QLatin1String("CH");
    // Setting a check state or a combo index emits the same signals as a user's click, so without
    // this a value just loaded would be written straight back.
    connectCommit(editor, pItem, false);
    if (isType(pItem, "Boolean")) {
        auto* pBox = qobject_cast<ZYQCustomCheckBox*>(editor);
        auto* p = dynamic_cast<CTreeBooleanItemValue*>(pValue);
        if (pBox && p) {
            pBox->setChecked(p->m_bValue);
            pBox->setEnabled(!bReadOnly);
        }
    } else if (isInteger(pItem)) {
        auto* p = dynamic_cast<CTreeIntergerItemValue*>(pValue);
        auto* pLine = qobject_cast<QPropertyLineEdit*>(editor);
        auto* pSpin = qobject_cast<YVSPropertySpinBox*>(editor);
        if (p && usesLineEdit(p) && pLine) {
            pLine->setValueText(p->valueText(), p->representationKind());
            if (p->m_strRepresentation == QLatin1String("PureNumber"))
                pLine->setIntRange(p->m_nMaxValue, p->m_nMinValue);
            pLine->setEnabled(!bReadOnly);
            // Setting the text leaves the cursor at the end; moving it to the start shows the
            // beginning of a long value.
            pLine->setCursorPosition(0);
            if (bReadOnly)
                pLine->deselect();
        } else if (p && !usesLineEdit(p) && pSpin) {
            // The order matters: a double spin box rounds its range and value to the decimals and
            // clamps the value to the range, so decimals and range come before the value.
            pSpin->setDecimals(0);
            pSpin->setRange(double(p->m_nMinValue), double(p->m_nMaxValue));
            pSpin->setValue(double(p->m_nValue));
            pSpin->setSingleStep(double(p->m_nIncValue));
            pSpin->setEnabled(!bReadOnly);
            YVSPropertySpinBox::updateRangeToolTip(pSpin);
            if (bReadOnly)
                pSpin->cInterLineEdit()->deselect();
        }
    } else if (isType(pItem, "Enumeration")) {
        auto* pBox = qobject_cast<ZYQCustomComboBox*>(editor);
        auto* p = dynamic_cast<CTreeEnumationItemValue*>(pValue);
        if (pBox && p) {
            pBox->clear();
            // The box may show Chinese names, yet the index below is looked up in
            // m_listDisplayNames. Both lists therefore need the same order and length.
            pBox->addItems(
                bChinese && !p->m_listDisplayNamesCn.isEmpty() ? p->m_listDisplayNamesCn : p->m_listDisplayNames);
            const auto it = p->m_mapValueToName.constFind(p->m_nValue);
            // Goes from value to name to position: if 5 maps to "On" and the names are "Off",
            // "On", index 1 is selected. A value without a name selects nothing, which is better
            // than showing a wrong entry.
            pBox->setCurrentIndex(it == p->m_mapValueToName.constEnd() ? -1 : p->m_listDisplayNames.indexOf(*it));
            pBox->setEnabled(!bReadOnly);
        }
    } else if (isType(pItem, "Float")) {
        auto* pLine = qobject_cast<QPropertyLineEdit*>(editor);
        auto* p = dynamic_cast<CTreeFloatItemValue*>(pValue);
        if (pLine && p) {
            pLine->setValueText(p->valueText(), QPropertyLineEdit::TypeFloat);
            pLine->setFloatRange(p->m_fMaxValue, p->m_fMinValue);
            pLine->setEnabled(!bReadOnly);
            pLine->setCursorPosition(0);
            if (bReadOnly)
                pLine->deselect();
        }
    } else if (isType(pItem, "StringReg")) {
        auto* pLine = qobject_cast<QPropertyLineEdit*>(editor);
        auto* p = dynamic_cast<CTreeStringItemValue*>(pValue);
        if (pLine && p) {
            pLine->setValueText(p->m_strValue, QPropertyLineEdit::TypeString);
            // The limit follows the text, and QLineEdit cuts text that is already longer than a
            // new limit.
            pLine->setMaxLength(p->m_nMaxLength);
            pLine->setCursorPosition(0);
            pLine->setEnabled(!bReadOnly);
            if (bReadOnly)
                pLine->deselect();
        }
    } else if (isType(pItem, "Command")) {
        if (auto* pButton = qobject_cast<ZYQCustomPushButton*>(editor)) {
            // The panel's feature-name language, not the translator, names the button.
            pButton->setText(bChinese ? QString::fromUtf8("执行") : QStringLiteral("Execute"));
            if (pValue && pValue->m_strName != QLatin1String("TriggerSoftware"))
                pButton->cSetControlClickEvent(true);
            pButton->setEnabled(!bReadOnly);
        }
    } else if (isType(pItem, "CustomTagNameDraw")) {
        auto* pDraw = qobject_cast<YVSFeatureDrawWidget*>(editor);
        auto* p = dynamic_cast<CTreeCustomDrawItemValue*>(pValue);
        if (pDraw && p) {
            pDraw->setReDrawEnabled(p->m_bFirstPartEnabled);
            pDraw->setEditEnabled(p->m_bSecondPartEnabled);
            // Only the drawing state is loaded; the button is passed back unchanged, as the item
            // holds no value for it here.
            pDraw->setButtonState(p->m_bDrawing, pDraw->currentButton());
            pDraw->update();
        }
    } else if (isType(pItem, "CustomTagNameWatermark")) {
        auto* pBox = qobject_cast<ZYQCustomCheckBox*>(editor);
        auto* p = dynamic_cast<CTreeCustomWaterMarkItemValue*>(pValue);
        if (pBox && p) {
            const bool bFirst = index.column() == 0;
            pBox->setCheckState(Qt::CheckState(bFirst ? p->m_nCheckState0 : p->m_nCheckState1));
            pBox->setText(bFirst ? p->m_strText0 : p->m_strText1);
            // Each watermark cell has its own disabled flag; the item's read-only state plays no
            // part.
            pBox->setEnabled(!(bFirst ? p->m_bDisabled0 : p->m_bDisabled1));
        }
    } else if (isType(pItem, "CustomTagNameCCM")) {
        if (auto* pCCM = qobject_cast<YVSCCMWidget*>(editor))
            pCCM->startUpdate();
    }
    // Reconnected only after the last value is set. The editing lock comes next because the
    // branches above may just have enabled the editor.
    connectCommit(editor, pItem, true);
    if (!m_bEditingAllowed)
        editor->setEnabled(false);
    // Taken last, so that the snapshot includes the final enabled state.
    if (pValue)
        pValue->m_strDebugSnapshot = pValue->debugText(!editor->isEnabled());
}

// Counts steps from the minimum, not from zero. With limits 4 to 100 and step 5, 17 lies 13 above
// the minimum, 13 % 5 is 3, and the result is 14.
qint64 YVSPropertyTreeDelegate::snappedValue(double dValue, double dMinimum, double dMaximum, double dStep)
{
    // The casts drop any fraction before the steps are counted, so 17.9 is treated as 17.
    const auto v = static_cast<qint64>(dValue);
    const auto lo = static_cast<qint64>(dMinimum);
    const auto hi = static_cast<qint64>(dMaximum);
    qint64 step = static_cast<qint64>(dStep);
    // A step below 1 would make the remainder divide by zero or by a negative number.
    if (step < 1)
        step = 1;
    if (v <= lo)
        return lo;
    // Only a value above the maximum returns the maximum itself. One equal to it is still snapped:
    // with limits 0 to 10 and step 4, 12 gives 10 but 10 gives 8.
    if (v > hi)
        return hi;
    return v - ((v - lo) % step);
}

void YVSPropertyTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The flag is set only while commitSender emits, so calls from elsewhere in the view end here
    // without writing.
    if (!m_bCommitting || !editor || !model || !index.isValid())
        return;
    YVSPropertyTreeItem* pItem = itemOf(index);
    if (!pItem || pItem->isReadOnly())
        return;
    QVariant value;
    if (auto* pLine = qobject_cast<QPropertyLineEdit*>(editor)) {
        // Text that the line edit refuses is replaced by the earlier text, and nothing is sent to
        // the model.
        if (!pLine->commitValue(&value)) {
            pLine->restoreText();
            return;
        }
    } else if (auto* pSpin = qobject_cast<YVSPropertySpinBox*>(editor)) {
        value = snappedValue(pSpin->value(), pSpin->minimum(), pSpin->maximum(), pSpin->singleStep());
    } else if (auto* pBox = qobject_cast<ZYQCustomComboBox*>(editor)) {
        auto* p = dynamic_cast<CTreeEnumationItemValue*>(pItem->value());
        if (!p || !isType(pItem, "Enumeration"))
            return;
        const int i = pBox->currentIndex();
        // The index picks the name from m_listDisplayNames because the visible text may be Chinese
        // and would not be found in the map. The visible text is used only when the index is
        // outside that list.
        const QString strText
            = i >= 0 && i < p->m_listDisplayNames.size() ? p->m_listDisplayNames.at(i) : pBox->currentText();
        bool bFound = false;
        for (auto it = p->m_mapValueToName.constBegin(); it != p->m_mapValueToName.constEnd(); ++it) {
            if (*it == strText) {
                value = static_cast<uint>(it.key());
                bFound = true;
                break;
            }
        }
        // No entry of that name: writing some arbitrary entry would be wrong.
        if (!bFound) {
            // Reloads the editor from the item, so the box shows the stored value again instead of
            // a choice that was never written.
            setEditorData(editor, index);
            return;
        }
    } else if (qobject_cast<ZYQCustomPushButton*>(editor)) {
        // A command has no value; the setData call with an invalid variant is itself the request
        // to execute.
        value = QVariant();
    } else if (auto* pDraw = qobject_cast<YVSFeatureDrawWidget*>(editor)) {
        value = pDraw->currentButton();
    } else if (auto* pCheck = qobject_cast<ZYQCustomCheckBox*>(editor)) {
        value = pCheck->isChecked();
    } else {
        // Other editors, such as YVSCCMWidget, are not written through this path.
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

void YVSPropertyTreeDelegate::on_CommitData()
{
    // A line edit losing focus while the view is torn down must not write.
    if (!m_bDestroying)
        commitSender();
}

void YVSPropertyTreeDelegate::on_CommitData_Combox(int)
{
    // The index or state in the argument is not needed, as setModelData reads the value from the
    // editor.
    commitSender();
}

void YVSPropertyTreeDelegate::commitSender()
{
    // sender() is valid only inside a slot that a signal has invoked, so this must be called
    // directly from the commit slots and not queued or called from other code.
    auto* pEditor = qobject_cast<QWidget*>(sender());
    if (!pEditor)
        return;
    // The view handles commitData during the emit and calls setModelData, so the flag has to
    // surround exactly this call. Clearing it afterwards shuts out the view's own later commits.
    m_bCommitting = true;
    emit commitData(pEditor);
    m_bCommitting = false;
}

void YVSPropertyTreeDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    YVSPropertyTreeItem* pItem = itemOf(index);
    if (!editor || !pItem)
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int w = editor->sizeHint().width();
    const bool bCCM = isType(pItem, "CustomTagNameCCM");
    QRect rect;
    int nRightEdge = 0;
    if (index.column() != 0) {
        opt.showDecorationSelected = true;
        // Leaves a margin of 5 pixels on the left and 10 on the right before the style works out
        // the text area.
        opt.rect.adjust(5, 0, -10, 0);
        nRightEdge = opt.rect.right();
        const QStyle* pStyle = opt.widget ? opt.widget->style() : QApplication::style();
        rect = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        if (!bCCM) {
            // Centres a band 32 pixels high. A text area with top 100 and height 40 gives top 104
            // and bottom 135, since QRect counts the bottom row as part of the rectangle.
            const int nTop = rect.top() + (rect.height() - 32) / 2;
            rect.setTop(nTop);
            rect.setBottom(nTop + 31);
        }
    } else {
        rect = option.rect;
        // Moves the editor into the indentation to the left of the name column.
        rect.setLeft(rect.left() - 18);
        nRightEdge = option.rect.right();
    }
    // An editor whose preferred width does not fit ends at the cell's limit: with left 200 and
    // limit 299, a hint of 120 exceeds 99, so the right edge becomes 299. A narrower hint leaves
    // the rectangle as it is.
    if (w > nRightEdge - rect.left())
        rect.setRight(nRightEdge);
    // This x position is relative to the editor's parent, not to the cell, so the widget can
    // extend across the name column.
    if (bCCM && index.column() == 1)
        rect.setLeft(20);
    editor->setGeometry(rect);
}

// Draws through the style directly, because the base paint would run initStyleOption again after
// the rectangle and font have been adjusted.
void YVSPropertyTreeDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    YVSPropertyTreeItem* pItem = itemOf(index);
    if (index.column() == 0 && pItem) {
        // Moves leaves below a parent 20 pixels left, into their indentation; groups and top-level
        // rows keep their place.
        if (pItem->childCount() == 0 && index.parent().isValid())
            opt.rect.setLeft(opt.rect.left() - 20);
        if (pItem->itemKind() == YVSPropertyTreeItem::KindFavorites
            || pItem->itemKind() == YVSPropertyTreeItem::KindCategory)
            opt.font.setWeight(75);
    }
    const QStyle* pStyle = opt.widget ? opt.widget->style() : QApplication::style();
    pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // The marker runs along the top of each cell in the target row, so the cells' pieces form one
    // line across the row.
    if (pItem && pItem == m_pDropTarget) {
        painter->save();
        QPen pen(QColor(QStringLiteral("#D0DF00")), 1, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
        pen.setBrush(QBrush(QColor(QStringLiteral("#D0DF00")), Qt::SolidPattern));
        QVector<qreal> pattern;
        // Each pair is a dash of 3 and a gap of 2, 5 pixels at pen width 1. A width of 12 adds
        // pairs at 0, 5 and 10, covering 15 pixels. Adding in pairs keeps the entry count even, as
        // setDashPattern requires.
        for (int covered = 0; covered <= opt.rect.width(); covered += 5)
            pattern << 3 << 2;
        pen.setDashPattern(pattern);
        painter->setPen(pen);
        painter->drawLine(opt.rect.left(), opt.rect.top(), opt.rect.right() + 1, opt.rect.top());
        painter->restore();
    }
}
