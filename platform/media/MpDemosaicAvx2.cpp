// The demosaic kernels 32 pixels at a time; this file alone is built for AVX2 and
// runs only where the processor has it.
#include "MpDemosaic_p.h"

int mpBalanceAvx2(const MpDemosaic::Row& r, uint8_t* out, const int32_t* matrix)
{
    return wideRun<Lanes256, BalanceWide>(r, out, matrix);
}
int mpOptimalAvx2(const MpDemosaic::Row& r, uint8_t* out, const int32_t* matrix)
{
    return optimalPairs<Lanes256>(r, InterleavedOut(out), matrix);
}
int mpOptimalPlanarAvx2(const MpDemosaic::Row& r, uint8_t* const planes[3], const int32_t* matrix)
{
    return optimalPairs<Lanes256>(r, PlanarOut{planes}, matrix);
}
