/*
 * Reports errors with their place in the file and converts ids, object references and colours to
 * and from JSON. While reading, the context keeps a stack of path segments, and a failure joins
 * them into the LoadError it throws. ResolveObject finds referenced objects in objectsById, so a
 * file's objects must be entered there before references to them are resolved. RefTo goes the
 * other way, writing the forms ResolveObject takes.
 */
#include "engine/io/SerializeContext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/Resources.h"

namespace engine {

// The base is initialised before the members, so the message is built while the strings still hold
// their text; they are moved from afterwards.
LoadError::LoadError(std::string file, std::string jsonPath, std::string reason)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + reason),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      reason_(std::move(reason)) {}

std::string ReadContext::path() const {
  std::string out;
  for (auto& s : segments_) out += "/" + s;
  return out;
}

void ReadContext::Fail(const std::string& reason) const { throw LoadError(file_, path(), reason); }

void ReadContext::WarnUnknownKey(const std::string& key) const {
  std::string at = path();
  Debug::LogWarning(file_ + ": " + (at.empty() ? std::string("/") : at) + ": unknown key \"" + key +
                    "\" ignored");
}

std::string detail::FormatNumber(double v) {
  // A whole number below 1e15 needs at most 15 digits and a sign, so it fits easily.
  char buf[32];
  // Whole numbers in full (a count of 1000000000 reads better than 1e+09), the rest in short form.
  if (std::fabs(v) < 1e15 && v == std::trunc(v))
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string ObjectIdKey(const Json& id, const ReadContext& ctx) {
  // An id of 5 and an id of "5" give the same key, so they name the same object.
  if (id.is_string()) return id.get<std::string>();
  // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
  // too, so this test comes first. Read directly as signed, a value above the limit would turn
  // negative.
  if (id.is_number_unsigned()) {
    auto u = id.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      ctx.Fail("an integer id must be in " + std::to_string(std::numeric_limits<std::int64_t>::min()) + ".." +
               std::to_string(std::numeric_limits<std::int64_t>::max()) + ", found " + std::to_string(u));
    return std::to_string(u);
  }
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  ctx.Fail(std::string("an id must be a string or an integer, found ") + id.type_name());
}

GameObject* ReadContext::ResolveObject(const Json& j) {
  if (j.is_null()) return nullptr;
  if (!j.is_object()) Fail(std::string("expected a reference {\"ref\": id} or null, found ") + j.type_name());
  if (auto it = j.find("ref"); it != j.end()) {
    std::string key = ObjectIdKey(*it, *this);
    auto found = objectsById.find(key);
    if (found == objectsById.end()) Fail("dangling reference: no object with id " + key + " in this file");
    return found->second;
  }
  // Where external references aren't allowed, an "extern" key is passed over and the value fails
  // below for lack of a "ref".
  if (auto it = j.find("extern"); it != j.end() && allowExternalRefs) {
    if (!it->is_number_integer()) Fail("an external reference must be an instance id");
    // The original may be gone by now; a reference to nothing reads as null, as the original did.
    return dynamic_cast<GameObject*>(Object::FindByInstanceID(it->get<int>()));
  }
  Fail("a reference needs a \"ref\" id");
}

Json WriteContext::RefTo(const GameObject* go, const char* componentType) const {
  if (!go) return nullptr;
  Json out;
  if (auto it = idsByObject.find(go); it != idsByObject.end()) {
    out["ref"] = it->second;
  } else if (keepExternalRefs) {
    out["extern"] = go->GetInstanceID();
  } else {
    return nullptr;  // points outside the written tree
  }
  if (componentType) out["component"] = componentType;
  return out;
}

void FieldCodec<Color>::Read(const Json& j, Color& c, ReadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0; with seven characters alpha is 1.
    auto byte = [&](int i) {
      return static_cast<float>(std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    c = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
    return;
  }
  detail::Expect(j.is_array() && (j.size() == 3 || j.size() == 4), j,
                 "a colour [r, g, b(, a)] or \"#rrggbb\"", ctx);
  // Alpha starts at 1, so an array of three gives an opaque colour.
  float f[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto s = ctx.Enter(i);
    f[i] = detail::ReadFloat(j[i], ctx);
  }
  c = {f[0], f[1], f[2], f[3]};
}

const char* RegisteredComponentName(const Component* c) {
  if (!c) return nullptr;
  const ComponentType* t = ComponentRegistry::Of(*c);
  return t ? t->name.c_str() : nullptr;
}

}  // namespace engine
