#pragma once
// The announcement on an object layer that an object left it: the object
// (`value`), who removed it (`killer`, may be null), how (`element`, may be
// null) and the area it left.

#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::world {

class RemoveEvent : public orvexfl::events::ObjectEvent {
 public:
  RT_CLASS(RemoveEvent)
  RemoveEvent(rt::Atom type, rt::Dynamic value, rt::Ref<rt::Object> killer, rt::Ref<rt::Object> element,
              rt::Ref<rt::Object> area);
  explicit RemoveEvent(rt::EmptyTag) : orvexfl::events::ObjectEvent(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> killer;
  rt::Ref<rt::Object> element;
  rt::Ref<rt::Object> area;
};

}  // namespace mining::world
