// Where the board's score texts go: the floating texts the screens draw over
// the board, one for every destroyed cell.
#pragma once

#include <string>

#include "engine/core/Vector2.h"

namespace Vorlane {

class ScoreTextListener {
public:
    // position: the centre of the text block in GUI units.
    virtual void AddText(const std::u16string& text, const KestrelEngine::Vector2& position) = 0;

protected:
    ~ScoreTextListener() = default;
};

} // namespace Vorlane
