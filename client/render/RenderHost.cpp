/*
 * Hands out the one RenderHost, built on the first call.
 */
#include "RenderHost.h"

RenderHost& RenderHost::Get()
{
    static RenderHost host;
    return host;
}
