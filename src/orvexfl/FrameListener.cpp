#include "orvexfl/FrameListener.hpp"

#include <cstddef>
#include <typeinfo>
#include <utility>

#include "runtime/Reflect.hpp"

namespace orvexfl {

namespace {

// The distance from a class's Object part to its EnterFrameHandler face, per
// most-derived class, so that the cross casts of registrations and removals
// (many per area switch) do not walk the class hierarchy each time. A class
// has one layout, so the distance found by the first cast holds for all its
// objects.
struct Faces {
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // handler address minus object address
    bool both = false;          // false: the class is not both
  };
  static constexpr size_t kSize = 16;
  Entry entries[kSize];
  size_t next = 0;

  const Entry* find(const std::type_info& t) const {
    for (const Entry& e : entries)
      if (e.type == &t) return &e;
    return nullptr;
  }
  void add(const std::type_info& t, const rt::Object* o, const EnterFrameHandler* h) {
    Entry& e = entries[next++ % kSize];
    e.type = &t;
    e.both = o && h;
    e.offset = e.both ? reinterpret_cast<const char*>(h) - reinterpret_cast<const char*>(o) : 0;
  }
};

Faces& faces() {
  thread_local Faces f;
  return f;
}

EnterFrameHandler* handlerOf(rt::Object* o) {
  if (!o) return nullptr;
  const std::type_info& t = typeid(*o);
  if (const Faces::Entry* e = faces().find(t))
    return e->both ? reinterpret_cast<EnterFrameHandler*>(reinterpret_cast<char*>(o) + e->offset) : nullptr;
  EnterFrameHandler* h = dynamic_cast<EnterFrameHandler*>(o);
  faces().add(t, o, h);
  return h;
}

rt::Object* objectOf(EnterFrameHandler* h) {
  if (!h) return nullptr;
  const std::type_info& t = typeid(*h);
  if (const Faces::Entry* e = faces().find(t))
    return e->both ? reinterpret_cast<rt::Object*>(reinterpret_cast<char*>(h) - e->offset) : nullptr;
  rt::Object* o = dynamic_cast<rt::Object*>(h);
  faces().add(t, o, h);
  return o;
}

}  // namespace

FrameListener::FrameListener(rt::Ref<rt::Object> o) : object(std::move(o)), handler(handlerOf(object.get())) {}

FrameListener::FrameListener(EnterFrameHandler* h) : object(objectOf(h)), handler(h) {
  if (!object) handler = nullptr;
}

void FrameListener::call(double delta) const {
  if (handler) {
    handler->enter_frame(delta);
    return;
  }
  if (!object) rt::throwNullReference();
  static const rt::Atom name("enter_frame");
  rt::Dynamic arg(delta);
  rt::Reflect::callField(rt::Dynamic(object.get()), name, rt::Args(&arg, 1));
}

}  // namespace orvexfl
