/*
 * Builds a small dialog with one name field and checks the name when OK is clicked. The caller
 * fills the list of taken names before running the dialog and reads the name after it was
 * accepted. Visible texts are set in one method, which runs at the end of construction and again
 * on each language change.
 */
#include "CAddDialog.h"

#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QWidget>

namespace {

// The texts belong to the translation context of another class, so tr() would not find them. The
// callers mark their literals with QT_TRANSLATE_NOOP, since lupdate cannot see through this
// parameter.
QString text(const char* pszSource)
{
    return QCoreApplication::translate("YVSCustomRenderLayout", pszSource);
}

} // namespace

CAddDialog::CAddDialog(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetButtons(ButtonsOKCancel);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);

    m_pNameLabel = new ZYQCustomLabel;
    m_pNameLabel->cSetFontSize(13);
    m_pNameLabel->cSetFontColor(ZYQCustom::fontColor(2));
    m_pNameEdit = new ZYQCustomLineEdit(nullptr, 2);
    m_pNameEdit->setMaximumSize(130, 25);
    m_pNameEdit->setMaxLength(kMaxNameLength);

    auto* pLayout = new QHBoxLayout;
    pLayout->setContentsMargins(30, 40, 30, 30);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pNameLabel);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pNameEdit);
    auto* pCentral = new QWidget;
    pCentral->setLayout(pLayout);
    cSetCentralWidget(pCentral);
    retranslateUi();
}

QString CAddDialog::getName() const
{
    return m_pNameEdit ? m_pNameEdit->text() : QString();
}

void CAddDialog::cOnOKClicked()
{
    const QString strName = getName();
    // Taken names are compared without the outer spaces but with case: if "A" exists, " A" is
    // refused and "a" is not. Returning without accept() keeps the dialog open for another try.
    if (strName.isEmpty() || m_lstExistNames.contains(strName.trimmed(), Qt::CaseSensitive)) {
        ZYQCustomMessageBox::information(this,
            text(QT_TRANSLATE_NOOP("YVSCustomRenderLayout", "The name is null or it already exist.")),
            text(QT_TRANSLATE_NOOP("YVSCustomRenderLayout", "Prompt")), 1);
        return;
    }
    accept();
}

void CAddDialog::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void CAddDialog::retranslateUi()
{
    cTitleBar()->cSetTitleText(text(QT_TRANSLATE_NOOP("YVSCustomRenderLayout", "Custom Division")));
    m_pNameLabel->setText(text(QT_TRANSLATE_NOOP("YVSCustomRenderLayout", "Division Name: ")));
}
