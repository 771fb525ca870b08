#pragma once
// How a vehicle's shield looks and sounds, from the definition's first
// "shield" element: its tile sheet, standing animation, loop and hit
// sounds, front and back hit animations, and whether a hit plays over the
// standing animation ("showBaseOnHit" not exactly "false"). Never changed
// after construction.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::world::vehicle {

class Shield : public rt::Object {
 public:
  RT_CLASS(Shield)

  explicit Shield(const rt::Ref<orvexfl::IXml>& xml);
  explicit Shield(rt::EmptyTag) {}

  rt::String tile;
  rt::String animation;
  rt::String loop_sfx;
  rt::String hit_sfx;
  rt::String hit_front;
  rt::String hit_back;
  bool showBaseOnHit = true;
};

}  // namespace mining::world::vehicle
