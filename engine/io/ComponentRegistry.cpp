/*
 * Keeps the process-wide table of component types as two maps, one from scene name to the full
 * entry and one from C++ type to that name. Add fills both together and keeps them one-to-one; a
 * lookup by type goes through the name map to reach the entry.
 */
#include "engine/io/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentType, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameByType;
};

// Built on first use, because registrations run during static initialisation in no fixed order
// across .cpp files. Never deleted, so it also outlives every static destructor.
Registry& R() {
  static Registry* r = new Registry();
  return *r;
}

// __cxa_demangle returns a malloc'd buffer, hence the free; on failure the raw type name is used.
std::string CppName(const std::type_index& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return out;
}

}  // namespace

// Both clash checks come before either insert, so a throw leaves the maps unchanged.
void ComponentRegistry::Add(ComponentType type) {
  Registry& r = R();
  if (auto it = r.byName.find(type.name); it != r.byName.end() && it->second.type != type.type)
    throw std::logic_error("the component name \"" + type.name + "\" is taken by both " +
                           CppName(it->second.type) + " and " + CppName(type.type));
  if (auto it = r.nameByType.find(type.type); it != r.nameByType.end() && it->second != type.name)
    throw std::logic_error(CppName(type.type) + " is registered as both \"" + it->second + "\" and \"" +
                           type.name + "\"");
  r.nameByType.insert_or_assign(type.type, type.name);
  // Copied first, since `type` is moved from in the next call.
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

std::string ComponentRegistry::NameOf(const std::type_index& type) {
  auto& r = R();
  if (auto it = r.nameByType.find(type); it != r.nameByType.end()) return it->second;
  return CppName(type);
}

// A placeholder answers with the name it stands in for; otherwise typeid gives the dynamic type,
// not Component.
std::string ComponentRegistry::NameOf(const Component& c) {
  if (auto* missing = dynamic_cast<const MissingComponent*>(&c)) return missing->typeName;
  return NameOf(std::type_index(typeid(c)));
}

}  // namespace engine
