/*
 * Puts generated models and pictures into the data tree under "data\". AddGameModel and
 * AddGuiModel share AddModel, which writes a model and its shader, and they differ only in the
 * mipmap flag. The texture itself is not written there and has to be added separately, for
 * instance through AddGameTexture under the same path.
 */
#include "content/datagen/GameArt.h"

#include "content/forge/ShaderWriter.h"

namespace Datagen {

namespace {

void AddModel(DataTree& tree, const std::string& modelPath, const Forge::ModelSpec& spec,
              const std::string& texturePath, bool blend, bool mipMapped)
{
    tree.Add("data\\" + modelPath, Forge::BuildModelFile(spec));
    const bool alpha = texturePath.size() > 4 && texturePath.compare(texturePath.size() - 4, 4, ".tga") == 0;
    // With blending, a .tga gives "32bit" as opacity and any other picture serves as its own
    // opacity map; without it the opacity is empty.
    Forge::ShaderSpec shader = Forge::SimpleShader(texturePath, blend ? (alpha ? "32bit" : texturePath) : "");
    shader.stages[0].flags = mipMapped ? 1 : 0;
    std::string shaderPath = modelPath;
    // Swaps the last three letters, "tree.mlf" to "tree.srf", so modelPath must end in a
    // three-letter extension.
    shaderPath.replace(shaderPath.size() - 3, 3, "srf");
    tree.Add("data\\" + shaderPath, Forge::BuildShaderFile(shader));
}

} // namespace

void AddGameModel(DataTree& tree, const std::string& modelPath, const Forge::ModelSpec& spec,
                  const std::string& texturePath, bool blend)
{
    AddModel(tree, modelPath, spec, texturePath, blend, true);
}

void AddGuiModel(DataTree& tree, const std::string& modelPath, const Forge::ModelSpec& spec,
                 const std::string& texturePath, bool blend)
{
    AddModel(tree, modelPath, spec, texturePath, blend, false);
}

void AddGameTexture(DataTree& tree, ImageEncoder& encoder, const std::string& texturePath, const Canvas& canvas)
{
    const bool alpha = texturePath.size() > 4 && texturePath.compare(texturePath.size() - 4, 4, ".tga") == 0;
    const std::string file = texturePath.substr(texturePath.find_last_of('\\') + 1);
    tree.Add("data\\" + texturePath, encoder.Encode(canvas, alpha ? 32 : 24, file));
}

Canvas SurfaceTexture(uint32_t size, const KestrelEngine::Color& bottom, const KestrelEngine::Color& top, uint32_t seed,
                      float noise)
{
    Canvas canvas(size, size);
    canvas.VerticalGradient(bottom, top);
    // Noise comes second because it shifts the pixels already there.
    canvas.Noise(seed, noise);
    return canvas;
}

} // namespace Datagen
