#include "engine/render/RenderSystem_D3D7Textures.h"

// The texture classes arrive after the render system; until they exist no
// texture can be made, so there is nothing to ask.
#if __has_include("engine/render/Texture2D_D3D7.h")
#include "engine/render/Texture2D_D3D7.h"
#define KESTREL_HAS_D3D7_TEXTURES 1
#endif

namespace KestrelEngine {

#ifdef KESTREL_HAS_D3D7_TEXTURES

std::string TextureKeyOf(const Texture2D_D3D7* texture)
{
    return texture != nullptr ? std::string(texture->GetKey()) : std::string();
}

Platform::IDirectDrawSurface7* TextureSurfaceOf(Texture2D* texture)
{
    auto* d3d = dynamic_cast<Texture2D_D3D7*>(texture);
    return d3d != nullptr ? d3d->GetSurface() : nullptr;
}

void ReleaseTextureSurface(Texture2D_D3D7* texture)
{
    texture->ReleaseSurface();
}

void RestoreTextureSurface(Texture2D_D3D7* texture)
{
    texture->Restore();
}

#else

std::string TextureKeyOf(const Texture2D_D3D7*)
{
    return std::string();
}

Platform::IDirectDrawSurface7* TextureSurfaceOf(Texture2D*)
{
    return nullptr;
}

void ReleaseTextureSurface(Texture2D_D3D7*)
{
}

void RestoreTextureSurface(Texture2D_D3D7*)
{
}

#endif

} // namespace KestrelEngine
