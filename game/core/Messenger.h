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
#include "game/core/BusEvent.h"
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
  // Handlers whose target is gone, or whose target has the instance id `dropTarget` (0: none).
  virtual bool AnyDead(int dropTarget) const = 0;
  // A copy without those handlers (possibly empty).
  virtual ListBase* WithoutDead(int dropTarget) const = 0;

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
  bool AnyDead(int dropTarget) const override {
    for (const Handler& h : items)
      if (Drops(h, dropTarget)) return true;
    return false;
  }
  ListBase* WithoutDead(int dropTarget) const override {
    auto* copy = new List();
    try {
      copy->CopyLive(*this, npos, dropTarget);
    } catch (...) {
      delete copy;
      throw;
    }
    return copy;
  }
  // Appends the live handlers of `from`, leaving out the one at `skip` and those of `dropTarget`.
  void CopyLive(const List& from, std::size_t skip, int dropTarget = 0) {
    items.reserve(from.items.size() + 1);
    for (std::size_t i = 0; i < from.items.size(); ++i)
      if (i != skip && !Drops(from.items[i], dropTarget)) items.push_back(from.items[i]);
  }

  std::vector<Handler> items;

 private:
  static bool Drops(const Handler& h, int dropTarget) {
    return !h.isAlive() || (dropTarget != 0 && h.targetId() == dropTarget);
  }
};

struct Entry {
  const HandlerType* type = nullptr;
  ListRef list;
};

// A payload value fits a declared type when it converts implicitly and without narrowing, the way
// an element of a braced list would: a derived pointer to its base, a literal to its type.
// `target` and `method` make a handler for an event of A...
template <class T, class M, class... A>
concept HandlerOf = std::is_constructible_v<CallBackDelegate::Callback<A...>, T*, M>;

template <class From, class To>
concept PayloadFits = std::is_convertible_v<const From&, To> && requires(const From& v) {
  std::type_identity_t<To[]>{v};
};

}  // namespace bus_detail

// The game's process-wide message bus: handlers registered under an event name are called, in
// the order they were added, by every broadcast of that name. Game code uses the typed events of
// StringMgr, which the compiler checks against handlers and payloads:
//
//   Messenger::AddListener(StringMgr::LevelInit, this, &TouchesManager::OnLevelInit);     // OnEnable
//   Messenger::RemoveListener(StringMgr::LevelInit, this, &TouchesManager::OnLevelInit);  // OnDisable
//   Messenger::Broadcast(StringMgr::LockHead, simapleLock, this);  // a SimapleLock* goes as its base
//
// A handler's target owns its subscriptions: when the target is destroyed (a component: right
// after its OnDestroy) every handler of it leaves the table, and a name left empty loses its
// entry. So a component removes handlers by hand only where its behaviour needs it (on disable,
// on panel exit); the times it adds and removes them keep their exact meaning.
//
// Underneath is the string-keyed bus, with its rules kept exactly: each name carries one handler
// type, fixed by the handlers added since the name got its entry; adding or removing a handler of
// another type throws InvalidCastException; a broadcast's payload types are the decayed argument
// types, and a broadcast of another type than the handlers' is dropped without a word. Main
// thread only.
class Messenger {
 public:
  // --- typed events ---
  // Laid out by hand: clang-format cannot place requires-clauses yet.
  // clang-format off
  template <class... A>
  static void AddListener(const BusEvent<A...>& event,
                          const std::type_identity_t<CallBackDelegate::Callback<A...>>& handler) {
    AddListener<A...>(std::string_view(event.name()), handler);
  }
  template <class... A, class T, class M>
    requires bus_detail::HandlerOf<T, M, A...>
  static void AddListener(const BusEvent<A...>& event, T* target, M method) {
    AddListener<A...>(std::string_view(event.name()), CallBackDelegate::Callback<A...>(target, method));
  }
  template <class... A>
  static void RemoveListener(const BusEvent<A...>& event,
                             const std::type_identity_t<CallBackDelegate::Callback<A...>>& handler) {
    RemoveListener<A...>(std::string_view(event.name()), handler);
  }
  template <class... A, class T, class M>
    requires bus_detail::HandlerOf<T, M, A...>
  static void RemoveListener(const BusEvent<A...>& event, T* target, M method) {
    RemoveListener<A...>(std::string_view(event.name()), CallBackDelegate::Callback<A...>(target, method));
  }
  // Each value is passed as the event's type: a payload that does not fit is a compile error.
  template <class... A, class... P>
    requires(sizeof...(P) == sizeof...(A) && (bus_detail::PayloadFits<P, A> && ...))
  static void Broadcast(const BusEvent<A...>& event, const P&... args) {
    Dispatch<A...>(event.name(), args...);
  }
  // clang-format on
  template <class... A>
  static bool HasEntry(const BusEvent<A...>& event) {
    return HasEntry(std::string_view(event.name()));
  }
  template <class... A>
  static std::size_t ListenerCount(const BusEvent<A...>& event) {
    return ListenerCount(std::string_view(event.name()));
  }

  // --- the string-keyed bus ---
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
  // Gives `target` a releaser that removes its handlers under `eventType` when it is destroyed.
  static void OwnHandlers(std::string_view eventType, engine::Object& target);
  static void ReleaseHandlersOf(const std::string& eventType, int targetId) noexcept;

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
    if (engine::Object* target = handler.target()) OwnHandlers(eventType, *target);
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
  if (last == List::npos && !current.AnyDead(0)) return;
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
