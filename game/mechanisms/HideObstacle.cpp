/*
 * Disables the mesh renderers on this object and its children at creation, inactive children
 * included, and touches no other component.
 */
#include "HideObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

void HideObstacle::Reflect(engine::FieldTable<HideObstacle>&) {}

TETHERED_COMPONENT(HideObstacle)

void HideObstacle::Awake() {
  for (auto* renderer : GetComponentsInChildren<engine::MeshRenderer>(true)) renderer->SetEnabled(false);
}
