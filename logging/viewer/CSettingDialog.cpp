/*
 * Loads the stored viewer and service settings into widgets, lets the user edit them and stores
 * them on OK. The constructor makes the widgets, sets ranges and values, then fills in the texts
 * and the module grid, and measures the content last, since its width depends on all of these.
 * Changes to the modules go into two string lists, and the grid is rebuilt from them when a name
 * comes or goes. OK compares the widgets with the stored settings before overwriting them, which
 * yields the flags for the table.
 */
#include "CSettingDialog.h"

#include "LogViewerSetting.h"

#include <ZYQCustom.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomLineEdit.h>
#include <ZYQCustomLineWidget.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomSpinBox.h>
#include <ZYQCustomTitleBar.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// At the largest storage size the interval's minimum is 1000 * 100 = 100000, still below
// kMaxInterval. A higher size limit or factor must keep that product within the maximum.
const int kMaxInterval = 1000000;
const int kMaxStorageSize = 1000;
const int kIntervalPerMegabyte = 100;

QString text(const char* source)
{
    return QCoreApplication::translate("LogViewer", source);
}

} // namespace

// The library is static: its images are registered by hand.
static void initViewerResources()
{
    // The macro declares a function of the global namespace, so this wrapper has to stay outside
    // the unnamed namespace above.
    Q_INIT_RESOURCE(LogViewer);
}

