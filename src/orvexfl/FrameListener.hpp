#pragma once
// One registration in the frame hub's listener list: the listener object,
// which the list holds, and its EnterFrameHandler face, found once when the
// entry is made so that the per-frame walk calls it directly. An object that
// does not implement the interface in C++ (a script object, or a class that
// only reflects `enter_frame`) is called by name instead.
//
// Entries compare by the object's identity, so the hub's removal finds the
// first registration of an object however it was added. To scripts the list
// reads as an array of the listener objects; a listener array written by
// name is converted back entry by entry.

#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/Convert.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {

struct FrameListener {
  rt::Ref<rt::Object> object;
  EnterFrameHandler* handler = nullptr;  // null: `enter_frame` is called by name

  FrameListener() = default;
  // The handler face of an object (null when it has none).
  explicit FrameListener(rt::Ref<rt::Object> o);
  // The object of a handler (null when the handler is not an Object).
  explicit FrameListener(EnterFrameHandler* h);

  bool isNull() const noexcept { return !object; }
  bool operator==(const FrameListener& o) const noexcept { return object.get() == o.object.get(); }

  // Calls the listener's `enter_frame` with the delta; a null entry throws
  // "Null Object Reference".
  void call(double delta) const;
};

}  // namespace orvexfl

template <>
struct rt::Convert<orvexfl::FrameListener> {
  static orvexfl::FrameListener from(const rt::Dynamic& d) { return orvexfl::FrameListener(rt::Ref<rt::Object>(d.object())); }
  static rt::Dynamic to(const orvexfl::FrameListener& v) { return rt::Dynamic(v.object.get()); }
};
