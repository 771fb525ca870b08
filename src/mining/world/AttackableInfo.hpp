#pragma once
// The definition of world objects that fight: health, front and back
// defence with an extra defence against elemental attacks, the attacks the
// object can use, an optional light, an optional per-frame script, and
// animation names chosen by state. Abstract: its kinds (rideable, enemy,
// vehicle definitions) name themselves through `getType`.
//
// Attributes: "tile", "defense" (back; 0), "front_defense" (the back value
// when absent), "elementDefense" (0), "damage" (one more melee attack after
// the "attack" children), "<state>_anim" and "animation" (animation names);
// children "attack" (damage, type, animation, range in tiles, cost,
// cooldown), "light" (the first), "onFrame" (the first; its text is an
// expression, un-escaped twice).

#include "ember/Expr.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Array.hpp"

namespace mining::world {

class Element;

class AttackableInfo : public ObjectInfo {
 public:
  RT_CLASS(AttackableInfo)

  // Reads the definition; an "onFrame" without a leading text, or whose text
  // does not parse, throws (the definition is not made).
  explicit AttackableInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit AttackableInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

  rt::String tile;
  rt::Ref<LightInfo> light;
  int32_t elementDefense = 0;
  int32_t back_defense = 0;
  int32_t front_defense = 0;
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> attacks = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  rt::Ref<ember::Expr> onFrame;

  // The kind's name, the last fallback of animation names; abstract here.
  virtual rt::String getType();

  // The animation name for a state: "<state>_anim"; else base.state when that
  // animation is registered (base: prefix, else "animation", else `tile`);
  // else getType().state.
  rt::String getAnim(const rt::String& state, const rt::String& prefix = rt::String());
  // back_defense or front_defense, plus elementDefense for a non-null element.
  int32_t getDefense(const rt::Ref<Element>& element, bool back);
  int32_t minDefense();

  // The definition's tile (null, after "No Tile found: ", when it is named
  // and not registered).
  rt::Dynamic createIcon() override;
  // The idle animation's frame at time 0, or null.
  rt::Dynamic getIconFrame() override;
};

}  // namespace mining::world
