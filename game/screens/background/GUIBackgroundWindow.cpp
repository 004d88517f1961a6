// Construction, layers, progress, the three looks and their fades. The
// opening sequence, the caption and the logo link are in
// GUIBackgroundOpening.cpp.
#include "game/screens/background/GUIBackgroundWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/RenderStates.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderUser.h"
#include "framework/sound/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundShared.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;

namespace Vorlane {

using namespace BackgroundDetail;

namespace {

const char* const LAYER_LIST = "data\\ui\\menus\\background\\background.ini";
const char* const LAYER_MODELS = "ui\\menus\\background\\models\\";
const char* const LAYER_PARTICLES = "ui\\menus\\background\\particles\\";
const char* const INTRO_MODELS = "ui\\menus\\models\\background\\";
// Compared with the name after ToLower, so this text has to stay in lower case.
const char* const NO_PARTICLES = "_none_";
const char* const NO_LAYERS = "Background have no thematic layers";

const int32_t LAYER_WINDOW_DEPTH = 550;
const int32_t MENU_PARENT_DEPTH = 4;
const int32_t FRAME_DEPTH = 1;
const int32_t STUDIO_LOGO_DEPTH = 2;
const int32_t ADDITIONAL_LOGO_DEPTH = 3;
const int32_t TEXT_AREA_DEPTH = 17;
const int32_t MOUNT_TITLE_DEPTH = 18;
const int32_t TITLE_DEPTH = 19;
const int32_t SMALL_LOGO_DEPTH = 2;
const float INTRO_SPEED = 25.0f;
const float CAPTION_SPEED = 28.0f;
const int32_t CAPTION_FONT = 1;
const int32_t CAPTION_ALIGNMENT = 3;
const Vector2 SMALL_LOGO_SIZE(256.0f, 128.0f);
const Vector2 SMALL_LOGO_HIT(209.0f, 86.0f);
const Vector2 SMALL_LOGO_POSITION(577.0f, 20.0f);
// Change of sceneLevel per second: a full fade from 0 to 1 takes half a second.
const float SCENE_SPEED = 2.0f;
// Measured on the reveal clock, which runs at half speed, so the wait lasts 1.6 seconds.
const float REVEAL_WAIT = 0.8f;
const float BURST_FULL_AREA = 160000.0f;
const int32_t SOUND_UPGRADE = 3;

// The fades work through the alpha of the window colour, which shows only if the shader blends by
// source alpha. A null window, or one without a shader, is skipped.
void GiveAlphaBlending(GUIWindow* window)
{
    if (ShaderUser* shader = window ? window->GetShaderUser() : nullptr) {
        shader->SetFlags(ShaderDescriptor::FLAG_ALPHA_BLEND);
        shader->SetBlendFactor(0, BlendFactor::SrcAlpha);
        shader->SetBlendFactor(1, BlendFactor::InvSrcAlpha);
    }
}

// Gives the particles the fixed sort depth of the layer they belong to, so they keep their place
// among the windows. Null is accepted, since layers without particles pass it.
void FixSortDepth(ParticleSystem* system, float z)
{
    if (Model* model = system ? system->GetModel() : nullptr) {
        model->SetFlags(ModelFlags::FIXED_DEPTH);
        model->sortDepth = z;
    }
}

} // namespace

// Builds the windows from the parents down, then sets depths and speeds that need all of them to
// exist. fontManager and textManager are taken from guiManager, so the class has to declare
// guiManager before them, as members are initialised in the order of declaration.
GUIBackgroundWindow::GUIBackgroundWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                         LevelManager* levelManager, ProfileManager* profileManager,
                                         const std::string& language)
    : engine(engine), messageManager(engine->GetMessageManager()), fileManager(engine->GetFileManager()),
      timerManager(engine->GetTimerManager()), guiManager(engine->GetGUIManager()),
      fontManager(guiManager->GetFontManager()), textManager(guiManager->GetTextManager()),
      modelManager(engine->GetModelManager()), particleManager(engine->GetParticleSystemManager()),
      soundPlayer(soundPlayer), levelManager(levelManager), profileManager(profileManager)
{
    CreateStructure();
    try {
        ReadLayerList();
        // At least one base layer is a firm condition: back() is called on this list just below
        // and again in each frame by UpdateVisibility.
        if (baseLayerWindows.empty())
            throw FileError(NO_LAYERS);
    } catch (const FileError& error) {
        messageManager->LogFatal(error.GetText());
    }
    // Layers have the depth of their list index plus one, and the intro goes one further: after a
    // last layer at depth 5 it gets 6. BuildDeferredLayers sets it anew when more layers arrive.
    introWindow->SetDepth(baseLayerWindows.back()->GetDepth() + 1);

    CreateIntroElements();
    try {
        ReadTitleModels(language);
    } catch (const FileError& error) {
        messageManager->LogFatal(error.GetText());
    }
    plateAppearWindow = CreateIntroWindow("text_appear.mlf");
    captionPlateWindow = CreateIntroWindow("text.mlf");
    mountTitleWindow = CreateIntroWindow("mount_title.mlf");
    CreateTextArea();

    // These depths order the windows inside introWindow, their common parent. The two plates share
    // one depth because one stands in for the other.
    frameWindow->SetDepth(FRAME_DEPTH);
    studioLogoWindow->SetDepth(STUDIO_LOGO_DEPTH);
    for (GUIWindow* logo : additionalLogoWindows)
        if (logo)
            logo->SetDepth(ADDITIONAL_LOGO_DEPTH);
    menuParentWindow->SetDepth(MENU_PARENT_DEPTH);
    plateAppearWindow->SetDepth(CAPTION_PLATE_DEPTH);
    captionPlateWindow->SetDepth(CAPTION_PLATE_DEPTH);
    textAreaWindow->SetDepth(TEXT_AREA_DEPTH);
    mountTitleWindow->SetDepth(MOUNT_TITLE_DEPTH);
    for (GUIWindow* title : titleWindows)
        title->SetDepth(TITLE_DEPTH);

    // All clips get the same speed, so the mount, the plate and the titles, which PlayTitle starts
    // together, stay in step.
    std::vector<GUIWindow*> animated = {frameWindow, studioLogoWindow, plateAppearWindow, captionPlateWindow,
                                        mountTitleWindow};
    animated.insert(animated.end(), titleWindows.begin(), titleWindows.end());
    for (GUIWindow* window : animated)
        if (AnimationControl* animation = AnimationOf(window))
            animation->speed = INTRO_SPEED;

    // The printer writes into textAreaWindow, so that window has to exist before it and outlive
    // it.
    captionPrinter = new GameTools::GUITextPrinter(engine, textAreaWindow, CAPTION_ALIGNMENT, CAPTION_SPEED,
                                                   CAPTION_FONT, Vector2(0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));

    // This list is faded, shown and hidden as a group. The two plates are left out on purpose: the
    // caption plate can be on screen without the menu, and FadeToMenu would bring the appearing
    // plate back beside it. Absent logos are left out, so loops over the list need no null test.
    introWindows.push_back(frameWindow);
    introWindows.push_back(studioLogoWindow);
    for (GUIWindow* logo : additionalLogoWindows)
        if (logo)
            introWindows.push_back(logo);
    introWindows.push_back(mountTitleWindow);
    introWindows.insert(introWindows.end(), titleWindows.begin(), titleWindows.end());
    CreateSmallLogos();

    // The backslash belongs to the stored folder, because OpenWebsite appends the file name
    // directly.
    executableFolder = GetExecutableDirectory() + "\\";
    UpdateProgress();
}

