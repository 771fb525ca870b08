#pragma once
// The argument values of one call, on the native stack for the usual few.
// Values are built in place as they are evaluated (no moves); the list is
// handed on as rt::Args.

#include <cstddef>
#include <new>

#include "runtime/Dynamic.hpp"

namespace ember {

class ArgList {
 public:
  explicit ArgList(size_t capacity) : cap_(capacity) {
    data_ = capacity <= kInline ? reinterpret_cast<rt::Dynamic*>(buf_)
                                : static_cast<rt::Dynamic*>(::operator new(capacity * sizeof(rt::Dynamic)));
  }
  ~ArgList() {
    for (size_t i = 0; i < n_; ++i) data_[i].~Dynamic();
    if (cap_ > kInline) ::operator delete(data_);
  }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  // Appends the value `make()` gives.
  template <class F>
  void emplace(F&& make) {
    new (data_ + n_) rt::Dynamic(make());
    ++n_;
  }
  void push(const rt::Dynamic& v) {
    emplace([&]() -> const rt::Dynamic& { return v; });
  }
  rt::Args span() const { return rt::Args(data_, n_); }

 private:
  static constexpr size_t kInline = 6;
  alignas(rt::Dynamic) unsigned char buf_[kInline * sizeof(rt::Dynamic)];
  rt::Dynamic* data_;
  size_t cap_;
  size_t n_ = 0;
};

}  // namespace ember
