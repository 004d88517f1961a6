// What the host character needs of the menu background, a screen above it:
// the window under which its menu figure and bubbles hang.
#pragma once

namespace KestrelEngine {
class GUIWindow;
}

namespace Vorlane {

class CharacterBackground {
public:
    virtual KestrelEngine::GUIWindow* GetMenuParentWindow() const = 0;

protected:
    ~CharacterBackground() = default;
};

} // namespace Vorlane
