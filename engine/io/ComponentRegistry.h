#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/io/FieldTable.h"

namespace engine {

// Component types by the name scene files use. Each module registers its types once at start-up
// (see the Register*Components functions); the same field table reads and writes a component.
struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void(Component&, const Json&, ReadContext&)> read;
  std::function<void(const Component&, Json&, WriteContext&)> write;
};

class ComponentRegistry {
 public:
  // Throws std::logic_error when a field takes a name the scene format reserves ("type" names the
  // component, "enabled" its switch): such a field could never be read back.
  template <class C>
  static void Register(const char* name) {
    static_assert(std::is_base_of_v<Component, C>);
    for (auto& e : FieldTable<C>::Of().entries()) CheckFieldName(name, e.name);
    Add(ComponentType{name, std::type_index(typeid(C)), [] { return std::unique_ptr<Component>(new C()); },
                      [](Component& c, const Json& j, ReadContext& ctx) {
                        FieldTable<C>::Of().Read(static_cast<C&>(c), j, ctx);
                      },
                      [](const Component& c, Json& j, WriteContext& ctx) {
                        FieldTable<C>::Of().Write(static_cast<const C&>(c), j, ctx);
                      }});
  }

  static const ComponentType* Find(const std::string& name);
  static const ComponentType* Find(const std::type_index& type);
  static const ComponentType* Of(const Component& c) { return Find(std::type_index(typeid(c))); }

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
