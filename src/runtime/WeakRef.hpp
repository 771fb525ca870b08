#pragma once
// Weak reference for back-pointers (child to parent, object to area, item to
// holder). It never keeps its object alive; lock() gives a strong reference
// while the object lives, null afterwards.

#include "runtime/Ref.hpp"

namespace rt {

template <class T>
class WeakRef {
 public:
  WeakRef() noexcept = default;
  WeakRef(std::nullptr_t) noexcept {}
  WeakRef(T* p) { assign(p); }
  WeakRef(const Ref<T>& r) { assign(r.get()); }
  WeakRef(const WeakRef& o) noexcept : block_(o.block_), raw_(o.raw_) {
    if (block_) block_->addRef();
  }
  WeakRef(WeakRef&& o) noexcept : block_(o.block_), raw_(o.raw_) {
    o.block_ = nullptr;
    o.raw_ = nullptr;
  }
  ~WeakRef() {
    if (block_) block_->releaseRef();
  }
  WeakRef& operator=(const WeakRef& o) noexcept {
    if (o.block_) o.block_->addRef();
    if (block_) block_->releaseRef();
    block_ = o.block_;
    raw_ = o.raw_;
    return *this;
  }
  WeakRef& operator=(WeakRef&& o) noexcept {
    if (this != &o) {
      if (block_) block_->releaseRef();
      block_ = o.block_;
      raw_ = o.raw_;
      o.block_ = nullptr;
      o.raw_ = nullptr;
    }
    return *this;
  }
  WeakRef& operator=(const Ref<T>& r) {
    WeakRef tmp(r);
    return *this = std::move(tmp);
  }
  WeakRef& operator=(T* p) {
    WeakRef tmp(p);
    return *this = std::move(tmp);
  }
  WeakRef& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  Ref<T> lock() const noexcept {
    if (!block_) return nullptr;
    if (!block_->lockRaw()) return nullptr;
    return Ref<T>(raw_, adopt);
  }
  bool expired() const noexcept { return !block_ || block_->expired(); }
  void reset() noexcept {
    if (block_) block_->releaseRef();
    block_ = nullptr;
    raw_ = nullptr;
  }
  // The pointer without locking, for identity comparisons only.
  const T* unsafeGet() const noexcept { return raw_; }

 private:
  void assign(T* p) {
    if (!p) return;
    block_ = p->weakBlock();
    block_->addRef();
    raw_ = p;
  }
  WeakBlock* block_ = nullptr;
  T* raw_ = nullptr;
};

}  // namespace rt
