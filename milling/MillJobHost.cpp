/*
 * Hands out one milling job host, built on the first call and shared by every caller after it.
 */
#include "milling/MillJobHost.h"

MillJobHost& MillHost()
{
    static MillJobHost host;
    return host;
}
