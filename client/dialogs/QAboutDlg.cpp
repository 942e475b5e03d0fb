#include "QAboutDlg.h"

#include "YVSInterface.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QLabel>

QAboutDlg::QAboutDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pText(new QLabel(this))
{
    m_pText->setAlignment(Qt::AlignCenter);
    cSetCentralWidget(m_pText);
    cSetStrechEdges(0);
    resize(480, 380);
    setFixedHeight(380);
    retranslateUi();
}

void QAboutDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QAboutDlg::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("About"));
    m_pText->setText(tr("TQLV Control Client") + QStringLiteral("\n") + YVSInterface::curExeVersion());
}