CSettingDialog::CSettingDialog(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_allModules(GetAllDllList())
    , m_selectedModules(GetSelectedDllList())
{
    initViewerResources();
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(ZYQCustomTitleBar::ControlClose);
    QWidget* content = buildContent();

    // Accepts a name of 1 to 12 letters, digits or underscores, then further names after
    // semicolons. Those may be empty, so that a semicolon can be typed before the name that
    // follows it: "Core;" and "Core;;Net" both pass, and onAdd() drops the empty parts.
    m_pAddField->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9_]{1,12}(;[A-Za-z0-9_]{0,12})*$")), m_pAddField));

    // The storage size shows clamped, and the interval's minimum follows the size shown:
    // a stored size above the range must not push the minimum past the interval's maximum.
    const int storageSize = qBound(1, GetFileSize(), kMaxStorageSize);
    // A size of 5 MB gives a minimum of 500. Each range is set before its value, because a spin
    // box clamps a value to the range it has at that moment: a stored interval of 200 then shows
    // as 500.
    m_pInterval->setRange(storageSize * kIntervalPerMegabyte, kMaxInterval);
    m_pInterval->setValue(GetUpdateMilliSecond());
    // Bounded by the setting that LogRecordStore::trim() uses as the number of records to keep;
    // qMax keeps the range valid when that setting is 0.
    m_pMaxDisplayed->setRange(1, qMax(1, GetEnableSettingCount()));
    m_pMaxDisplayed->setValue(GetMaximumCount());
    m_pStorageSize->setRange(1, kMaxStorageSize);
    m_pStorageSize->setValue(storageSize);

    // The level is a bit set: 1 for errors, 2 for warnings, 4 for information, so 5 ticks the
    // first and the last box. cOnOKClicked() packs it the same way.
    const int level = GetLogLevel();
    m_pErrorBox->setChecked(level & 1);
    m_pWarningBox->setChecked(level & 2);
    m_pInfoBox->setChecked(level & 4);

    retranslateTexts();
    rebuildModuleGrid();

    // Connected once the values are loaded, so it reacts to later changes only. Going from 5 to 20
    // MB lifts the minimum from 500 to 2000 and a smaller interval with it; going back lowers the
    // minimum but not the interval.
    connect(m_pStorageSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
        [this](int megabytes) { m_pInterval->setMinimum(megabytes * kIntervalPerMegabyte); });
    connect(m_pAddButton, &QPushButton::clicked, this, &CSettingDialog::onAdd);

    cSetCentralWidget(content);
    // The 10 px beside the content are the vertical scroll bar's room; a wider bar gets its width.
    cSetEnableScrollBar(true, QSize(content->sizeHint().width() + 10, 400));
    if (QScrollArea* scroll = findChild<QScrollArea*>()) {
        const int bar = qMax(10, scroll->verticalScrollBar()->sizeHint().width());
        scroll->setFixedWidth(content->sizeHint().width() + bar + 2 * scroll->frameWidth());
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

CSettingDialog::~CSettingDialog() = default;

ZYQCustomLabel* CSettingDialog::newLabel(bool header)
{
    ZYQCustomLabel* label = new ZYQCustomLabel;
    label->cSetPrivateFontFamily(ZYQCustom::globalFontFamily());
    label->cSetFontSize(14);
    if (header)
        label->cSetFontBold(true);
    return label;
}

ZYQCustomSpinBox* CSettingDialog::newSpinBox(const char* name)
{
    ZYQCustomSpinBox* box = new ZYQCustomSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setFixedHeight(32);
    return box;
}

// Creates the widgets without values or translated texts. They start without a parent; the layouts
// under content make it their owner.
QWidget* CSettingDialog::buildContent()
{
    QWidget* content = new QWidget;
    QVBoxLayout* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    m_pViewHeader = newLabel(true);
    layout->addWidget(m_pViewHeader);
    m_pModulesLabel = newLabel(false);
    layout->addWidget(m_pModulesLabel);
    m_pModuleGrid = new QVBoxLayout;
    m_pModuleGrid->setSpacing(2);
    layout->addLayout(m_pModuleGrid);

    QHBoxLayout* addRow = new QHBoxLayout;
    m_pAddField = new ZYQCustomLineEdit;
    m_pAddField->setObjectName(QStringLiteral("AddDllField"));
    m_pAddField->setFixedHeight(26);
    m_pAddField->setPlaceholderText(QStringLiteral("Add Dll File"));
    m_pAddButton = new ZYQCustomPushButton;
    m_pAddButton->setObjectName(QStringLiteral("AddDllButton"));
    m_pAddButton->setFixedSize(84, 26);
    addRow->addWidget(m_pAddField);
    addRow->addSpacing(10);
    addRow->addWidget(m_pAddButton);
    layout->addLayout(addRow);

    m_pMaxDisplayedLabel = newLabel(false);
    m_pMaxDisplayed = newSpinBox("MaxDisplayedLogs");
    m_pIntervalLabel = newLabel(false);
    m_pInterval = newSpinBox("UpdateInterval");
    m_pStorageSizeLabel = newLabel(false);
    m_pStorageSize = newSpinBox("MaxStorageSize");
    ZYQCustomLineWidget* line = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine);
    line->cSetBackgroundColor("#D9D9D9");
    line->setFixedHeight(1);
    m_pServiceHeader = newLabel(true);
    // The level texts are the service's own terms: never translated.
    m_pErrorBox = new ZYQCustomCheckBox(QStringLiteral("Error"));
    m_pWarningBox = new ZYQCustomCheckBox(QStringLiteral("Warning"));
    m_pInfoBox = new ZYQCustomCheckBox(QStringLiteral("Information"));
    m_pStorageTypeLabel = newLabel(false);

    // One grid for both groups, so that the three spin boxes line up.
    QGridLayout* values = new QGridLayout;
    values->setHorizontalSpacing(10);
    values->setVerticalSpacing(10);
    values->addWidget(m_pMaxDisplayedLabel, 0, 0);
    values->addWidget(m_pMaxDisplayed, 0, 1, 1, 2, Qt::AlignLeft);
    values->addWidget(m_pIntervalLabel, 1, 0);
    values->addWidget(m_pInterval, 1, 1, 1, 2, Qt::AlignLeft);
    values->addWidget(line, 2, 0, 1, 4);
    values->addWidget(m_pServiceHeader, 3, 0, 1, 4);
    values->addWidget(m_pStorageSizeLabel, 4, 0);
    values->addWidget(m_pStorageSize, 4, 1, 1, 2, Qt::AlignLeft);
    values->addWidget(m_pStorageTypeLabel, 5, 0);
    values->addWidget(m_pErrorBox, 5, 1);
    values->addWidget(m_pWarningBox, 5, 2);
    values->addWidget(m_pInfoBox, 6, 1);
    values->setColumnStretch(3, 1);
    layout->addLayout(values);
    layout->addStretch();
    return content;
}

QList<QCheckBox*> CSettingDialog::moduleBoxes() const
{
    QList<QCheckBox*> boxes;
    for (ZYQCustomCheckBox* box : m_moduleBoxes)
        boxes << box;
    return boxes;
}

QList<QPushButton*> CSettingDialog::deleteButtons() const
{
    QList<QPushButton*> buttons;
    for (ZYQCustomPushButton* button : m_deleteButtons)
        buttons << button;
    return buttons;
}

// Counts row layouts, not modules: five modules make three rows.
int CSettingDialog::moduleRowCount() const
{
    return m_pModuleGrid->count();
}

// Discards every row and makes new ones from m_allModules, with the ticks taken from
// m_selectedModules. onAdd() and onDelete() therefore change only the list of names and then call
// this.
void CSettingDialog::rebuildModuleGrid()
{
    // Called from a delete button's own click: the old widgets go later, out of sight.
    while (QLayoutItem* item = m_pModuleGrid->takeAt(0))
        delete item;
    for (ZYQCustomCheckBox* box : m_moduleBoxes) {
        box->hide();
        box->deleteLater();
    }
    for (ZYQCustomPushButton* button : m_deleteButtons) {
        button->hide();
        button->deleteLater();
    }
    m_moduleBoxes.clear();
    m_deleteButtons.clear();

    const QStringList builtIn = GetBuiltInDllList();
    QHBoxLayout* row = nullptr;
    bool rowAdded = false;
    // Even indexes open a row and odd ones complete it. With three names, the first row joins the
    // grid at index 1 and the second, still half full, after the loop.
    for (int i = 0; i < m_allModules.size(); ++i) {
        const QString& name = m_allModules.at(i);
        const bool firstColumn = i % 2 == 0;
        if (firstColumn) {
            row = new QHBoxLayout;
            rowAdded = false;
        } else {
            m_pModuleGrid->addLayout(row);
            rowAdded = true;
        }
        ZYQCustomCheckBox* box = new ZYQCustomCheckBox(name);
        box->setFixedHeight(32);
        // Ticked before the signal is connected; otherwise restoring a tick would run
        // onModuleChecked() and append the name to the selection again.
        box->setChecked(m_selectedModules.contains(name));
        connect(box, &QCheckBox::stateChanged, this, &CSettingDialog::onModuleChecked);
        m_moduleBoxes << box;
        row->addWidget(box);
        if (builtIn.contains(name)) {
            box->setFixedWidth(165);
        } else {
            box->setFixedWidth(140);
            ZYQCustomPushButton* remove = new ZYQCustomPushButton(nullptr, 1);
            remove->setFixedSize(24, 24);
            remove->cSetBackgroundImage(QStringLiteral(":/YVS/tool/logViewer_Delete.png"));
            remove->cSetUserData(name);
            connect(remove, &QPushButton::clicked, this, &CSettingDialog::onDelete);
            m_deleteButtons << remove;
            row->addWidget(remove);
        }
        if (firstColumn)
            row->addSpacing(15);
        row->addStretch();
    }
    if (row && !rowAdded)
        m_pModuleGrid->addLayout(row);
}

// Takes one name or several separated by semicolons: "Core;;Net;Core" adds Core and Net once each,
// skipping the empty part and the repeat. The comparison is case-sensitive, and the grid is
// rebuilt only if a name was new.
void CSettingDialog::onAdd()
{
    const QString field = m_pAddField->text();
    const QStringList names
        = field.contains(QLatin1Char(';')) ? field.split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList{field};
    m_pAddField->clear();
    bool added = false;
    for (const QString& name : names) {
        if (name.isEmpty() || m_allModules.contains(name))
            continue;
        m_allModules << name;
        added = true;
    }
    if (added)
        rebuildModuleGrid();
}

void CSettingDialog::onDelete()
{
    ZYQCustomPushButton* button = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!button)
        return;
    const QString name = button->cUserData();
    if (name.isEmpty() || !m_allModules.removeOne(name))
        return;
    rebuildModuleGrid();
}

