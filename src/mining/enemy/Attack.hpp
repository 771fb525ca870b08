#pragma once
// One attack a fighting object can use: its damage, kind ("melee" unless
// named), the element it was read from, knockback, reach, animation, rest
// time and price. A plain record: the attack engine (AttackRenderer) reads
// the element's further attributes and children each time the attack runs,
// and finds an attack's rest timer by its position in the fighter's list, so
// records are shared, never copied behind the holder's back.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::enemy {

class Attack : public rt::Object {
 public:
  RT_CLASS(Attack)

  // A null type makes a "melee" attack with knockback 5; a named type
  // (even "melee") has knockback 0. `range` in tiles, stored as
  // floor(16 * range + 0.5) pixels (0 for a range that is not a number).
  Attack(int32_t damage, rt::String type = rt::String(), rt::String animation = rt::String(), double range = 0,
         double cost = 0);
  explicit Attack(rt::EmptyTag) {}

  int32_t damage = 0;
  rt::String type;
  // The definition element; null for attacks made in code.
  rt::Ref<rt::Xml> xml;
  int32_t knockback = 0;
  // Reach in pixels.
  int32_t range = 0;
  rt::String animation;
  // Frames (of the nominal 50 per second) between two uses; 0: no rest.
  double cooldown = 0;
  // Price of one use for fighters that pay for attacks.
  double cost = 0;
  // The folder of the data file the element was read from ("" or null when
  // unknown): the base of the resources its scripts name.
  rt::String path;

  // A new record with the same values, the same element and its folder.
  rt::Ref<Attack> copy();

  // The attacks of a definition element: each "attack" child in document
  // order ("damage" integer, "type", "animation" default "attack", "range"
  // in tiles, "cost", "cooldown" in frames; the element kept in `xml`), then
  // a plain melee attack when the element itself has "damage". `path` is
  // the folder of the definition's data file, kept with each element.
  static rt::Ref<rt::Array<rt::Ref<Attack>>> readAll(const rt::Ref<rt::Xml>& definition,
                                                     const rt::String& path = rt::String());
};

}  // namespace mining::enemy
