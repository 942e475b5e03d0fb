/*
 * Shows the differences between a feature file and the camera as a table grouped by category, and
 * asks whether to import. The constructor builds the table and the buttons, setDiffs() refills the
 * rows, and a button click ends the window with accept or reject. Nothing here writes to the
 * camera; acting on the result is up to the caller.
 */
#include "YVSFeatureDiff.h"

#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSortHeaderView.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Must agree with the header labels in retranslateUi(), the widths array in the constructor and
// the column numbers used in setDiffs().
const int kColumnCount = 4;
const int kRowHeight = 38;
const QSize kMinimumButtonSize(74, 24);

// Uses the size hint but never less than 74 by 24, each side on its own: a hint of 60 by 28 gives
// 74 by 28. The size is then fixed, so this has to run again whenever the text changes.
void fitButton(ZYQCustomPushButton* pButton)
{
    pButton->setFixedSize(pButton->sizeHint().expandedTo(kMinimumButtonSize));
}

} // namespace

YVSFeatureDiff::YVSFeatureDiff(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    cSetBackgroundColor(QStringLiteral("#F2F3F5"), 0);
    cSetStrechEdges(StretchAll);
    cSetWindowLever(1);
    resize(854, 560);

    m_pImportButton = new ZYQCustomPushButton(this, 1);
    // onButtonClicked() tells the buttons apart by this string, not by the visible text, which
    // changes with the language.
    m_pImportButton->cSetUserData(QStringLiteral("OK"));
    connect(m_pImportButton, &QPushButton::clicked, this, &YVSFeatureDiff::onButtonClicked);

    m_pCancelButton = new ZYQCustomPushButton(this, 1);
    m_pCancelButton->cSetBackgroundColor(QStringLiteral("#F2F3F5"), 0);
    m_pCancelButton->cSetBackgroundColor(QStringLiteral("#D0DF00"), 1);
    m_pCancelButton->cSetBackgroundColor(QStringLiteral("#D0DF00"), 2);
    m_pCancelButton->cSetBackgroundColor(QStringLiteral("#66F3F3F3"), 3);
    fitButton(m_pCancelButton);
    m_pCancelButton->cSetUserData(QStringLiteral("Cancel"));
    // The kit's text colour is made for its dark surfaces; on this light button bar and
    // the yellow hover it is moved to a colour that reads there.
    const QColor text = ZYQCustom::readableOn(ZYQCustom::fontColor(1),
        {QColor(QStringLiteral("#E4E5E7")), QColor(QStringLiteral("#F2F3F5")), QColor(QStringLiteral("#D0DF00"))});
    for (ZYQCustomPushButton* pButton : {m_pImportButton, m_pCancelButton}) {
        for (int nStatus : {0, 1, 2})
            pButton->cSetFontColor(text.name(), nStatus);
    }
    connect(m_pCancelButton, &QPushButton::clicked, this, &YVSFeatureDiff::onButtonClicked);

    m_pTable = new QTableView(this);
    m_pTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setWordWrap(false);
    m_pTable->setStyleSheet(ZYQCustom::styleSheet(9));
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->verticalHeader()->hide();
    m_pTable->setShowGrid(true);
    auto* pHeader = new ZYQCustomSortHeaderView(Qt::Horizontal, m_pTable);
    pHeader->setFixedHeight(38);
    pHeader->setHighlightSections(false);
    pHeader->setStretchLastSection(true);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->setHorizontalHeader(pHeader);
    m_pModel = new QStandardItemModel(0, kColumnCount, this);
    m_pTable->setModel(m_pModel);

    auto* pCentral = new QWidget(this);
    auto* pRoot = new QVBoxLayout(pCentral);
    pRoot->setContentsMargins(0, 0, 0, 0);
    pRoot->setSpacing(0);
    auto* pTableLayout = new QVBoxLayout;
    pTableLayout->setContentsMargins(18, 18, 18, 50);
    pTableLayout->addWidget(m_pTable);
    pRoot->addLayout(pTableLayout);
    auto* pButtonBar = new QWidget(pCentral);
    pButtonBar->setFixedHeight(32);
    pButtonBar->setStyleSheet(QStringLiteral("background-color:%1").arg(QStringLiteral("#E4E5E7")));
    auto* pButtonLayout = new QHBoxLayout(pButtonBar);
    pButtonLayout->setContentsMargins(0, 0, 0, 0);
    pButtonLayout->addStretch();
    pButtonLayout->addWidget(m_pImportButton);
    pButtonLayout->addSpacing(14);
    pButtonLayout->addWidget(m_pCancelButton);
    pButtonLayout->addSpacing(18);
    pRoot->addWidget(pButtonBar);
    cSetCentralWidget(pCentral);

    // Fills in texts on both buttons, the title bar and the model, so it can only run once these
    // exist.
    retranslateUi();
    // The last section stretches, so the fourth column takes whatever the first three, 670 pixels
    // together, leave free.
    const int widths[kColumnCount] = {240, 290, 140, 140};
    for (int column = 0; column < kColumnCount; ++column)
        m_pTable->setColumnWidth(column, widths[column]);
    cTitleBar()->setFixedHeight(38);
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);
}