// The text of the check box is the module name and serves as the key into the selection. A tick
// appends, so the list is in ticking order.
void CSettingDialog::onModuleChecked(int state)
{
    QCheckBox* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    if (state == Qt::Checked)
        m_selectedModules << box->text();
    else
        m_selectedModules.removeAll(box->text());
}

void CSettingDialog::cOnOKClicked()
{
    // Read before the first setter, since SetSelectedDllList() replaces the stored list. The count
    // and the interval are likewise compared before they are stored; afterwards the comparison
    // would see the new values.
    const QStringList stored = GetSelectedDllList();
    SetSelectedDllList(m_selectedModules);
    SetAllDllList(m_allModules);
    m_bSelectionChanged = stored != m_selectedModules;
    m_bMaximumChanged = m_pMaxDisplayed->value() != GetMaximumCount();
    m_bIntervalChanged = m_pInterval->value() != GetUpdateMilliSecond();
    SetMaximumCount(m_pMaxDisplayed->value());
    SetUpdateMilliSecond(m_pInterval->value());
    SetFileSize(m_pStorageSize->value());
    SetLogLevel(
        (m_pErrorBox->isChecked() ? 1 : 0) | (m_pWarningBox->isChecked() ? 2 : 0) | (m_pInfoBox->isChecked() ? 4 : 0));
    accept();
}

// The header label stands for all the widgets: while it is null, retranslateTexts() would work on
// null pointers.
void CSettingDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pViewHeader)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}

void CSettingDialog::retranslateTexts()
{
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(text("Log Settings"));
    setWindowTitle(text("Log Settings"));
    m_pViewHeader->setText(text("Log View Settings"));
    m_pModulesLabel->setText(text("Display the logs from the following DLLs"));
    m_pMaxDisplayedLabel->setText(text("Max. Displayed Logs"));
    m_pIntervalLabel->setText(text("Interval for Update(ms)"));
    m_pServiceHeader->setText(text("Log Service Settings"));
    m_pStorageSizeLabel->setText(text("Max. Storage Size (MB)"));
    m_pStorageTypeLabel->setText(text("Storage Type"));
    m_pAddButton->setText(text("Add"));
    // The label needs its final font before it is measured. The spin boxes take what it leaves of
    // 300 px, within 180 to 200: a label 110 wide gives 190, one 150 wide gives 180 instead of
    // 150.
    m_pStorageSizeLabel->ensurePolished();
    const int width = qBound(180, 300 - m_pStorageSizeLabel->sizeHint().width(), 200);
    for (ZYQCustomSpinBox* box : {m_pMaxDisplayed, m_pInterval, m_pStorageSize})
        box->setFixedWidth(width);
}
