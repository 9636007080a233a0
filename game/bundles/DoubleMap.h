#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace doublemap_detail {
template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
bool IsNone(const T& v) {
  if constexpr (IsNullable<T>::value)
    return v == nullptr;
  else
    return false;
}
}  // namespace doublemap_detail

// A two-way dictionary: keys and values are each unique, and either finds the other. "None" is a
// null pointer for pointer types (values of other types are never none); lookups that find
// nothing give a default value (null for pointers).
template <class K, class V>
class DoubleMap {
 public:
  DoubleMap() = default;
  explicit DoubleMap(std::size_t capacity) {
    kv.reserve(capacity);
    vk.reserve(capacity);
  }

  // Ignored when either is none, or the key or the value is present already.
  void Add(const K& key, const V& value) {
    if (doublemap_detail::IsNone(key) || doublemap_detail::IsNone(value)) return;
    if (kv.count(key) || vk.count(value)) return;
    kv.emplace(key, value);
    vk.emplace(value, key);
  }
  V GetValueByKey(const K& key) const {
    auto it = doublemap_detail::IsNone(key) ? kv.end() : kv.find(key);
    return it == kv.end() ? V{} : it->second;
  }
  K GetKeyByValue(const V& value) const {
    auto it = doublemap_detail::IsNone(value) ? vk.end() : vk.find(value);
    return it == vk.end() ? K{} : it->second;
  }
  void RemoveByKey(const K& key) {
    auto it = kv.find(key);
    if (it == kv.end()) return;
    vk.erase(it->second);
    kv.erase(it);
  }
  void RemoveByValue(const V& value) {
    auto it = vk.find(value);
    if (it == vk.end()) return;
    kv.erase(it->second);
    vk.erase(it);
  }
  bool ContainsKey(const K& key) const { return !doublemap_detail::IsNone(key) && kv.count(key) > 0; }
  bool ContainsValue(const V& value) const { return !doublemap_detail::IsNone(value) && vk.count(value) > 0; }
  // Both present, not necessarily as a pair.
  bool Contains(const K& key, const V& value) const { return ContainsKey(key) && ContainsValue(value); }
  void Clear() {
    kv.clear();
    vk.clear();
  }
  void ForEach(const std::function<void(const K&, const V&)>& action) const {
    if (!action) return;
    // A copy, so the action may change the map.
    for (auto& [k, v] : std::vector<std::pair<K, V>>(kv.begin(), kv.end())) action(k, v);
  }
  std::vector<K> Keys() const {
    std::vector<K> out;
    for (auto& [k, v] : kv) out.push_back(k);
    return out;
  }
  std::vector<V> Values() const {
    std::vector<V> out;
    for (auto& [k, v] : kv) out.push_back(v);
    return out;
  }
  std::size_t Count() const { return kv.size(); }

 private:
  std::unordered_map<K, V> kv;
  std::unordered_map<V, K> vk;
};
