/*
 * Names the object Singleton creates when it finds no instance.
 */
#include "Singleton.h"

#include "engine/io/ComponentRegistry.h"

std::string SingletonObjectName(const std::type_index& type) {
  return "(singleton) " + engine::ComponentRegistry::NameOf(type);
}