// Creates four windows without a model that serve as a tree: the root holds the layers, the layer
// window holds the intro, and the intro holds the parent of the menus. The destructor takes them
// down from the innermost outwards.
void GUIBackgroundWindow::CreateStructure()
{
    const Vector2 zero(0.0f, 0.0f);
    rootWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, nullptr);
    layerWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, rootWindow);
    layerWindow->SetDepth(LAYER_WINDOW_DEPTH);
    introWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, layerWindow);
    menuParentWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, zero, zero, nullptr, introWindow);
}

void GUIBackgroundWindow::ReadLayerList()
{
    std::unique_ptr<FileTextual> file(fileManager->OpenTextual(LAYER_LIST, false));
    const int32_t count = file->ReadInt();
    for (int32_t i = 0; i < count; ++i) {
        // All fields are read even for an entry that is then passed over, because the next entry
        // starts right behind them.
        std::string modelName, particleName;
        file->ReadWord(modelName, false);
        file->ReadWord(particleName, false);
        const float pauseMinimum = file->ReadFloat();
        const float pauseMaximum = file->ReadFloat();
        const bool immediate = file->ReadBool();
        file->ReadInt(); // the threshold of an immediate layer is not used
        // A count larger than the entries would read empty entries for ever;
        // the game data reads the same list and stops there without a word.
        if (file->HasRunOutOfWords()) {
            messageManager->LogError("Incorrect \"" + std::string(LAYER_LIST) + "\" file format: the list ends after " +
                                     IntToString(i) + " of its " + IntToString(count) + " layers");
            break;
        }
        // The list index is passed on, not a count of the layers made. With entries 0 and 2
        // immediate, the depths are 1 and 3, which leaves depth 2 for entry 1 when
        // BuildDeferredLayers adds it.
        if (immediate)
            CreateImmediateLayer(i, modelName, particleName, pauseMinimum, pauseMaximum);
    }
}

