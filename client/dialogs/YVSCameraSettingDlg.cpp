/*
 * Keeps a camera settings window's title in step with the interface language by looking it up
 * again, in the caller's translation context, whenever the language changes.
 */
#include "YVSCameraSettingDlg.h"

#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>

// pContext and pTitle are kept as bare pointers and read again later, so they must outlive the
// window, as string literals do.
YVSCameraSettingDlg::YVSCameraSettingDlg(long lCameraID, const char* pContext, const char* pTitle, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_lCameraID(lCameraID)
    , m_pContext(pContext)
    , m_pTitle(pTitle)
{
    cSetStrechEdges(0);
    resize(360, 200);
    retranslateUi();
}

void YVSCameraSettingDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSCameraSettingDlg::retranslateUi()
{
    cTitleBar()->cSetTitleText(QCoreApplication::translate(m_pContext, m_pTitle));
}
