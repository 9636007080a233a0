#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A small multicast callback list for engine notifications (sceneLoaded, button clicks).
// Listeners added or removed while it fires take effect on the next Invoke.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id AddListener(Handler h) {
    Id id = ++nextId_;
    handlers_.emplace_back(id, std::move(h));
    return id;
  }
  void RemoveListener(Id id) {
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  void RemoveAllListeners() { handlers_.clear(); }
  std::size_t listenerCount() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    for (auto& [id, h] : snapshot) h(args...);
  }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id nextId_ = 0;
};

}  // namespace engine