// A layer takes one of two forms. Without particles the window draws the model itself. With
// particles the window is empty and only holds the place and the depth, while the model is kept
// apart as the moving guide that UpdateEmitters follows.
void GUIBackgroundWindow::CreateImmediateLayer(int32_t index, const std::string& modelName,
                                               const std::string& particleName, float pauseMinimum, float pauseMaximum)
{
    const std::string modelFile = LAYER_MODELS + modelName + ".mlf";
    const int32_t flags = GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS;
    GUIWindow* window = nullptr;
    Model* model = nullptr;
    ParticleSystem* particles = nullptr;
    Model* animated = nullptr;
    if (ToLower(particleName) == NO_PARTICLES) {
        window = guiManager->CreateGUIWindowFromFile(flags, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), modelFile,
                                                     layerWindow);
        GiveAlphaBlending(window);
        animated = window->GetModel();
    } else {
        window =
            guiManager->CreateGUIWindowFromModel(flags, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), nullptr, layerWindow);
        // The model is unmanaged, so this class owns it and the destructor deletes it.
        model = modelManager->LoadModelUnmanaged(modelFile, nullptr, 0);
        particles =
            particleManager->LoadParticleSystem(LAYER_PARTICLES + particleName + ".psf", guiManager->GetCamera());
        particles->loop = true;
        particles->emitting = true;
        animated = model;
    }
    if (AnimationControl* animation = animated ? animated->GetAnimation() : nullptr) {
        animation->loop = true;
        // A layer with pauses starts at its first frame and rests between runs. One without pauses
        // gets a random start, so that endless loops do not all move together.
        if (pauseMaximum > TOLERANCE) {
            animation->currentFrame = 0.0f;
            animation->pauseMinimum = pauseMinimum;
            animation->pauseMaximum = pauseMaximum;
        } else {
            animation->Randomize();
        }
        animation->Play();
    }
    window->SetDepth(index + 1);
    if (particles) {
        // The z is read after SetDepth, so that it belongs to the final depth.
        FixSortDepth(particles, window->GetZ());
        particles->SetVisible(true);
    }
    // The three lists run in parallel: index i means the same layer in each. Null models and
    // particles are pushed as well, or the indices would drift apart.
    baseLayerWindows.push_back(window);
    baseLayerModels.push_back(model);
    baseLayerParticles.push_back(particles);
}

// The shown flag is left out, so an intro window stays hidden until the opening or a fade shows
// it.
GUIWindow* GUIBackgroundWindow::CreateIntroWindow(const std::string& file)
{
    return guiManager->CreateGUIWindowFromFile(GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f),
                                               INTRO_MODELS + file, introWindow);
}

void GUIBackgroundWindow::CreateIntroElements()
{
    frameWindow = CreateIntroWindow("frame.mlf");
    studioLogoWindow = CreateIntroWindow("logo_brightmoth.mlf");
    for (int i = 0; i < 2; ++i) {
        const std::string publisher = "data\\ui\\menus\\textures\\publisher_" + std::to_string(i) + "_logo_small";
        // Both the picture and its alpha picture must exist. Otherwise the slot is not filled,
        // which is why the code that walks these logos tests for null.
        if (fileManager->Exists(publisher + ".jpg") && fileManager->Exists(publisher + "_alpha.jpg"))
            additionalLogoWindows[i] = CreateIntroWindow("logo_additional_" + std::to_string(i) + ".mlf");
    }
}

void GUIBackgroundWindow::ReadTitleModels(const std::string& language)
{
    std::unique_ptr<FileTextual> file(
        fileManager->OpenTextual("data\\" + std::string(INTRO_MODELS) + "title_" + language + ".ini", false));
    const int32_t count = file->ReadInt();
    // Each title needs a model file; a damaged count must not run for ever.
    const int32_t limit = std::min(count, MAX_TITLE_MODELS);
    for (int32_t i = 0; i < limit; ++i)
        titleWindows.push_back(CreateIntroWindow("title_" + language + "_" + std::to_string(i) + ".mlf"));
}

void GUIBackgroundWindow::CreateTextArea()
{
    // The model is loaded only to be measured. Its lower corner gives the position and twice its
    // half extent the size: a corner at 100 with a half extent of 60 spans 100 to 220. It is
    // unmanaged and so deleted here.
    Model* area = modelManager->LoadModelUnmanaged(std::string(INTRO_MODELS) + "text_area.mlf", nullptr, 0);
    const Vector2 position(area->box.worldMin.x, area->box.worldMin.y);
    const Vector2 size(2.0f * area->box.halfExtent.x, 2.0f * area->box.halfExtent.y);
    delete area;
    textAreaWindow = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, position, size, nullptr, introWindow);
    textAreaWindow->autoPlace = 0;
}

void GUIBackgroundWindow::CreateSmallLogos()
{
    // The targets are pointers to the members, so one loop can fill both: 0 is the plain logo, 1
    // its highlight.
    GUIWindow** targets[2] = {&smallLogoWindow, &smallLogoHighlightWindow};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "logo_" + std::to_string(i);
        ShaderDescriptor shader(true, name + ".jpg", name + "_alpha.jpg", true);
        GUIWindow* window =
            guiManager->CreateGUIWindow(GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f),
                                        SMALL_LOGO_SIZE, &shader, introWindow, Vector2(1.0f, 1.0f));
        window->hitRectEnabled = 1;
        window->hitRectOffset = Vector2(0.0f, 0.0f);
        // The sensitive area, 209 by 86, is smaller than the picture of 256 by 128, so the rest of
        // the picture does not count as hovered. Both logos share it, which keeps the hover steady
        // when they are swapped.
        window->hitRectSize = SMALL_LOGO_HIT;
        window->SetDepth(SMALL_LOGO_DEPTH);
        window->ClearFlags(GUI_WINDOW_SHOWN);
        window->position = SMALL_LOGO_POSITION;
        *targets[i] = window;
        // As members of the list the small logos fade with the intro, but FadeToMenu leaves their
        // visibility to the link.
        introWindows.push_back(window);
    }
    // Enabled but not yet shown is the state in which UpdateLogoLink fades the logo in.
    smallLogoShown = false;
    logoLinkEnabled = true;
}

