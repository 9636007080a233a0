// Config/layers.json:
//
//   {
//     "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
//                "CatOrDog", "Ground", ...],
//     "ignoreCollisions": [["CatOrDog", "Wheat"], ...]
//   }
//
// "layers" lists the names of layers 0, 1, 2, ... (at most 32; "" leaves a layer unnamed, missing
// entries at the end are unnamed too). Every pair of layers collides except the pairs listed in
// "ignoreCollisions" (by name); the matrix is symmetric. "ignoreCollisions" may be left out.
#include "engine/physics/LayerTable.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/FileRead.h"

namespace engine {
namespace {

// Bit b of masks[a] says that layers a and b collide. Writers change both rows of a pair, which
// keeps the matrix symmetric.
struct Table {
  std::array<std::string, LayerTable::kLayerCount> names;
  std::array<std::uint32_t, LayerTable::kLayerCount> masks;
};

Table Defaults() {
  Table t;
  // The entries after "Ball" (index 12) are null pointers, and a std::string must not be built
  // from null, hence the test in the loop.
  const char* named[LayerTable::kLayerCount] = {
      "Default", "TransparentFX", "Ignore Raycast", "",      "Water",    "UI",  "",
      "",        "CatOrDog",      "Ground",         "Wheat", "Obstacle", "Ball"};
  for (int i = 0; i < LayerTable::kLayerCount; ++i)
    t.names[static_cast<std::size_t>(i)] = named[i] ? named[i] : "";
  t.masks.fill(0xffffffffu);
  return t;
}

// `loaded` means that a table has been settled on, including the built-in one after a failed read.
// `version` rises with every replacement or edit of the table.
struct State {
  Table table = Defaults();
  bool loaded = false;
  std::uint64_t version = 1;
};

// Allocated once and never deleted, so the table stays usable for code that runs during static
// destruction.
State& S() {
  static State* s = new State();
  return *s;
}

bool InRange(int layer) { return layer >= 0 && layer < LayerTable::kLayerCount; }

void Fail(const std::string& file, const std::string& where, const std::string& reason) {
  Debug::LogError("layers: " + file + ": " + where + ": " + reason + "; using the built-in layers");
}

}  // namespace

bool LayerTable::LoadJson(const Json& j, const std::string& file) {
  State& s = S();
  // Set before any check can fail, so a malformed file is reported once and not parsed again by
  // each EnsureLoaded.
  s.loaded = true;
  // The new table is built aside and moved into place only at the end, so an error halfway never
  // leaves a mix of old and new entries.
  Table t;
  t.names.fill("");
  t.masks.fill(0xffffffffu);
  // A failure falls back to the built-in table, not to the one in use before the call, and bumps
  // the version because the matrix may differ.
  auto failed = [&](const std::string& where, const std::string& reason) {
    Fail(file, where, reason);
    s.table = Defaults();
    ++s.version;
    return false;
  };
  if (!j.is_object()) return failed("/", std::string("expected an object, found ") + j.type_name());
  auto layers = j.find("layers");
  if (layers == j.end()) return failed("/", "missing \"layers\"");
  if (!layers->is_array())
    return failed("/layers", std::string("expected an array of names, found ") + layers->type_name());
  if (layers->size() > static_cast<std::size_t>(kLayerCount))
    return failed("/layers", "has " + std::to_string(layers->size()) + " entries, at most 32 layers exist");
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const Json& n = (*layers)[i];
    std::string where = "/layers/" + std::to_string(i);
    if (!n.is_string()) return failed(where, std::string("expected a name, found ") + n.type_name());
    std::string name = n.get<std::string>();
    // Only non-empty names must be unique, as lookups go by name; "" may repeat for unnamed
    // layers.
    if (!name.empty())
      for (std::size_t k = 0; k < i; ++k)
        if (t.names[k] == name) return failed(where, "duplicate layer name '" + name + "'");
    t.names[i] = std::move(name);
  }
  // An empty name never matches, so "" in a pair is refused as unknown instead of picking the
  // first unnamed layer.
  auto find = [&](const std::string& name) {
    for (int i = 0; i < kLayerCount; ++i)
      if (!name.empty() && t.names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
  };
  if (auto ignore = j.find("ignoreCollisions"); ignore != j.end()) {
    if (!ignore->is_array())
      return failed("/ignoreCollisions",
                    std::string("expected an array of name pairs, found ") + ignore->type_name());
    for (std::size_t i = 0; i < ignore->size(); ++i) {
      const Json& p = (*ignore)[i];
      std::string where = "/ignoreCollisions/" + std::to_string(i);
      if (!p.is_array() || p.size() != 2) return failed(where, "expected a pair of layer names");
      for (std::size_t k = 0; k < 2; ++k)
        if (!p[k].is_string())
          // Layers are named here, never numbered: a number (4294967297 too) is refused, not wrapped.
          return failed(where + "/" + std::to_string(k),
                        std::string("expected a layer name, found ") +
                            (p[k].is_number() ? "the number " + p[k].dump() : p[k].type_name()));
      int a = find(p[0].get<std::string>()), b = find(p[1].get<std::string>());
      if (a < 0) return failed(where + "/0", "unknown layer '" + p[0].get<std::string>() + "'");
      if (b < 0) return failed(where + "/1", "unknown layer '" + p[1].get<std::string>() + "'");
      // Clears the pair in both rows. For layers 8 and 10, masks[8] loses bit 10 (1024) and
      // masks[10] loses bit 8 (256).
      t.masks[static_cast<std::size_t>(a)] &= ~(1u << b);
      t.masks[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
  }
  s.table = std::move(t);
  ++s.version;
  return true;
}

bool LayerTable::Load(const std::string& file) {
  Json j;
  try {
    j = ReadJsonFile(file);
  } catch (const LoadError& e) {
    // An unreadable file counts as loaded too, otherwise each lookup would try it and log the
    // error again.
    S().loaded = true;
    Fail(file, "/", e.reason());
    S().table = Defaults();
    ++S().version;
    return false;
  }
  try {
    return LoadJson(j, file);
  } catch (const Json::exception& e) {
    // `loaded` needs no setting here, because LoadJson sets it before it looks at the document.
    Fail(file, "/", JsonErrorReason(e));
    S().table = Defaults();
    ++S().version;
    return false;
  }
}

void LayerTable::UseDefaults() {
  // Keeps a later EnsureLoaded from reading the file over the chosen defaults.
  S().loaded = true;
  S().table = Defaults();
  ++S().version;
}

void LayerTable::EnsureLoaded() {
  if (S().loaded) return;
  // Without a data folder yet (a name looked up before start-up finished) the built-in table
  // answers, and the file is still read once the folder is known.
  if (Application::dataPath.empty()) return;
  Load(Application::dataPath + "/Config/layers.json");
}

// The reference points into the current table, so its text may change or go away when a table is
// loaded; copy the name to keep it. The static empty string serves layers outside 0 to 31.
const std::string& LayerTable::Name(int layer) {
  static const std::string none;
  EnsureLoaded();
  return InRange(layer) ? S().table.names[static_cast<std::size_t>(layer)] : none;
}

int LayerTable::Find(const std::string& name) {
  EnsureLoaded();
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (S().table.names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::uint32_t LayerTable::CollisionMask(int layer) {
  EnsureLoaded();
  return InRange(layer) ? S().table.masks[static_cast<std::size_t>(layer)] : 0u;
}

bool LayerTable::Collides(int a, int b) {
  // Both indices are checked before the shift, since shifting a 32-bit value by 32 or more, or by
  // a negative count, is undefined.
  if (!InRange(a) || !InRange(b)) return false;
  return (CollisionMask(a) >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) return;
  // Comes before the edit because a file loaded afterwards would replace the whole table and drop
  // the change.
  EnsureLoaded();
  auto& m = S().table.masks;
  if (collide) {
    m[static_cast<std::size_t>(a)] |= 1u << b;
    m[static_cast<std::size_t>(b)] |= 1u << a;
  } else {
    m[static_cast<std::size_t>(a)] &= ~(1u << b);
    m[static_cast<std::size_t>(b)] &= ~(1u << a);
  }
  // Rises even when the pair already had the requested setting.
  ++S().version;
}

std::uint64_t LayerTable::version() { return S().version; }

}  // namespace engine
