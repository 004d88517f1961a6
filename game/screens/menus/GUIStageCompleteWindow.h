// An invisible step after a stage's last level: its first update tells the
// flow whether the whole campaign is finished or the map comes next.
#pragma once

#include "framework/screens/GUIStageCompleteWindowBase.h"

namespace Vorlane {

class LevelManager;

class GUIStageCompleteWindow : public GameFramework::GUIStageCompleteWindowBase {
public:
    GUIStageCompleteWindow(KestrelEngine::Engine* engine, LevelManager* levelManager);

    void Update() override;
    void Show(const GameFramework::LevelPosition& position) override;
    void Hide() override;

    bool IsPending() const { return pending; }

private:
    bool pending = false;
};

} // namespace Vorlane