// Called by the constructor and again on each language change. Both buttons are refitted because a
// translated label can need another width; the table rows are not touched.
void YVSFeatureDiff::retranslateUi()
{
    const QString title = tr("Feature Difference");
    setWindowTitle(title);
    cTitleBar()->cSetTitleText(title);
    m_pImportButton->setText(tr("Import"));
    fitButton(m_pImportButton);
    m_pCancelButton->setText(tr("Cancel"));
    fitButton(m_pCancelButton);
    m_pModel->setHorizontalHeaderLabels(
        {tr("Category"), tr("Feature Name"), tr("To-Be-Imported Value"), tr("Current Value")});
}

// Replaces the whole content. The lock is held while the table is rebuilt too, but since widgets
// are changed here, the call belongs on the GUI thread.
void YVSFeatureDiff::setDiffs(const QMap<QString, QList<FeatureDiffEntry>>& diffs)
{
    QMutexLocker locker(&m_lock);
    m_diffs.clear();
    for (auto it = diffs.cbegin(); it != diffs.cend(); ++it)
        m_diffs.insert(it.key(), it.value());

    // Removes the rows but keeps the column headers. Spans belong to the view and not to the
    // model, so they are cleared separately before row numbers are used again.
    m_pModel->setRowCount(0);
    m_pTable->clearSpans();
    int row = 0;
    // QMap walks its keys in ascending order, so features without a category come first.
    for (auto it = m_diffs.cbegin(); it != m_diffs.cend(); ++it) {
        const QList<FeatureDiffEntry>& entries = it.value();
        // Without this, the category item set below would create a row holding a category and no
        // feature.
        if (entries.isEmpty())
            continue;
        // Remembers where the group starts. With groups of 2 and 3 entries, first is 0 and then 2,
        // and the category cells cover rows 0 to 1 and 2 to 4.
        const int first = row;
        for (const FeatureDiffEntry& entry : entries) {
            // The row has to exist before its height can be set further down.
            m_pModel->insertRow(row);
            m_pModel->setItem(row, 1, new QStandardItem(entry.strLabel));
            m_pModel->setItem(row, 2, new QStandardItem(entry.strFileValue));
            m_pModel->setItem(row, 3, new QStandardItem(entry.strCameraValue));
            m_pTable->setRowHeight(row, kRowHeight);
            ++row;
        }
        // Only the top row of a group gets the category, because a spanned cell shows the item at
        // its upper left corner. A group of one row needs no span.
        m_pModel->setItem(first, 0, new QStandardItem(it.key()));
        if (entries.size() > 1)
            m_pTable->setSpan(first, 0, entries.size(), 1);
    }
}

// sender() is set only while a signal is being delivered, so a direct call returns without effect.
// Any user data other than "OK" counts as a refusal.
void YVSFeatureDiff::onButtonClicked()
{
    auto* pButton = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!pButton)
        return;
    if (pButton->cUserData() == QLatin1String("OK"))
        accept();
    else
        reject();
}

// Qt sends LanguageChange when a translator is installed or removed. The base class still receives
// every change event, this one included.
void YVSFeatureDiff::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    ZYQCustomMainWindow::changeEvent(event);
}
