#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/io/EventLog.h"
#include "engine/io/LogValue.h"
#include "game/core/Callback.h"
#include "game/core/InvalidCastException.h"

namespace bus_detail {

// Identity of one handler type, e.g. Callback<int>: the address of its tag, so checking a
// broadcast's payload type against a list is one pointer compare.
struct HandlerType {
  std::string (*name)();
};
std::string Demangle(const char* mangled);
template <class... A>
std::string HandlerTypeName() {
  return Demangle(typeid(CallBackDelegate::Callback<A...>).name());
}
template <class... A>
inline constexpr HandlerType kHandlerType{&HandlerTypeName<A...>};

// One event's handlers. A list is never changed once published: a broadcast keeps the list it
// started with alive while it runs, and adding or removing publishes a new list.
class ListBase {
 public:
  virtual ~ListBase() = default;
  virtual std::size_t size() const = 0;
  virtual bool AnyDead() const = 0;
  // A copy without the handlers whose target is gone (possibly empty).
  virtual ListBase* WithoutDead() const = 0;

 private:
  friend class ListRef;
  // Not atomic: the bus lives on the main thread.
  mutable std::uint32_t refs_ = 0;
};

class ListRef {
 public:
  ListRef() = default;
  explicit ListRef(const ListBase* list) : p_(list) {
    if (p_) ++p_->refs_;
  }
  ListRef(const ListRef& o) : p_(o.p_) {
    if (p_) ++p_->refs_;
  }
  ListRef(ListRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ListRef& operator=(ListRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ListRef() {
    if (p_ && --p_->refs_ == 0) delete p_;
  }
  const ListBase* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  const ListBase* p_ = nullptr;
};

template <class... A>
class List final : public ListBase {
 public:
  using Handler = CallBackDelegate::Callback<A...>;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t size() const override { return items.size(); }
  bool AnyDead() const override {
    for (const Handler& h : items)
      if (!h.isAlive()) return true;
    return false;
  }
  ListBase* WithoutDead() const override {
    auto* copy = new List();
    try {
      copy->CopyLive(*this, npos);
    } catch (...) {
      delete copy;
      throw;
    }
    return copy;
  }
  // Appends the live handlers of `from`, leaving out the one at `skip`.
  void CopyLive(const List& from, std::size_t skip) {
    items.reserve(from.items.size() + 1);
    for (std::size_t i = 0; i < from.items.size(); ++i)
      if (i != skip && from.items[i].isAlive()) items.push_back(from.items[i]);
  }

  std::vector<Handler> items;
};

struct Entry {
  const HandlerType* type = nullptr;
  ListRef list;
};

}  // namespace bus_detail

// The game's process-wide message bus: handlers registered under an event name (StringMgr) are
// called, in the order they were added, by every broadcast of that name. Each name carries one
// handler type, fixed by the handlers added since the name got its entry:
//
//   Messenger::AddListener(StringMgr::LevelInit, Callback<int>(this, &TouchesManager::OnLevelInit));
//   Messenger::Broadcast(StringMgr::LevelInit, levelIndex);
//   Messenger::Broadcast<LockObjectBase*, TouchMove*>(StringMgr::LockHead, target, this);
//
// A broadcast's payload types are the decayed argument types; name them explicitly when an
// argument's static type differs from the listeners' (a derived pointer, a literal), because a
// broadcast of another type is dropped without a word. Main thread only.
class Messenger {
 public:
  // Appends `handler` to the event's list. Throws InvalidCastException, changing nothing, when
  // the event's handlers are of another type.
  template <class... A>
  static void AddListener(std::string_view eventType, const CallBackDelegate::Callback<A...>& handler);

  // Removes the last handler equal to `handler` (same target, same method); none is no error.
  // Throws InvalidCastException, changing nothing, when the event's handlers are of another type.
  template <class... A>
  static void RemoveListener(std::string_view eventType, const CallBackDelegate::Callback<A...>& handler);

