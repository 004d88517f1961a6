// What the board tells the host character, who stands above it: a refused
// swap, a praiseworthy destruction and the level's end. The board may have
// no host (a null listener).
#pragma once

#include <cstdint>

namespace Vorlane {

class BoardHostListener {
public:
    virtual void OnBadSwap() = 0;
    // k: 0 to 2, the bigger the destruction the higher.
    virtual void OnPraise(int32_t k) = 0;
    virtual void OnLevelWon() = 0;
    virtual void OnLevelLost() = 0;

protected:
    ~BoardHostListener() = default;
};

} // namespace Vorlane
