#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
// Owner-side releasers of every signal share this domain; each signal's key is its serial number,
// never reused, so a releaser can never reach a later signal that took a dead one's address.
inline constexpr char kSignalDomain = 0;
inline std::uint64_t NextSignalSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}
}  // namespace detail

// A small multicast callback list for engine notifications (sceneLoaded, button clicks).
// Listeners added or removed while it fires take effect on the next Invoke.
//
// A listener bound to an owner belongs to it: it is never called once the owner is destroyed, and
// the owner's destruction removes it (the signal may die first; the owner then has nothing to do):
//
//   replayButton->onClick.AddListener(this, &GamePlayPanel::OnReplay);
//   toggle->onValueChanged.AddListener(this, [this](bool on) { SetMusic(on); });
//   auto id = SceneManager::sceneLoaded().AddListener([](Scene*, LoadSceneMode) {});  // unbound
//
// An owner-bound listener runs inside an OwnerScope of its owner, so tweens it starts die with it.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Signal() = default;
  // Connections belong to one signal; a copy would leave owners releasing the wrong one.
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Id AddListener(Handler h) { return Add(std::move(h), nullptr); }
  Id AddListener(Object* owner, Handler h) { return Add(std::move(h), owner); }
  template <class C, std::derived_from<C> T>
  Id AddListener(T* owner, void (C::*method)(Args...)) {
    return AddMethod(owner, method);
  }
  template <class C, std::derived_from<C> T>
  Id AddListener(T* owner, void (C::*method)(Args...) const) {
    return AddMethod(owner, method);
  }

  void RemoveListener(Id id) {
    if (state_) std::erase_if(state_->connections, [id](const Connection& c) { return c.id == id; });
  }
  // Every listener bound to `owner`.
  void RemoveListeners(const Object* owner) {
    if (state_ && owner) RemoveOwned(*state_, owner->GetInstanceID());
  }
  void RemoveAllListeners() {
    if (state_) state_->connections.clear();
  }
  std::size_t listenerCount() const { return state_ ? state_->connections.size() : 0; }

  void Invoke(Args... args) const {
    if (!state_) return;
    auto snapshot = state_->connections;
    for (auto& c : snapshot) {
      if (c.ownerId == 0) {
        c.handler(args...);
        continue;
      }
      // The owner may have gone during this very Invoke (destroyed by an earlier listener).
      if (!c.owner) continue;
      OwnerScope scope(c.owner);
      c.handler(args...);
    }
  }

 private:
  struct Connection {
    Id id;
    Handler handler;
    Ref<Object> owner;
    int ownerId;  // 0: unbound
  };
  struct State {
    std::vector<Connection> connections;
    Id nextId = 0;
    std::uint64_t serial = detail::NextSignalSerial();
  };

  static void RemoveOwned(State& s, int ownerId) {
    std::erase_if(s.connections, [ownerId](const Connection& c) { return c.ownerId == ownerId; });
  }

  template <class T, class M>
  Id AddMethod(T* owner, M method) {
    static_assert(std::is_base_of_v<Object, T>, "a listener's owner is an engine object");
    if (!owner || !method) return 0;
    return Add([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); }, owner);
  }

  Id Add(Handler h, Object* owner) {
    if (!h) return 0;
    if (!state_) state_ = std::make_shared<State>();
    State& s = *state_;
    const int ownerId = owner ? owner->GetInstanceID() : 0;
    if (owner) {
      owner->AddReleaser(&detail::kSignalDomain, s.serial, [weak = std::weak_ptr<State>(state_), ownerId] {
        if (auto alive = weak.lock()) RemoveOwned(*alive, ownerId);
      });
    }
    const Id id = ++s.nextId;
    s.connections.push_back({id, std::move(h), Ref<Object>(owner), ownerId});
    return id;
  }

  std::shared_ptr<State> state_;
};

}  // namespace engine
