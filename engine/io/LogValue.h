/*
 * Turns engine values into JSON for the event log. The form is chosen at compile time from the
 * static type, while object pointers, bare or unwrapped from a handle, go on to a runtime lookup
 * of what the object really is. A type that matches no branch stops the build.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

// How a value appears in the event log: numbers and strings as they are, enums by member name,
// scene objects and components by their object's path, assets by resource path, null as null.
template <class T>
nlohmann::ordered_json ToLogValue(const T& value);

namespace detail {
inline nlohmann::ordered_json ObjectLogValue(const Object* o) {
  // A null pointer is logged as JSON null, which also keeps the calls below from dereferencing it.
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return go->path();
  // A component attached to no game object has no path to give, so its own name stands in.
  if (auto* c = dynamic_cast<const Component*>(o))
    return c->gameObject() ? c->gameObject()->path() : c->name();
  // An asset with an empty resource path is logged by name instead of as an empty string.
  if (auto* a = dynamic_cast<const Asset*>(o))
    return a->resourcePath().empty() ? a->name() : a->resourcePath();
  return o->name();
}
}  // namespace detail

template <class T>
nlohmann::ordered_json ToLogValue(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return value;
  } else if constexpr (std::is_arithmetic_v<V>) {
    return value;
  } else if constexpr (std::is_enum_v<V>) {
    if constexpr (NamedEnum<V>) {
      // A value without a name gets null here and falls through to its number, so an unnamed 7 is
      // logged as 7.
      if (const char* n = EnumToString(value)) return n;
    }
    return static_cast<long long>(value);
  } else if constexpr (std::is_convertible_v<V, std::string>) {
    return std::string(value);
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Object, std::remove_pointer_t<V>>) {
    return detail::ObjectLogValue(value);
  } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
    return nullptr;
  } else if constexpr (requires { value.get(); } &&
                       std::is_base_of_v<Object, std::remove_pointer_t<decltype(value.get())>>) {
    return detail::ObjectLogValue(value.get());  // Ref<T>, shared_ptr<Asset>
  } else if constexpr (std::is_same_v<V, Vector3>) {
    return nlohmann::ordered_json::array({value.x, value.y, value.z});
  } else if constexpr (std::is_same_v<V, Vector2>) {
    return nlohmann::ordered_json::array({value.x, value.y});
  } else if constexpr (std::is_same_v<V, Color>) {
    return nlohmann::ordered_json::array({value.r, value.g, value.b, value.a});
  } else {
    // The condition depends on V so that it fails only when this branch is instantiated; a plain
    // false could be rejected for the template itself.
    static_assert(sizeof(V) == 0, "no event-log form for this type");
  }
}

}  // namespace engine
