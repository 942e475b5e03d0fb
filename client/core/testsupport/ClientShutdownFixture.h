// The end of a client test program as the client's own end: once the test's
// windows, cameras and peers are gone, every client singleton is freed in the
// shutdown's order (ClientShutdown.h), the settings store last, writing
// LocalConfig.ini into the test's root while that still exists.
#ifndef CLIENTSHUTDOWNFIXTURE_H
#define CLIENTSHUTDOWNFIXTURE_H

#include "ClientShutdown.h"

class ClientShutdownFixture
{
public:
    // Once, at the end of cleanupTestCase: no registry or operate worker is made again.
    static void shutDown() { ClientShutdown::run(); }
};

#endif // CLIENTSHUTDOWNFIXTURE_H