GUIBackgroundWindow::~GUIBackgroundWindow()
{
    // The printer goes first because it still refers to textAreaWindow, which is destroyed below.
    delete captionPrinter;
    captionPrinter = nullptr;
    std::vector<GUIWindow*> windows = {
        frameWindow,      studioLogoWindow,        additionalLogoWindows[0], additionalLogoWindows[1],
        mountTitleWindow, plateAppearWindow,       captionPlateWindow,       textAreaWindow,
        smallLogoWindow,  smallLogoHighlightWindow};
    windows.insert(windows.end(), titleWindows.begin(), titleWindows.end());
    windows.insert(windows.end(), baseLayerWindows.begin(), baseLayerWindows.end());
    windows.insert(windows.end(), progressLayerWindows.begin(), progressLayerWindows.end());
    // The parents come last, the innermost first, so that no window is destroyed before its
    // children.
    windows.push_back(menuParentWindow);
    windows.push_back(introWindow);
    windows.push_back(layerWindow);
    windows.push_back(rootWindow);
    for (GUIWindow* window : windows)
        guiManager->DestroyGUIWindow(window);
    // Only layers with particles have a model of their own here; the other entries are null, which
    // delete ignores.
    for (Model* model : baseLayerModels)
        delete model;
    for (Model* model : progressLayerModels)
        delete model;
    for (ParticleSystem* system : baseLayerParticles)
        particleManager->DestroyParticleSystem(system);
    for (ParticleSystem* system : progressLayerParticles)
        particleManager->DestroyParticleSystem(system);
    particleManager->DestroyParticleSystem(burst);
}

// ---- state ------------------------------------------------------------------

void GUIBackgroundWindow::UpdateProgress()
{
    progress = 0;
    GameFramework::ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!profile)
        return;
    const GameFramework::LevelPosition& current = profile->GetCurrentPosition();
    progress = current.stage;
    if (levelManager && levelManager->IsLastLevel(current) && current == profile->GetFurthestPosition() &&
        profile->IsGameFinished())
        ++progress;
}

// Starts the place look, in which the layers stand without the intro. The level starts at 1 and
// falls to 0, as Update lowers it in place mode, and UpdatePlaceLook gives the layers the
// remainder up to 1.
void GUIBackgroundWindow::FadeToLayers()
{
    sceneOn = true;
    sceneLevel = 1.0f;
    for (size_t i = 0; i < baseLayerWindows.size(); ++i) {
        ShowWindow(baseLayerWindows[i], true);
        if (baseLayerParticles[i])
            baseLayerParticles[i]->SetVisible(true);
    }
    for (size_t i = 0; i < progressLayerWindows.size(); ++i) {
        if (!IsReached(i))
            continue;
        ShowWindow(progressLayerWindows[i], true);
        if (progressLayerParticles[i])
            progressLayerParticles[i]->SetVisible(true);
    }
    placeMode = true;
    // Drops a running reveal, so RequestLayerReveal has to come after this call, not before it.
    revealActive = false;
}

// Starts the menu look with the level at 0. Windows are only made visible here; UpdateMenuLook
// then raises those whose alpha lies below the level, so whatever is already opaque does not
// flicker.
void GUIBackgroundWindow::FadeToMenu()
{
    sceneOn = true;
    sceneLevel = 0.0f;
    // The two small logos follow the logo link's own rules.
    for (GUIWindow* window : introWindows)
        if (window != smallLogoWindow && window != smallLogoHighlightWindow)
            ShowWindow(window, true);
    for (size_t i = 0; i < baseLayerWindows.size(); ++i) {
        ShowWindow(baseLayerWindows[i], true);
        if (baseLayerParticles[i])
            baseLayerParticles[i]->SetVisible(true);
    }
    for (size_t i = 0; i < progressLayerWindows.size(); ++i) {
        if (!IsReached(i))
            continue;
        ShowWindow(progressLayerWindows[i], true);
        if (progressLayerParticles[i])
            progressLayerParticles[i]->SetVisible(true);
    }
    // The plate is not in introWindows and has to be shown separately.
    ShowWindow(captionPlateWindow, true);
    placeMode = false;
    revealActive = false;
}

