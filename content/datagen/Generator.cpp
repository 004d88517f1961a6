/*
 * Gathers generators into one list as their static registration objects are constructed, and hands
 * out a name-sorted copy of it.
 */
#include "content/datagen/Generator.h"

#include <algorithm>

namespace Datagen {

namespace {

std::vector<GeneratorInfo>& Registry()
{
    // Local to the function, so the first registration constructs it, whatever order the source
    // files' statics start in.
    static std::vector<GeneratorInfo> registry;
    return registry;
}

} // namespace

GeneratorRegistration::GeneratorRegistration(const char* name, GeneratorFunction run)
{
    Registry().push_back(GeneratorInfo{name, run});
}

std::vector<GeneratorInfo> RegisteredGenerators()
{
    std::vector<GeneratorInfo> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const GeneratorInfo& a, const GeneratorInfo& b) { return a.name < b.name; });
    return sorted;
}

} // namespace Datagen
