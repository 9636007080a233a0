#pragma once

// Dictionary reads that never fail: a missing key gives the value type's default (null for
// references and handles).
struct DictTool {
  template <class Dict, class Key>
  static typename Dict::mapped_type GetValue(const Dict& dict, const Key& key) {
    auto it = dict.find(key);
    return it == dict.end() ? typename Dict::mapped_type{} : it->second;
  }
};