// Begins the fade-out for play and forgets pending plate requests, so an old one cannot open the
// plate during the game. When the level reaches 0, UpdateVisibility hides the windows and returns
// to the resting state.
void GUIBackgroundWindow::HideForGame()
{
    sceneOn = false;
    sceneLevel = 1.0f;
    openingState = PLATE_CLOSED;
    plateOpenRequest = false;
    plateCloseRequest = false;
    plateOpen = false;
    plateOpened = false;
    revealActive = false;
}

// Prepares the entrance of the layers whose threshold equals the progress. They are held back at
// once by IsProgressLayerShown, but the clock advances only after the place look is fully up.
// UpdateProgress should have run before, since it sets the value compared.
void GUIBackgroundWindow::RequestLayerReveal()
{
    revealActive = true;
    revealClock = 0.0f;
    burstPending = true;
}

bool GUIBackgroundWindow::IsFadeDone() const
{
    // The goal depends on the look: the menu is done at level 1, the place look at level 0. During
    // a fade-out of the menu the answer is false until UpdateVisibility has reset the scene.
    return (sceneOn && !placeMode && std::fabs(sceneLevel - 1.0f) < TOLERANCE) || (placeMode && sceneLevel < TOLERANCE);
}

void GUIBackgroundWindow::SetGameData(GameData* data)
{
    gameData = data;
    // A flag apart from the pointer lets the opening go on even when the data is null;
    // BuildDeferredLayers then adds no layers.
    gameDataReceived = true;
}

bool GUIBackgroundWindow::IsReadyForLoading() const
{
    // True only between reaching the loading state and receiving the data, so the caller stops
    // being asked as soon as SetGameData has run.
    return openingState == OPENING_LOADING && loadingReached && !gameDataReceived;
}

bool GUIBackgroundWindow::IsWaitingForMenuWindowManager() const
{
    return openingState == OPENING_MANAGER;
}

bool GUIBackgroundWindow::IsProgressLayerShown(size_t index) const
{
    // During a reveal the newest layers are kept back. With progress 3, a layer of threshold 2
    // counts as shown, one of threshold 3 only when no reveal is active.
    return revealActive ? progressThresholds[index] < progress : progressThresholds[index] <= progress;
}

// ---- the layers loaded with the game data ---------------------------------------

void GUIBackgroundWindow::BuildDeferredLayers()
{
    // A depth is the list index plus one, so taking one away gives the index of the last base
    // layer, which is comparable with the indices below.
    int32_t deepest = baseLayerWindows.back()->GetDepth() - 1;
    const Color clear(1.0f, 1.0f, 1.0f, 0.0f);
    const int32_t flags = GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS;
    const size_t count = gameData ? gameData->backgroundModels.size() : 0;
    for (size_t k = 0; k < count; ++k) {
        Model* source = gameData->backgroundModels[k];
        // The lists that go with the models may be shorter. Missing entries fall back to no
        // particles, no pauses, the loop's own index and threshold 0.
        ParticleSystem* sourceParticles =
            k < gameData->backgroundParticleSystems.size() ? gameData->backgroundParticleSystems[k] : nullptr;
        // The pauses lie in pairs, minimum before maximum: layer 2 uses entries 4 and 5.
        const float pauseMinimum = 2 * k < gameData->backgroundPauses.size() ? gameData->backgroundPauses[2 * k] : 0.0f;
        const float pauseMaximum =
            2 * k + 1 < gameData->backgroundPauses.size() ? gameData->backgroundPauses[2 * k + 1] : 0.0f;
        const int32_t index =
            k < gameData->backgroundEntryIndices.size() ? gameData->backgroundEntryIndices[k] : int32_t(k);
        const int32_t threshold = k < gameData->backgroundThresholds.size() ? gameData->backgroundThresholds[k] : 0;

        GUIWindow* window = nullptr;
        Model* model = nullptr;
        ParticleSystem* particles = nullptr;
        // The same two forms as in CreateImmediateLayer, made from loaded game data instead of
        // files.
        if (!sourceParticles) {
            window = guiManager->CreateGUIWindowFromModel(flags, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), source,
                                                          layerWindow);
            GiveAlphaBlending(window);
            if (AnimationControl* animation = AnimationOf(window)) {
                animation->loop = true;
                if (pauseMaximum <= TOLERANCE) {
                    animation->Randomize();
                    animation->Play();
                } else {
                    animation->pauseMinimum = pauseMinimum;
                    animation->pauseMaximum = pauseMaximum;
                    animation->Play();
                    animation->Randomize();
                }
            }
            window->SetColor(clear);
        } else {
            window = guiManager->CreateGUIWindowFromModel(flags, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), nullptr,
                                                          layerWindow);
            // The model and the particles are cloned because this window moves, recolours and
            // finally destroys them, while the game data keeps its originals.
            model = source ? modelManager->CloneModelUnmanaged(*source, nullptr, 0) : nullptr;
            particles = particleManager->CloneParticleSystem(*sourceParticles);
            if (AnimationControl* animation = model ? model->GetAnimation() : nullptr) {
                animation->loop = true;
                if (pauseMaximum <= TOLERANCE) {
                    animation->Randomize();
                } else {
                    animation->currentFrame = 0.0f;
                    animation->pauseMinimum = pauseMinimum;
                    animation->pauseMaximum = pauseMaximum;
                }
                animation->Play();
            }
            particles->loop = true;
            particles->emitting = true;
            // The particles carry the visible colour of this layer, so they start clear and
            // UpdateFirstFade brings them in.
            particles->SetColor(clear);
        }
        deepest = std::max(deepest, index);
        window->SetDepth(index + 1);
        FixSortDepth(particles, window->GetZ());
        // Threshold 0 means a layer that does not depend on progress, so it joins the base lists.
        // The others go to four parallel lists, the thresholds included, which must grow together.
        if (threshold == 0) {
            baseLayerWindows.push_back(window);
            baseLayerModels.push_back(model);
            baseLayerParticles.push_back(particles);
        } else {
            progressLayerWindows.push_back(window);
            progressLayerModels.push_back(model);
            progressLayerParticles.push_back(particles);
            progressThresholds.push_back(uint32_t(threshold));
        }
    }
    introWindow->SetDepth(deepest + 1);
    // The new layers are clear at this point. Once the opening is over, this fade takes precedence
    // over the place and menu looks until they are fully visible.
    firstFadePending = true;
    firstFadeClock = 0.0f;
    if (gameData && gameData->layerRevealParticleSystem) {
        burst = particleManager->CloneParticleSystem(*gameData->layerRevealParticleSystem);
        // The burst runs for a single cycle; UpdateReveal starts it again by resetting its time.
        burst->loop = false;
        FixSortDepth(burst, introWindow->GetZ());
    }
    // Leaving the loading state is what keeps this method from running again and adding the layers
    // twice.
    openingState = OPENING_MANAGER;
}

