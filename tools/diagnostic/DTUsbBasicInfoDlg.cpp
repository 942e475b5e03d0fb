#include "DTUsbBasicInfoDlg.h"

#include <CUsbBasicDetectInfo.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTUsbBasicInfoDlg::DTUsbBasicInfoDlg(CUsbBasicDetectInfo* pDetectInfo, bool bTextOnly, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , bTextOnly(bTextOnly)
    , m_pDetectInfo(pDetectInfo)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTUsbBasicInfoDlg::initUI()
{
    if (!m_pDetectInfo || !cTitleBar())
        return false;
    retranslateTexts();
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(854, 565);
    return true;
}

QStringList DTUsbBasicInfoDlg::getTreeText()
{
    m_lines.clear();
    return m_lines;
}

void DTUsbBasicInfoDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("USB Controller Info"));
}

void DTUsbBasicInfoDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
