/*
 * Keeps the floating texts alive for as long as they last. AddText allocates one on the shared
 * layer window, and Update advances each and frees those that have died, so a pointer taken from
 * GetTexts may dangle after the next Update.
 */
#include "game/screens/level/GUIGameLogicTextManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/screens/level/GUIGameLogicText.h"

namespace Vorlane {

using namespace KestrelEngine;

GUIGameLogicTextManager::GUIGameLogicTextManager(Engine* engine, GUIWindow* parent)
    : engine(engine), guiManager(engine->GetGUIManager())
{
    layer = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), nullptr,
                                                 parent);
}

GUIGameLogicTextManager::~GUIGameLogicTextManager()
{
    // The texts hold a pointer to the layer, so they go before it.
    for (GUIGameLogicText* text : texts)
        delete text;
    texts.clear();
    guiManager->DestroyGUIWindow(layer);
}

void GUIGameLogicTextManager::AddText(const std::u16string& text, const Vector2& position)
{
    texts.push_back(new GUIGameLogicText(engine, position, text, layer));
}

void GUIGameLogicTextManager::Update()
{
    // Taken by reference so that a dead text's slot can be nulled in place; the erase after the
    // loop then drops the nulls and keeps the others in order.
    for (GUIGameLogicText*& text : texts) {
        text->Update();
        if (!text->IsAlive()) {
            delete text;
            text = nullptr;
        }
    }
    texts.erase(std::remove(texts.begin(), texts.end(), nullptr), texts.end());
}

} // namespace Vorlane
