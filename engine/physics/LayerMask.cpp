/*
 * Turns layer names into indices and masks through LayerTable: layers 8 and 9 together give 256 |
 * 512 = 768.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/LayerTable.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return LayerTable::Find(std::string(name)); }

std::string LayerMask::LayerToName(int layer) { return LayerTable::Name(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
  return mask;
}

}  // namespace engine
