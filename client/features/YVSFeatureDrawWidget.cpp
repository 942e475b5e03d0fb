/*
 * Presents a pair of toggle buttons that exclude each other. A button's state lives in its user
 * data as "1" or "0", which isActive reads and setButtonState writes along with the colours. A
 * click runs through onButtonClicked, which brings m_nCurrentButton up to date before it emits
 * SigButtonClicked, so a slot can already ask for the new button.
 */
#include "YVSFeatureDrawWidget.h"

#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

bool isActive(const ZYQCustomPushButton* pButton)
{
    return pButton->cUserData() == QLatin1String("1");
}

} // namespace

YVSFeatureDrawWidget::YVSFeatureDrawWidget(int nKind, QWidget* parent)
    : QWidget(parent)
    , m_nKind(nKind)
{
    m_pBtnReDraw = new ZYQCustomPushButton(this);
    m_pBtnEdit = new ZYQCustomPushButton(this);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pBtnReDraw);
    pLayout->addSpacing(8);
    pLayout->addWidget(m_pBtnEdit);
    pLayout->addStretch();
    for (ZYQCustomPushButton* pButton : {m_pBtnReDraw, m_pBtnEdit}) {
        pButton->setFixedSize(65, 30);
        connect(pButton, &QPushButton::clicked, this, &YVSFeatureDrawWidget::onButtonClicked);
    }
    // Both calls are needed for the starting colours, since deactivating one button leaves the
    // other alone.
    setButtonState(false, 0);
    setButtonState(false, 1);
    retranslateUi();
}

void YVSFeatureDrawWidget::setButtonState(bool bActive, int nIndex)
{
    ZYQCustomPushButton* pButton = nIndex == 0 ? m_pBtnReDraw : m_pBtnEdit;
    // White on the yellow-green and "#CCCCCC" on the grey do not read (1.5:1, 4.3:1):
    // the texts move until they read on their backgrounds.
    static const QColor kActiveText = ZYQCustom::readableOn(QColor(Qt::white), {QColor(QStringLiteral("#D0DF00"))});
    static const QColor kText
        = ZYQCustom::readableOn(QColor(QStringLiteral("#CCCCCC")), {QColor(QStringLiteral("#585A5D"))});
    pButton->cSetFontColor(bActive ? kActiveText : kText);
    pButton->cSetBackgroundColor(bActive ? "#D0DF00" : "#585A5D");
    pButton->cSetUserData(bActive ? QStringLiteral("1") : QStringLiteral("0"));
    // The recursion ends after one step, because the inner call passes false.
    if (bActive)
        setButtonState(false, nIndex == 0 ? 1 : 0);
}

void YVSFeatureDrawWidget::setReDrawEnabled(bool bEnabled)
{
    m_pBtnReDraw->setEnabled(bEnabled);
}

void YVSFeatureDrawWidget::setEditEnabled(bool bEnabled)
{
    m_pBtnEdit->setEnabled(bEnabled);
}

void YVSFeatureDrawWidget::retranslateUi()
{
    m_pBtnReDraw->setText(tr("ReDraw"));
    m_pBtnEdit->setText(tr("Edit"));
}

void YVSFeatureDrawWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSFeatureDrawWidget::onButtonClicked()
{
    auto* pSender = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!pSender)
        return;
    ZYQCustomPushButton* pOther = pSender == m_pBtnReDraw ? m_pBtnEdit : m_pBtnReDraw;
    // An active button has to be switched off before the other can be used: with "Edit" active, a
    // click on "ReDraw" changes nothing and emits nothing.
    if (!isActive(pSender) && isActive(pOther))
        return;
    setButtonState(!isActive(pSender), pSender == m_pBtnReDraw ? 0 : 1);
    // Read back from both buttons, so switching the active one off gives -1.
    m_nCurrentButton = isActive(m_pBtnReDraw) ? 0 : (isActive(m_pBtnEdit) ? 1 : -1);
    emit SigButtonClicked();
}
