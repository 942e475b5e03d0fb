#include "DTUSBDriverDlg.h"

#include <CUSBControllerDriverInfo.h>

#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTUSBDriverDlg::DTUSBDriverDlg(CUSBControllerDriverInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTUSBDriverDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(415, 470);
    retranslateTexts();
    return true;
}

void DTUSBDriverDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("USB Controller Driver Info"));
}

void DTUSBDriverDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