// ---- one frame --------------------------------------------------------------------

void GUIBackgroundWindow::Update()
{
    if (!started)
        return;
    const float dt = timerManager->GetFrameTime();
    UpdateLogoLink(dt);

    // At a frame time of 0.016 s the step is 0.032. The level rises only in the menu look; both
    // the place look and a fade-out lower it. The clamps keep it within 0 and 1.
    const float step = SCENE_SPEED * dt;
    if (sceneOn && !placeMode)
        sceneLevel = std::min(sceneLevel + step, 1.0f);
    else
        sceneLevel = std::max(sceneLevel - step, 0.0f);
    // A copy, because UpdateOpening may call ClosePlate, which sets sceneLevel to 1. Caption and
    // windows thus use the same value within one frame.
    const float level = sceneLevel;

    UpdateCaption(level);
    UpdateOpening();
    UpdateVisibility(dt, step, level);
    // Comes last, since it moves only particles that are visible after the steps above.
    UpdateEmitters();
}

// Chooses one treatment per frame, in order of precedence: the end of a fade-out, a running
// fade-out, the opening, the first fade, and then one of the two looks.
void GUIBackgroundWindow::UpdateVisibility(float dt, float step, float level)
{
    const Color faded(1.0f, 1.0f, 1.0f, level);
    const bool layersShown = baseLayerWindows.back()->IsVisible();
    if (!sceneOn && level <= TOLERANCE) {
        if (layersShown)
            HideEverything();
        ShowWindow(captionPlateWindow, false);
        captionPrinter->Clear();
        // The fade-out is over, so the scene returns to its resting state, on and at full level.
        // Otherwise this branch would run again in the next frame. Nothing reappears, as the menu
        // look skips hidden windows.
        sceneOn = true;
        sceneLevel = 1.0f;
    } else if (!sceneOn) {
        // The layers may be hidden during a game while the plate is up for a dialog. Then only the
        // plate fades.
        if (layersShown) {
            for (GUIWindow* window : introWindows)
                window->SetColor(faded);
            for (size_t i = 0; i < baseLayerWindows.size(); ++i)
                SetLayerColors(baseLayerWindows[i], baseLayerParticles[i], faded);
            for (size_t i = 0; i < progressLayerWindows.size(); ++i)
                SetLayerColors(progressLayerWindows[i], progressLayerParticles[i], faded);
        }
        captionPlateWindow->SetColor(faded);
    } else if (openingState < OPENING_SCENE) {
        // The comparison above relies on the order of the states: those of the opening must have
        // lower values than OPENING_SCENE and those of the plate higher ones.
        UpdateOpeningVisibility(dt);
    } else if (firstFadePending) {
        UpdateFirstFade(dt);
    } else if (placeMode) {
        UpdatePlaceLook(dt, level);
    } else {
        UpdateMenuLook(step, level);
    }
}

// Clears the alpha as well as the visibility. The later fades only raise what lies below their
// target, so a window left at alpha 1 would pop up instead of fading in. The caption plate is left
// to the caller.
void GUIBackgroundWindow::HideEverything()
{
    const Color clear(1.0f, 1.0f, 1.0f, 0.0f);
    for (GUIWindow* window : introWindows) {
        ShowWindow(window, false);
        window->SetColor(clear);
    }
    for (size_t i = 0; i < baseLayerWindows.size(); ++i) {
        ShowLayer(baseLayerWindows[i], baseLayerParticles[i], false);
        SetLayerColors(baseLayerWindows[i], baseLayerParticles[i], clear);
    }
    for (size_t i = 0; i < progressLayerWindows.size(); ++i) {
        ShowLayer(progressLayerWindows[i], progressLayerParticles[i], false);
        SetLayerColors(progressLayerWindows[i], progressLayerParticles[i], clear);
    }
}

