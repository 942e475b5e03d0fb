/*
 * Hands out and frees the one signals object, held in a file-local LazyInstance.
 */
#include "ClientSignals.h"

#include "LazyInstance.h"

namespace {
LazyInstance<ClientSignals> g_instance;
} // namespace

ClientSignals* ClientSignals::instance()
{
    return g_instance.get();
}

void ClientSignals::destroyInstance()
{
    g_instance.destroy();
}
