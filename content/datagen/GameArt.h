// What the game's generators share: a model file with the shader file it
// loads (same name, "srf") naming its texture by its full data path, and
// textures written by extension (jpg opaque, tga with alpha).
#pragma once

#include <string>

#include "content/datagen/Canvas.h"
#include "content/datagen/DataTree.h"
#include "content/datagen/ImageEncoder.h"
#include "content/forge/ModelWriter.h"

namespace Datagen {

// Paths without "data\": "game_objects\cell\cell.mlf".
// blend: the shader blends by source alpha (the texture's own alpha when the
// texture is a tga).
void AddGameModel(DataTree& tree, const std::string& modelPath, const Forge::ModelSpec& spec,
                  const std::string& texturePath, bool blend = false);
// The same for a picture of the GUI, drawn 1:1 on the screen: its shader
// samples the texture linearly, without mip levels.
void AddGuiModel(DataTree& tree, const std::string& modelPath, const Forge::ModelSpec& spec,
                 const std::string& texturePath, bool blend = false);
void AddGameTexture(DataTree& tree, ImageEncoder& encoder, const std::string& texturePath, const Canvas& canvas);

// A gradient from bottom to top with a little seeded noise.
Canvas SurfaceTexture(uint32_t size, const KestrelEngine::Color& bottom, const KestrelEngine::Color& top, uint32_t seed,
                      float noise);

} // namespace Datagen
