#pragma once
#include <mutex>
#include <string>
#include <typeindex>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

// "(singleton) " followed by the registered type name of the component.
std::string SingletonObjectName(const std::type_index& type);

// A scene service reached without a reference. Instance() returns the live instance, else the
// first active T of the loaded scenes, else a T on a new object kept across scene loads. A T found
// in a scene lives as long as its scene or its owner keeps it; this getter does not keep it.
template <class T>
class Singleton : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);

  static T* Instance() {
    std::lock_guard<std::mutex> guard(lock_);
    if (T* live = instance_.get(); live && !live->destroyRequested()) return live;
    T* found = engine::FindObjectOfType<T>();
    if (!found) {
      auto* go = engine::GameObject::Create(SingletonObjectName(std::type_index(typeid(T))));
      found = go->template AddComponent<T>();
      engine::Object::DontDestroyOnLoad(go);
    }
    instance_ = found;
    return found;
  }

  // Nothing in the game asks it; kept for services that must not be recreated while shutting down.
  static bool IsDestroy() { return applicationIsQuitting_; }

 protected:
  // Derived classes that override it call it.
  void OnDestroy() override {
    if (instance_.get() == static_cast<T*>(this)) applicationIsQuitting_ = true;
  }

 private:
  inline static engine::Ref<T> instance_;
  inline static std::mutex lock_;
  inline static bool applicationIsQuitting_ = false;
};
