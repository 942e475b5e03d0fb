/*
 * Lays a line edit and a small browse button side by side and passes the edit's text, read-only
 * state and change signal on as its own. A browse click runs onBrowse, which may put a chosen
 * folder into the field before it emits cSigSearchClicked, so a listener that reads text() then
 * gets the new path.
 */
#include "ZYQCustomFolderSelectWidget.h"

#include "ZYQCustom.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomPushButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

ZYQCustomFolderSelectWidget::ZYQCustomFolderSelectWidget(const QString& filter, QWidget* parent)
    : QWidget(parent)
    , ZYQCustomObject(this)
    , m_filter(filter)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_edit = new ZYQCustomLineEdit(this);
    m_edit->setObjectName(QStringLiteral("ZYQFolderPath"));
    m_button = new ZYQCustomPushButton(this);
    m_button->setObjectName(QStringLiteral("ZYQFolderBrowse"));
    m_button->setIcon(QIcon(QStringLiteral(":/SkinCtrl/icons/folder.svg")));
    m_button->setFixedSize(28, 24);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &ZYQCustomFolderSelectWidget::onBrowse);
    connect(m_edit, &QLineEdit::textChanged, this, &ZYQCustomFolderSelectWidget::textChanged);
    m_button->setToolTip(QCoreApplication::translate("SkinCtrl", "Browse"));
}

QString ZYQCustomFolderSelectWidget::text() const
{
    return m_edit->text();
}

void ZYQCustomFolderSelectWidget::setText(const QString& path)
{
    m_edit->setText(path);
    // Setting the text leaves the cursor at its end, so a path longer than the field would show
    // only its tail; position 0 shows the start.
    m_edit->setCursorPosition(0);
}

void ZYQCustomFolderSelectWidget::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

bool ZYQCustomFolderSelectWidget::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void ZYQCustomFolderSelectWidget::cSetEnableSearchButton(bool enable)
{
    // The edit has stretch 1 in the layout and widens over the space of a hidden button.
    m_button->setVisible(enable);
}

void ZYQCustomFolderSelectWidget::cSetAutoSelectFolder(bool on)
{
    m_autoSelect = on;
}

void ZYQCustomFolderSelectWidget::onBrowse()
{
    if (m_autoSelect) {
        const QString folder
            = ZYQCustom::getExistingDirectory(this, QCoreApplication::translate("SkinCtrl", "Select Folder"), text());
        // An empty result keeps the present path, and the signal below is emitted all the same.
        if (!folder.isEmpty())
            setText(folder);
    }
    emit cSigSearchClicked();
}

void ZYQCustomFolderSelectWidget::changeEvent(QEvent* event)
{
    // The constructor translates the tooltip just once, so a language switch has to set it again.
    if (event->type() == QEvent::LanguageChange)
        m_button->setToolTip(QCoreApplication::translate("SkinCtrl", "Browse"));
    QWidget::changeEvent(event);
}
