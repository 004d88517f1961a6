// The level's floating score texts as the game logic holds them: made with
// the level under the window it names, updated every frame (even while the
// level is paused or over) and handed to the board. The screens draw them;
// the game object tells the logic how to make them.
#pragma once

#include <functional>
#include <memory>

#include "game/board/ScoreTextListener.h"

namespace KestrelEngine {
class GUIWindow;
}

namespace Vorlane {

class LevelTexts : public ScoreTextListener {
public:
    virtual ~LevelTexts() = default;
    virtual void Update() = 0;
};

// parent: the window the texts' layer hangs under (the game resources' root window).
using LevelTextsMaker = std::function<std::unique_ptr<LevelTexts>(KestrelEngine::GUIWindow* parent)>;

} // namespace Vorlane
