#include "engine/io/ComponentRegistry.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentType, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameByType;
};

Registry& R() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
  Registry& r = R();
  r.nameByType.insert_or_assign(type.type, type.name);
  std::string name = type.name;
  r.byName.insert_or_assign(name, std::move(type));
}

void ComponentRegistry::CheckFieldName(const char* typeName, const std::string& field) {
  if (field == "type" || field == "enabled")
    throw std::logic_error(std::string(typeName) + ": the field name \"" + field +
                           "\" is reserved in scene files");
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  auto& m = R().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_index& type) {
  auto& r = R();
  auto it = r.nameByType.find(type);
  return it == r.nameByType.end() ? nullptr : Find(it->second);
}

}  // namespace engine
