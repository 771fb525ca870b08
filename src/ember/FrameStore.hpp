#pragma once
// The storage of one frame's slots and their "declared" flags: on the
// native stack for the usual handful, on the heap beyond that. Slots start
// null and undeclared; destroying the store releases what they hold.

#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/Dynamic.hpp"

namespace ember {

class FrameStore {
 public:
  explicit FrameStore(int32_t n) : n_(n) {
    if (n <= kInline) {
      slots_ = reinterpret_cast<rt::Dynamic*>(buf_);
      active_ = flags_;
      std::memset(flags_, 0, kInline);  // a fixed size: one store, no call
    } else {
      slots_ = static_cast<rt::Dynamic*>(::operator new(static_cast<size_t>(n) * sizeof(rt::Dynamic)));
      active_ = new uint8_t[static_cast<size_t>(n)];
      std::memset(active_, 0, static_cast<size_t>(n));
    }
    for (int32_t i = 0; i < n; ++i) new (slots_ + i) rt::Dynamic();
  }
  ~FrameStore() {
    for (int32_t i = 0; i < n_; ++i) slots_[i].~Dynamic();
    if (n_ > kInline) {
      ::operator delete(slots_);
      delete[] active_;
    }
  }
  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  rt::Dynamic* slots() const noexcept { return slots_; }
  uint8_t* active() const noexcept { return active_; }

 private:
  static constexpr int32_t kInline = 16;
  alignas(rt::Dynamic) unsigned char buf_[kInline * sizeof(rt::Dynamic)];
  uint8_t flags_[kInline];
  rt::Dynamic* slots_;
  uint8_t* active_;
  int32_t n_;
};

}  // namespace ember