void GUIBackgroundWindow::UpdateFirstFade(float dt)
{
    firstFadeClock += dt;
    // The fade lasts half a second: after 0.25 s the alpha is 0.5.
    const float a = std::clamp(2.0f * firstFadeClock, 0.0f, 1.0f);
    const Color colour(1.0f, 1.0f, 1.0f, a);
    for (size_t i = 0; i < baseLayerWindows.size(); ++i) {
        // Only raised, so layers that were visible during the opening keep their alpha and are not
        // dimmed by the start of the fade.
        if (baseLayerWindows[i]->GetColor().a < a)
            baseLayerWindows[i]->SetColor(colour);
        if (baseLayerParticles[i] && baseLayerParticles[i]->GetColor()->a < a)
            baseLayerParticles[i]->SetColor(colour);
    }
    for (size_t i = 0; i < progressLayerWindows.size(); ++i)
        if (IsReached(i))
            SetLayerColors(progressLayerWindows[i], progressLayerParticles[i], colour);
    // The tolerance accepts an alpha just below 1, after which the regular looks take over.
    if (a + TOLERANCE > 1.0f)
        firstFadePending = false;
}

void GUIBackgroundWindow::UpdatePlaceLook(float dt, float level)
{
    // The layers appear as the intro goes: at level 0.3 the layers stand at 0.7 and the intro at
    // 0.3.
    const float place = 1.0f - level;
    const Color shown(1.0f, 1.0f, 1.0f, place);
    for (size_t i = 0; i < baseLayerWindows.size(); ++i)
        RaiseLayerColors(baseLayerWindows[i], baseLayerParticles[i], shown);
    for (size_t i = 0; i < progressLayerWindows.size(); ++i)
        if (IsProgressLayerShown(i))
            RaiseLayerColors(progressLayerWindows[i], progressLayerParticles[i], shown);
    // The reveal waits until the place is fully visible, so the new layers do not get lost in the
    // fade.
    if (revealActive && place + TOLERANCE > 1.0f)
        UpdateReveal(dt);
    const Color faded(1.0f, 1.0f, 1.0f, level);
    // A window already at alpha 0 is passed over. Otherwise a high level at the start of the fade
    // would bring back something that had been cleared.
    for (GUIWindow* window : introWindows)
        if (window->GetColor().a > TOLERANCE)
            window->SetColor(faded);
    if (captionPlateWindow->GetColor().a > TOLERANCE)
        captionPlateWindow->SetColor(faded);
}

// Raises the newly opened layers and sets off the burst once. The clock runs at half speed: after
// 1.6 seconds it passes 0.8, and the layers then need two more seconds. At a clock of 1.3 they
// stand at 0.5.
void GUIBackgroundWindow::UpdateReveal(float dt)
{
    revealClock += dt * 0.5f;
    const float v = revealClock < REVEAL_WAIT ? 0.0f : std::min(revealClock - REVEAL_WAIT, 1.0f);
    // The colour channels rise together with the alpha, so the layers brighten from black while
    // they become opaque.
    const Color rising(v, v, v, v);
    // The limits start reversed, so the first box sets all four. If no layer matches they stay
    // reversed, which the test below recognises.
    float minX = 100000.0f, minY = 100000.0f, maxX = -100000.0f, maxY = -100000.0f;
    for (size_t i = 0; i < progressLayerWindows.size(); ++i) {
        // Only layers opened by the very last step are revealed; lower thresholds are handled by
        // UpdatePlaceLook.
        if (progressThresholds[i] != progress)
            continue;
        ParticleSystem* particles = progressLayerParticles[i];
        const Model* boxModel = particles ? particles->GetModel() : progressLayerWindows[i]->GetModel();
        if (particles)
            particles->SetColor(rising);
        else
            progressLayerWindows[i]->SetColor(rising);
        if (!boxModel)
            continue;
        minX = std::min(minX, boxModel->box.worldMin.x);
        minY = std::min(minY, boxModel->box.worldMin.y);
        maxX = std::max(maxX, boxModel->box.worldMax.x);
        maxY = std::max(maxY, boxModel->box.worldMax.y);
    }
    if (revealClock < REVEAL_WAIT || !burstPending)
        return;
    // Cleared before the tests below, so a request is used up even when no burst can be made.
    burstPending = false;
    // Nothing was reached by the upgrade: no rectangle to burst into.
    if (minX > maxX || minY > maxY || !burst || !gameData || !gameData->layerRevealParticleSystem)
        return;
    burst->emitterShape = 1;
    burst->box.Set(Vector3(minX, minY, 0.0f), Vector3(maxX, maxY, 0.0f));
    // The emission follows the area to keep the density even. A rectangle of 200 by 200 covers
    // 40000 of the 160000 and gets a quarter of the rate; larger ones are held at the full rate.
    const float area = std::min((maxX - minX) * (maxY - minY), BURST_FULL_AREA);
    // The rates are taken from the original in the game data, not from the clone, so repeated
    // reveals do not scale an already scaled value.
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k)
        burst->emissionRate[k] = gameData->layerRevealParticleSystem->emissionRate[k] * area / BURST_FULL_AREA;
    burst->SetVisible(true);
    // The system does not loop, so its time must go back to 0 for it to emit again.
    burst->cycleTime = 0.0f;
    burst->emitting = true;
    if (soundPlayer)
        soundPlayer->PlaySound(SOUND_UPGRADE);
}

