/*
 * Gives scripted components their coroutine calls by passing them to Scheduler with this component
 * as the owner. It adds a table of named factories: RegisterCoroutine fills it, and starting by
 * name looks the factory up and calls it.
 */
#include "engine/jobs/MonoBehaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/jobs/Scheduler.h"

namespace engine {

// The destructor covers every way a component goes, including a disabled one whose object is
// destroyed (no deactivation hook reaches it then).
MonoBehaviour::~MonoBehaviour() { Scheduler::StopAllCoroutines(this); }

CoroutineHandle MonoBehaviour::StartCoroutine(Coroutine routine) {
  return Scheduler::StartCoroutine(this, std::move(routine));
}

CoroutineHandle MonoBehaviour::StartCoroutine(std::string_view name) {
  for (auto& [n, factory] : routines_) {
    if (n != name) continue;
    // The factory makes a new routine at each call, so several routines of one name can run at
    // once. The name goes along so that StopCoroutine(name) can find them.
    return Scheduler::StartCoroutine(this, factory(), std::string(name));
  }
  // Written this->name() because the parameter hides the member function.
  std::string where = gameObject() ? gameObject()->path() : this->name();
  Debug::LogError("Coroutine '" + std::string(name) + "' couldn't be started: no such routine on '" + where +
                  "'");
  return {};
}

void MonoBehaviour::StopCoroutine(CoroutineHandle handle) { Scheduler::StopCoroutine(handle); }

void MonoBehaviour::StopCoroutine(std::string_view name) { Scheduler::StopCoroutines(this, name); }

void MonoBehaviour::StopAllCoroutines() { Scheduler::StopAllCoroutines(this); }

bool MonoBehaviour::HasCoroutine(std::string_view name) const {
  for (auto& entry : routines_)
    if (entry.first == name) return true;
  return false;
}

void MonoBehaviour::RegisterCoroutine(std::string name, std::function<Coroutine()> factory) {
  if (!factory) {
    Debug::LogError("Coroutine '" + name + "' registered without a routine; ignored");
    return;
  }
  // Replacing the factory affects later starts; routines already started from the old one keep
  // running.
  for (auto& entry : routines_) {
    if (entry.first == name) {
      entry.second = std::move(factory);
      return;
    }
  }
  routines_.emplace_back(std::move(name), std::move(factory));
}

void MonoBehaviour::OnObjectDeactivated() { StopAllCoroutines(); }

}  // namespace engine
