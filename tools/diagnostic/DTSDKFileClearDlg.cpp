#include "DTSDKFileClearDlg.h"

#include "CSDKPathDetectInfo.h"

#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTSDKFileClearDlg::DTSDKFileClearDlg(CSDKPathDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTSDKFileClearDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(650, 472);
    retranslateTexts();
    return true;
}

void DTSDKFileClearDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("SDK File Info"));
}

void DTSDKFileClearDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