// Brings windows up to the level but never lowers them. Progress layers are handled separately
// because the profile can change while the menu stands open, and then they must fade in or out
// alone.
void GUIBackgroundWindow::UpdateMenuLook(float step, float level)
{
    const Color faded(1.0f, 1.0f, 1.0f, level);
    for (GUIWindow* window : introWindows)
        if (window->IsVisible() && window->GetColor().a + TOLERANCE < level)
            window->SetColor(faded);
    for (size_t i = 0; i < baseLayerWindows.size(); ++i) {
        GUIWindow* window = baseLayerWindows[i];
        if (window->IsVisible() && window->GetColor().a + TOLERANCE < level)
            window->SetColor(faded);
        ParticleSystem* particles = baseLayerParticles[i];
        if (particles && particles->IsVisible() && particles->GetColor()->a + TOLERANCE < level)
            particles->SetColor(faded);
    }
    const bool layersShown = baseLayerWindows.back()->IsVisible();
    for (size_t i = 0; i < progressLayerWindows.size(); ++i) {
        GUIWindow* window = progressLayerWindows[i];
        ParticleSystem* particles = progressLayerParticles[i];
        // With particles the window is empty, so the particles hold the colour that counts.
        Color colour = particles ? *particles->GetColor() : window->GetColor();
        const float startAlpha = colour.a;
        if (IsReached(i)) {
            if (window->IsVisible()) {
                // The alpha climbs by its own step instead of following the level, so a layer
                // opened while the menu is already at level 1 still fades in. Once it is opaque, a
                // tint left over is turned to white.
                if (colour.a + TOLERANCE < 1.0f)
                    colour = Color(1.0f, 1.0f, 1.0f, std::min(colour.a + step, 1.0f));
                else if (colour.r + TOLERANCE < 1.0f || colour.g + TOLERANCE < 1.0f || colour.b + TOLERANCE < 1.0f)
                    colour = Color(1.0f, 1.0f, 1.0f, colour.a);
            } else if (layersShown) {
                // A layer that has just been reached is shown clear in this frame and starts to
                // climb in the next. It waits while the base layers are hidden, so it cannot
                // appear alone.
                colour = Color(1.0f, 1.0f, 1.0f, 0.0f);
                ShowLayer(window, particles, true);
                SetLayerColors(window, particles, colour);
            }
        } else if (window->IsVisible()) {
            if (colour.a > TOLERANCE)
                colour = Color(1.0f, 1.0f, 1.0f, std::max(colour.a - step, 0.0f));
            // Tests the alpha from the start of the frame. With 0.02 left and a step of 0.032,
            // this frame draws the layer at 0 and the next one hides it.
            if (startAlpha < TOLERANCE)
                ShowLayer(window, particles, false);
        }
        if (particles)
            particles->SetColor(colour);
        else
            window->SetColor(colour);
    }
    if (captionPlateWindow->IsVisible() && captionPlateWindow->GetColor().a + TOLERANCE < level)
        captionPlateWindow->SetColor(faded);
}

// Ties each particle system to its guide model, so that the emission follows the model's
// animation.
void GUIBackgroundWindow::UpdateEmitters()
{
    auto follow = [](Model* model, ParticleSystem* particles) {
        // Layers drawn by their window have no guide model and end here, as do hidden particles.
        if (!model || !particles || !particles->IsVisible())
            return;
        // The model has to be updated before its box is read, or the particles would trail behind
        // the animation.
        model->Update(false);
        const Vector3 centre = model->box.centre;
        // Shape 1 emits from a box, which is moved with its size kept: a half extent of 10 around
        // a centre of 50 gives 40 to 60. Other shapes need only the position.
        if (particles->emitterShape == 1) {
            const Vector3 half = particles->box.halfExtent;
            particles->box.Set(centre - half, centre + half);
        } else {
            particles->SetPosition(centre);
        }
    };
    for (size_t i = 0; i < baseLayerModels.size(); ++i)
        follow(baseLayerModels[i], baseLayerParticles[i]);
    for (size_t i = 0; i < progressLayerModels.size(); ++i)
        follow(progressLayerModels[i], progressLayerParticles[i]);
}

} // namespace Vorlane
