/*
 * Caps the software rasteriser's thread count through an environment variable.
 */
#include "platform/win32/RasteriserThreads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace Platform {

std::string RasteriserThreadCount(const char* chosen, unsigned cores)
{
    if (chosen && *chosen)
        return {};
    // 16 cores give "4"; 0, the answer when the count is unknown, gives "1".
    return std::to_string(std::max(1u, std::min(cores, RASTERISER_THREADS)));
}

void ChooseRasteriserThreads()
{
    const std::string count = RasteriserThreadCount(std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency());
    if (!count.empty())
        setenv("LP_NUM_THREADS", count.c_str(), 0);
}

} // namespace Platform
