#include "ClientSignals.h"

ClientSignals* ClientSignals::instance()
{
    // Lives as long as the program: windows built and destroyed in any order reach it.
    static ClientSignals* s_pInstance = new ClientSignals;
    return s_pInstance;
}
