#include "orvexfl/FrameListener.hpp"

#include <utility>

#include "runtime/Reflect.hpp"

namespace orvexfl {

FrameListener::FrameListener(rt::Ref<rt::Object> o)
    : object(std::move(o)), handler(dynamic_cast<EnterFrameHandler*>(object.get())) {}

FrameListener::FrameListener(EnterFrameHandler* h) : object(dynamic_cast<rt::Object*>(h)), handler(h) {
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
