#pragma once

namespace engine {

// Registers MeshRenderer, SkinnedMeshRenderer and Light, and the loaders for materials
// (".mat.json"), meshes (".mesh.json") and textures (".png"). Safe to call more than once.
void RegisterFxComponents();

}  // namespace engine
