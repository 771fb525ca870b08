#pragma once
// The binary operator table of an interpreter (`Interp.binops`): a
// string-keyed map from operator text to operator function, as any other
// string map to scripts and game code. It counts its changes, so the
// interpreter can tell that the table still holds exactly what `initOps`
// put there and run the operators directly instead of looking each one up.

#include <cstdint>

#include "runtime/StringMap.hpp"

namespace ember {

class OpTable : public rt::StringMap<rt::Dynamic> {
 public:
  // Raised by every change made through the map face or the typed setters.
  uint64_t version() const noexcept { return version_; }

  void set(const rt::String& key, rt::Dynamic v) {
    ++version_;
    StringMap::set(key, std::move(v));
  }
  bool remove(const rt::String& key) {
    ++version_;
    return StringMap::remove(key);
  }
  void clear() {
    ++version_;
    StringMap::clear();
  }
  void setDyn(const rt::Dynamic& key, const rt::Dynamic& v) override {
    ++version_;
    StringMap::setDyn(key, v);
  }
  bool removeDyn(const rt::Dynamic& key) override {
    ++version_;
    return StringMap::removeDyn(key);
  }
  void clearDyn() override { clear(); }

 private:
  uint64_t version_ = 0;
};

}  // namespace ember
