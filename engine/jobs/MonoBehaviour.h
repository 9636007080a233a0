#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/jobs/Coroutine.h"

namespace engine {

// Base of the game's scripted components: a Behaviour that runs coroutines.
// Its coroutines stop when it is destroyed or its object is deactivated, not when only the
// component is disabled.
class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  // Runs the routine up to its first wait now. Refused (logged, empty handle) on an inactive object.
  CoroutineHandle StartCoroutine(Coroutine routine);
  // Starts a routine registered under `name`; an unknown name is logged and gives an empty handle.
  CoroutineHandle StartCoroutine(std::string_view name);
  void StopCoroutine(CoroutineHandle handle);
  // Stops the routines that were started by this name.
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  bool HasCoroutine(std::string_view name) const;

 protected:
  // Names a routine for StartCoroutine(name), typically from the constructor or Awake:
  //   RegisterCoroutine("Blink", &Lamp::Blink);
  // Registering a name again replaces the earlier routine. A factory that is itself a coroutine
  // lambda must not capture: its captures would die with the factory, not with the routine.
  template <class T>
  void RegisterCoroutine(std::string name, Coroutine (T::*routine)()) {
    static_assert(std::is_base_of_v<MonoBehaviour, T>);
    RegisterCoroutine(std::move(name), [this, routine] { return (static_cast<T*>(this)->*routine)(); });
  }
  void RegisterCoroutine(std::string name, std::function<Coroutine()> factory);

  // Final so a game component cannot switch the stop off; it reacts in OnDisable/OnDestroy.
  void OnObjectDeactivated() final;

 private:
  std::vector<std::pair<std::string, std::function<Coroutine()>>> routines_;
};

}  // namespace engine
