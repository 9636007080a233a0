#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/io/FieldTable.h"

namespace engine {

// Component types by the name scene files use. A type registers itself with one line next to its
// class, in its .cpp, at namespace scope:
//
//   TETHERED_COMPONENT(Balloon)                     // registered as "Balloon"
//   TETHERED_COMPONENT_NAMED(game::Head, "Head")    // when the class name is not the scene name
//
// The line runs before main; a name clash or a reserved field name stops the program there with
// the reason. Every executable links our static libraries whole (cmake/Warnings.cmake), so a type
// no code names is still registered. The same field table reads and writes a component. A type
// with a member `void OnFieldsRead()` has it called after each read, for what a file leaves out
// to mean something other than what code that adds the component means.
struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void(Component&, const Json&, ReadContext&)> read;
  std::function<void(const Component&, Json&, WriteContext&)> write;
};

class ComponentRegistry {
 public:
  // Registering the same type under the same name again changes nothing. Throws std::logic_error
  // when a field takes a name the scene format reserves ("type" names the component, "enabled" its
  // switch: such a field could never be read back), or when the name or the type is already
  // registered with another type or name.
  template <class C>
  static void Register(const char* name) {
    static_assert(std::is_base_of_v<Component, C>);
    for (auto& e : FieldTable<C>::Of().entries()) CheckFieldName(name, e.name);
    Add(ComponentType{name, std::type_index(typeid(C)), [] { return std::unique_ptr<Component>(new C()); },
                      [](Component& c, const Json& j, ReadContext& ctx) {
                        FieldTable<C>::Of().Read(static_cast<C&>(c), j, ctx, {"type", "enabled"});
                        if constexpr (requires(C& r) { r.OnFieldsRead(); }) static_cast<C&>(c).OnFieldsRead();
                      },
                      [](const Component& c, Json& j, WriteContext& ctx) {
                        FieldTable<C>::Of().Write(static_cast<const C&>(c), j, ctx);
                      }});
  }

  static const ComponentType* Find(const std::string& name);
  static const ComponentType* Find(const std::type_index& type);
  static const ComponentType* Of(const Component& c) { return Find(std::type_index(typeid(c))); }

  // The name a component's type is registered under, for log lines: the scene name of a
  // placeholder's type, the C++ name of a type never registered.
  static std::string NameOf(const Component& c);
  template <class C>
  static std::string NameOf() {
    return NameOf(std::type_index(typeid(C)));
  }
  static std::string NameOf(const std::type_index& type);

 private:
  static void Add(ComponentType type);
  static void CheckFieldName(const char* typeName, const std::string& field);
};

// Stands in for a component whose type this build does not know; keeps its data so a save writes
// it back unchanged.
class MissingComponent final : public Behaviour {
 public:
  std::string typeName;
  Json data;
};

}  // namespace engine

#define TETHERED_REGISTRATION_CONCAT2(a, b) a##b
#define TETHERED_REGISTRATION_CONCAT(a, b) TETHERED_REGISTRATION_CONCAT2(a, b)
#define TETHERED_COMPONENT_NAMED(T, name)                                                          \
  [[maybe_unused]] static const bool TETHERED_REGISTRATION_CONCAT(tetheredRegistered_, __LINE__) = \
      (::engine::ComponentRegistry::Register<T>(name), true);
#define TETHERED_COMPONENT(T) TETHERED_COMPONENT_NAMED(T, #T)
