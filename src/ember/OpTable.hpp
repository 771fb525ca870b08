#pragma once
// The binary operator table of an interpreter (`Interp.binops`): a
// string-keyed map from operator text to operator function, as any other
// string map to scripts and game code. It counts its changes, so the
// interpreter can tell that the table still holds exactly what `initOps`
// put there and run the operators directly instead of looking each one up:
// the interpreter that made it keeps the table's address in a slot of its
// own while the table is unchanged, and the table's first change writes
// into that slot (see Interp::builtinOpsFast).

#include <cstdint>

#include "runtime/StringMap.hpp"

namespace ember {

class OpTable : public rt::StringMap<rt::Dynamic> {
 public:
  // Raised by every change made through the map face or the typed setters.
  uint64_t version() const noexcept { return version_; }

  // The slot the next change marks (null: none): that change stores the
  // slot's own address in it, which is no table's address.
  void watch(const void** slot) noexcept { watcher_ = slot; }

  void set(const rt::String& key, rt::Dynamic v) {
    changed();
    StringMap::set(key, std::move(v));
  }
  bool remove(const rt::String& key) {
    changed();
    return StringMap::remove(key);
  }
  void clear() {
    changed();
    StringMap::clear();
  }
  void setDyn(const rt::Dynamic& key, const rt::Dynamic& v) override {
    changed();
    StringMap::setDyn(key, v);
  }
  bool removeDyn(const rt::Dynamic& key) override {
    changed();
    return StringMap::removeDyn(key);
  }
  void clearDyn() override { clear(); }

 private:
  void changed() noexcept {
    ++version_;
    if (watcher_) {
      *watcher_ = watcher_;
      watcher_ = nullptr;
    }
  }
  uint64_t version_ = 0;
  const void** watcher_ = nullptr;
};

}  // namespace ember
