#include "YVSGlobalShortCut.h"

YVSGlobalShortCut::YVSGlobalShortCut(QObject* parent)
    : QObject(parent)
{
}

void YVSGlobalShortCut::registerAll()
{
    m_bRegistered = true;
}

void YVSGlobalShortCut::unregisterAll()
{
    m_bRegistered = false;
}
