#pragma once
// The result of a closest-target search of a world object: the thing found
// (an object, a structure, or null for a blocking tile) and a copy of its
// bounds moved to the searcher's side of a loop seam. `Object` keeps one
// shared holder per search kind, overwritten by the next search.

#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {

class Blocker : public rt::Object {
 public:
  RT_CLASS(Blocker)
  Blocker();
  explicit Blocker(rt::EmptyTag) {}

  rt::Dynamic object;
  rt::Ref<platform::geom::Rectangle> bounds;
};

}  // namespace mining::world
