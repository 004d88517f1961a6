// Storage of the engine's own configuration variables. The Config owns the
// block and registers every field; the window, render system, controls and
// screen capture read the fields directly.
#pragma once

#include <string>

namespace KestrelEngine {

struct EngineVariables {
    std::string v_mode;
    bool v_fullscreen = false;
    bool v_vsync = false;
    float v_brightness = 0.0f;
    float v_contrast = 0.0f;
    float v_gamma = 0.0f;
    bool r_use_mip_mapping = false;
    bool r_use_state_caching = true; // off: both layers send every state
    bool r_show_octree_nodes = false;
    bool r_show_faces_edges = false;
    bool r_show_faces_normals = false;
    bool r_show_mip_maps = false;
    int r_texture_anisotropy = 0;
    bool c_invert_mouse = false;
    int sc_take_screenshot_format = 0;
};

} // namespace KestrelEngine
