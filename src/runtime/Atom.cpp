/*
 * Keeps one process-wide table from text to its single immortal string, which lets atoms compare
 * by pointer. Reader-writer locking lets lookups of existing names run side by side.
 */
#include "runtime/Atom.hpp"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace rt {

namespace {
struct AtomTable {
  std::shared_mutex mutex;
  std::unordered_map<std::string_view, const StringData*> names;
};
AtomTable& table() {
  static auto* t = new AtomTable;  // never destroyed: atoms outlive static teardown
  return *t;
}
}  // namespace

const StringData* Atom::intern(std::string_view text) {
  AtomTable& t = table();
  {
    std::shared_lock lock(t.mutex);
    auto it = t.names.find(text);
    if (it != t.names.end()) return it->second;
  }
  std::unique_lock lock(t.mutex);
  // Looked up again because another thread may have added the name between the two locks; a second
  // string would break pointer equality.
  auto it = t.names.find(text);
  if (it != t.names.end()) return it->second;
  StringData* d = StringData::alloc(text, true);
  d->interned = true;
  // The key views the new string's own bytes, since the caller's text may not last.
  t.names.emplace(std::string_view(d->bytes, d->size), d);
  return d;
}

Atom Atom::known(std::string_view text) {
  AtomTable& t = table();
  std::shared_lock lock(t.mutex);
  auto it = t.names.find(text);
  return it != t.names.end() ? fromData(it->second) : Atom();
}

String Atom::str() const noexcept {
  if (!d_) return String("");
  d_->retain();  // nothing for interned (immortal) data
  return String::fromData(const_cast<StringData*>(d_));
}

}  // namespace rt
