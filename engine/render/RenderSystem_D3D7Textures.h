// The few things the render system asks of a live texture: its key, its
// surface (re-created when missing), and releasing and rebuilding it.
#pragma once

#include <string>

#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

class Texture2D;
class Texture2D_D3D7;

std::string TextureKeyOf(const Texture2D_D3D7* texture);
// Null for no texture.
Platform::IDirectDrawSurface7* TextureSurfaceOf(Texture2D* texture);
void ReleaseTextureSurface(Texture2D_D3D7* texture);
void RestoreTextureSurface(Texture2D_D3D7* texture);

} // namespace KestrelEngine
