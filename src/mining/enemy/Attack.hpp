#pragma once
// One attack a fighting object can use: its damage, kind ("melee" unless
// named), animation, range (given in tiles, kept in pixels), stamina cost,
// cooldown and data element.
//
// Interim: the record only; choosing, aiming and running attacks come with
// the enemy and attack engine.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::enemy {

class Attack : public rt::Object {
 public:
  RT_CLASS(Attack)

  // `range` in tiles, stored as floor(16 * range + 0.5) pixels (0 for a
  // range that is not a number); a null type is "melee".
  Attack(int32_t damage, rt::String type, rt::String animation, double range = 0, double cost = 0);
  explicit Attack(rt::EmptyTag) {}

  int32_t damage = 0;
  rt::String type;
  rt::String animation;
  int32_t range = 0;
  // Knockback strength handed to each hit.
  int32_t knockback = 0;
  double cost = 0;
  // Seconds between two uses.
  double cooldown = 1;
  rt::Ref<rt::Xml> xml;
};

}  // namespace mining::enemy
