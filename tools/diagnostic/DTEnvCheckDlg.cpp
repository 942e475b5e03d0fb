#include "DTEnvCheckDlg.h"

#include "CEnvDetectInfo.h"

#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTEnvCheckDlg::DTEnvCheckDlg(CEnvDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTEnvCheckDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(770, 300);
    retranslateTexts();
    return true;
}

void DTEnvCheckDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Environment Variables"));
}

void DTEnvCheckDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
