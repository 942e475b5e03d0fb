#include "DTGrabDumpTool.h"

#include <ZYQCustomTitleBar.h>

#include <QEvent>

#include <new>

DTGrabDumpTool::DTGrabDumpTool(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    if (!initUI())
        throw std::bad_alloc();
}

bool DTGrabDumpTool::initUI()
{
    if (!cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(430, 230);
    retranslateTexts();
    return true;
}

void DTGrabDumpTool::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Acquire Dump Files"));
}

void DTGrabDumpTool::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
