/* The library header must stay plain C: this file only has to compile. */
#include "YVPixAlgo.h"

int yvpix_header_is_c(void)
{
    return (int)sizeof(YVPIX_AF_SEARCH_IN);
}
