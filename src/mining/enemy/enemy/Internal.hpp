#pragma once
// Helpers the enemy's and the enemy definition's sources share.

#include <unordered_map>

#include "runtime/String.hpp"

namespace mining::enemy::enemy_detail {

// The attribute name as a string, made once per name: the definition's flags
// are read on every move and block test, so the names are not rebuilt each
// time. Callers pass string literals (main thread).
inline const rt::String& attrName(const char* name) {
  static std::unordered_map<const char*, rt::String> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name, rt::String(name)).first;
  return it->second;
}

}  // namespace mining::enemy::enemy_detail
