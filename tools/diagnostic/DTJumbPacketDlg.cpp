#include "DTJumbPacketDlg.h"

#include <CJumboPacketDetectInfo.h>

#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTJumbPacketDlg::DTJumbPacketDlg(CJumboPacketDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTJumbPacketDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(430, 300);
    retranslateTexts();
    return true;
}

void DTJumbPacketDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Jumbo Frame Info"));
}

void DTJumbPacketDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
