#include "engine/core/Random.h"

namespace KestrelEngine {

namespace {
// The generator's one global state; 0 until the engine seeds it.
uint32_t randomState = 0;
} // namespace

void SetRandomSeed(uint32_t seed)
{
    randomState = seed;
}

uint32_t Random()
{
    randomState = randomState * 1103515245u + 12345u;
    return (randomState >> 16) % 32768u;
}

int RandomInt(int min, int max)
{
    // Unsigned arithmetic so that negative bounds wrap correctly.
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t r = Random();
    // A range of 2^32 wraps to 0; the modulo would trap on it.
    const uint32_t offset = range == 0u ? r : r % range;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

uint32_t RandomIndex(uint32_t n)
{
    const uint32_t r = Random();
    // n == 0 breaks the callers' contract; answer 0 rather than trap.
    return n == 0u ? 0u : r % n;
}

float RandomUnit()
{
    return static_cast<float>(static_cast<double>(Random()) / 32768.0);
}

float RandomFloat(float min, float max)
{
    const double u = RandomUnit();
    return static_cast<float>(min + u * (static_cast<double>(max) - min));
}

float RandomSigned()
{
    const double u = RandomUnit();
    return static_cast<float>(u * 2.0 - 1.0);
}

float RandomAround(float centre, float spread)
{
    const double s = RandomSigned();
    return static_cast<float>(centre + static_cast<double>(spread) * s);
}

} // namespace KestrelEngine
