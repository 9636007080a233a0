#pragma once

namespace engine {

// Installs the loaders for materials (".mat.json"), meshes (".mesh.json") and textures (".png")
// (the renderers and Light register themselves). Safe to call more than once.
void RegisterFxComponents();

}  // namespace engine
