#pragma once
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Member names of an enumeration, for scene files and the event log. Declare them once, at global
// scope, next to the enum:
//   TETHERED_ENUM_NAMES(CatOrDog, {"Default", CatOrDog::Default}, {"Cat", CatOrDog::Cat})
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::members;
};

template <NamedEnum E>
const char* EnumToString(E value) {
  for (auto& [name, v] : EnumNames<E>::members)
    if (v == value) return name;
  return nullptr;
}

// Enumerations whose values combine as bit flags: any OR of members is a value.
//   TETHERED_ENUM_FLAGS(RigidbodyConstraints)
template <class E>
struct EnumFlags : std::false_type {};

// A member, or for flags an OR of members.
template <NamedEnum E>
bool IsEnumValue(E value) {
  using U = std::underlying_type_t<E>;
  U all = 0;
  for (auto& [name, v] : EnumNames<E>::members) {
    if (v == value) return true;
    all = static_cast<U>(all | static_cast<U>(v));
  }
  return EnumFlags<E>::value && (static_cast<U>(value) & static_cast<U>(~all)) == 0;
}

template <NamedEnum E>
std::optional<E> EnumFromString(std::string_view name) {
  for (auto& [n, v] : EnumNames<E>::members)
    if (name == n) return v;
  return std::nullopt;
}

}  // namespace engine

#define TETHERED_ENUM_NAMES(E, ...)                                       \
  template <>                                                             \
  struct engine::EnumNames<E> {                                           \
    static constexpr std::pair<const char*, E> members[] = {__VA_ARGS__}; \
  };

#define TETHERED_ENUM_FLAGS(E) \
  template <>                  \
  struct engine::EnumFlags<E> : std::true_type {};
