#include "game/core/Messenger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace bus_detail {

std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

}  // namespace bus_detail

namespace {

// Transparent hashing lets a broadcast look its name up as a string_view without building a string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using EventTable = std::unordered_map<std::string, bus_detail::Entry, NameHash, std::equal_to<>>;

EventTable& Table() {
  // Never destroyed: components may still remove handlers while statics are torn down at exit.
  static EventTable* table = new EventTable();
  return *table;
}

// Every name that ever had a targeted handler, at a fixed address: an object's releaser for a
// name is keyed by that address, so adding and removing under one name again and again keeps a
// single releaser on the object. Grows with the names in use, never with the traffic.
const std::string* InternName(std::string_view name) {
  static auto* names = new std::unordered_set<std::string, NameHash, std::equal_to<>>();
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  return &*it;
}

// The domain of the bus's releasers on objects.
constexpr char kBusDomain = 0;

}  // namespace

bus_detail::Entry& Messenger::OnListenerAdding(std::string_view eventType) {
  EventTable& table = Table();
  auto it = table.find(eventType);
  if (it == table.end()) it = table.emplace(std::string(eventType), bus_detail::Entry{}).first;
  return it->second;
}

void Messenger::OnListenerRemoved(std::string_view eventType) {
  EventTable& table = Table();
  auto it = table.find(eventType);
  if (it != table.end() && (!it->second.list || it->second.list.get()->size() == 0)) table.erase(it);
}

void Messenger::OwnHandlers(std::string_view eventType, engine::Object& target) {
  const std::string* name = InternName(eventType);
  const int id = target.GetInstanceID();
  target.AddReleaser(&kBusDomain, reinterpret_cast<std::uintptr_t>(name),
                     [name, id] { ReleaseHandlersOf(*name, id); });
}

void Messenger::ReleaseHandlersOf(const std::string& eventType, int targetId) noexcept {
  // Publishes a new list like any removal, so a broadcast that is running keeps its snapshot.
  try {
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it == table.end() || !it->second.list || !it->second.list.get()->AnyDead(targetId)) return;
    bus_detail::ListRef kept(it->second.list.get()->WithoutDead(targetId));
    if (kept.get()->size() == 0)
      table.erase(it);
    else
      it->second.list = std::move(kept);
  } catch (...) {
    // Out of memory: the handlers stay in the list, where they are skipped once the target is gone.
  }
}

bus_detail::Entry* Messenger::Find(std::string_view eventType) {
  EventTable& table = Table();
  auto it = table.find(eventType);
  return it == table.end() ? nullptr : &it->second;
}

void Messenger::CheckType(std::string_view eventType, const bus_detail::Entry& entry,
                          const bus_detail::HandlerType& handlerType) {
  if (entry.list && entry.type != &handlerType)
    throw InvalidCastException(std::string(eventType), entry.type->name(), handlerType.name());
}

bus_detail::ListRef Messenger::Snapshot(std::string_view eventType,
                                        const bus_detail::HandlerType& handlerType) {
  EventTable& table = Table();
  if (table.empty()) return {};
  auto it = table.find(eventType);
  if (it == table.end() || it->second.type != &handlerType) return {};
  return it->second.list;
}

void Messenger::DropDeadHandlers(std::string_view eventType) noexcept {
  // Runs after the broadcast (also while its exception unwinds) on the list that stands now,
  // which handlers may have replaced meanwhile.
  try {
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it == table.end() || !it->second.list || !it->second.list.get()->AnyDead(0)) return;
    bus_detail::ListRef live(it->second.list.get()->WithoutDead(0));
    if (live.get()->size() == 0)
      table.erase(it);
    else
      it->second.list = std::move(live);
  } catch (...) {
    // Out of memory: the dead handlers stay in the list, where they are skipped.
  }
}

void Messenger::LogBroadcast(std::string_view eventType, engine::EventLog::Fields args) {
  engine::EventLog::Fields fields;
  fields["name"] = eventType;
  fields["args"] = std::move(args);
  engine::EventLog::Write("bus", fields);
}

void Messenger::ClearAllDelegate() { Table().clear(); }

bool Messenger::HasEntry(std::string_view eventType) { return Find(eventType) != nullptr; }

std::size_t Messenger::ListenerCount(std::string_view eventType) {
  const bus_detail::Entry* entry = Find(eventType);
  return entry && entry->list ? entry->list.get()->size() : 0;
}

std::size_t Messenger::EntryCount() { return Table().size(); }
