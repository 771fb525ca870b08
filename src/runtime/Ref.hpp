#pragma once
// Strong, nullable reference to an Object (or a class derived from it).
// Member access through a null Ref throws the catchable value
// "Null Object Reference", as every reference in the game may be null.
// The count is changed through Object's own retain/release, so a class with
// members of the same names (Mutex::release) does not hide them.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "runtime/CastCache.hpp"
#include "runtime/Object.hpp"

namespace rt {

[[noreturn]] void throwNullReference();
[[noreturn]] void throwInvalidCast();

struct AdoptTag {};
inline constexpr AdoptTag adopt{};

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  explicit Ref(T* p) noexcept : p_(p) {
    if (p_) p_->Object::retain();
  }
  Ref(T* p, AdoptTag) noexcept : p_(p) {}
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_) p_->Object::retain();
  }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) {
    if (p_) p_->Object::retain();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() {
    if (p_) p_->Object::release();
  }

  Ref& operator=(const Ref& o) noexcept {
    if (o.p_) o.p_->Object::retain();
    T* old = p_;
    p_ = o.p_;
    if (old) old->Object::release();
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) old->Object::release();
    }
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const {
    if (!p_) throwNullReference();
    return p_;
  }
  T& operator*() const {
    if (!p_) throwNullReference();
    return *p_;
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool isNull() const noexcept { return p_ == nullptr; }

  void reset() noexcept {
    T* old = p_;
    p_ = nullptr;
    if (old) old->Object::release();
  }
  // Gives up ownership without releasing.
  T* detach() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

  template <class U>
  bool operator==(const Ref<U>& o) const noexcept {
    return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
  bool operator==(const T* o) const noexcept { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// Creates an object and adopts its birth reference.
template <class T, class... A>
Ref<T> make(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...), adopt);
}

// Two-phase construction for classes whose construction calls virtual
// operations that subclasses override: the object is built whole first, then
// its `construct` step runs with the arguments.
template <class T, class... A>
Ref<T> create(A&&... args) {
  Ref<T> r = make<T>();
  r->construct(std::forward<A>(args)...);
  return r;
}

// Checked downcast: null stays null, a wrong class throws "Invalid Cast".
// Both downcasts answer as dynamic_cast does, through the cast cache.
template <class T, class U>
Ref<T> cast(const Ref<U>& r) {
  if (!r) return nullptr;
  T* p = CastCache::cast<T>(r.get());
  if (!p) throwInvalidCast();
  return Ref<T>(p);
}

// Downcast that gives null for a wrong class.
template <class T, class U>
Ref<T> as(const Ref<U>& r) {
  return Ref<T>(CastCache::cast<T>(r.get()));
}

}  // namespace rt

template <class T>
struct std::hash<rt::Ref<T>> {
  size_t operator()(const rt::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