  // Calls the handlers that stood under the name when the broadcast began. A handler that throws
  // ends the broadcast and the exception reaches the caller. `eventType` must stay valid until
  // the call returns.
  template <class... P>
  static void Broadcast(std::string_view eventType, const P&... args);

  static void ClearAllDelegate();

  // Read-only views of the table, for tests and tools.
  static bool HasEntry(std::string_view eventType);
  static std::size_t ListenerCount(std::string_view eventType);
  static std::size_t EntryCount();

 private:
  struct DeadHandlerSweep {
    std::string_view eventType;
    bool needed = false;
    ~DeadHandlerSweep() {
      if (needed) DropDeadHandlers(eventType);
    }
  };

  // Bookkeeping around adding and removing: the entry is created before a handler goes in and
  // removed once its last handler is gone.
  static bus_detail::Entry& OnListenerAdding(std::string_view eventType);
  static void OnListenerRemoved(std::string_view eventType);

  static bus_detail::Entry* Find(std::string_view eventType);
  static void CheckType(std::string_view eventType, const bus_detail::Entry& entry,
                        const bus_detail::HandlerType& handlerType);
  static bus_detail::ListRef Snapshot(std::string_view eventType, const bus_detail::HandlerType& handlerType);
  static void DropDeadHandlers(std::string_view eventType) noexcept;
  static void LogBroadcast(std::string_view eventType, engine::EventLog::Fields args);

  template <class... A>
  static void Dispatch(std::string_view eventType, CallBackDelegate::detail::Pass<A>... args);
};

template <class... A>
void Messenger::AddListener(std::string_view eventType, const CallBackDelegate::Callback<A...>& handler) {
  using List = bus_detail::List<A...>;
  const bus_detail::HandlerType& type = bus_detail::kHandlerType<A...>;
  bus_detail::Entry& entry = OnListenerAdding(eventType);
  try {
    CheckType(eventType, entry, type);
    auto* list = new List();
    bus_detail::ListRef fresh(list);
    if (entry.list) list->CopyLive(static_cast<const List&>(*entry.list.get()), List::npos);
    list->items.push_back(handler);
    entry.type = &type;
    entry.list = std::move(fresh);
  } catch (...) {
    OnListenerRemoved(eventType);  // drops the entry only if this call created it
    throw;
  }
}

template <class... A>
void Messenger::RemoveListener(std::string_view eventType, const CallBackDelegate::Callback<A...>& handler) {
  using List = bus_detail::List<A...>;
  bus_detail::Entry* entry = Find(eventType);
  if (!entry) return;
  CheckType(eventType, *entry, bus_detail::kHandlerType<A...>);
  const List& current = static_cast<const List&>(*entry->list.get());
  std::size_t last = List::npos;
  for (std::size_t i = current.items.size(); i-- > 0;) {
    if (current.items[i] == handler) {
      last = i;
      break;
    }
  }
  if (last == List::npos && !current.AnyDead()) return;
  auto* list = new List();
  bus_detail::ListRef fresh(list);
  list->CopyLive(current, last);
  entry->list = list->items.empty() ? bus_detail::ListRef() : std::move(fresh);
  OnListenerRemoved(eventType);
}

template <class... P>
void Messenger::Broadcast(std::string_view eventType, const P&... args) {
  static_assert(sizeof...(P) <= 3, "a broadcast carries at most three payload values");
  Dispatch<std::decay_t<P>...>(eventType, args...);
}

template <class... A>
void Messenger::Dispatch(std::string_view eventType, CallBackDelegate::detail::Pass<A>... args) {
  if (engine::EventLog::enabled()) {
    engine::EventLog::Fields values = engine::EventLog::Fields::array();
    (values.push_back(engine::ToLogValue(args)), ...);
    LogBroadcast(eventType, std::move(values));
  }
  bus_detail::ListRef snapshot = Snapshot(eventType, bus_detail::kHandlerType<A...>);
  if (!snapshot) return;
  DeadHandlerSweep sweep{eventType};
  for (const auto& handler : static_cast<const bus_detail::List<A...>&>(*snapshot.get()).items)
    if (!handler.Invoke(args...)) sweep.needed = true;
}
