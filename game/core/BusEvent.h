#pragma once
#include <string>
#include <utility>

// The name of a bus event together with its payload types, so the compiler checks every use:
//
//   inline static const BusEvent<int> LevelInit{"LevelInit"};          // in StringMgr
//   Messenger::AddListener(StringMgr::LevelInit, this, &TouchesManager::OnLevelInit);
//   Messenger::Broadcast(StringMgr::LevelInit, levelIndex);
//
// A handler of another type or a payload that does not convert to the declared types (without
// narrowing) does not compile. It never turns into its name on its own; `name()` reaches the
// string-keyed bus on purpose (tools, the event log).
template <class... A>
class BusEvent {
  static_assert(sizeof...(A) <= 3, "a bus event carries at most three payload values");

 public:
  explicit BusEvent(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};
