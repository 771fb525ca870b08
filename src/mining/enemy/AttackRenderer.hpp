#pragma once
// The renderer of fighting objects: a tile-animation sprite that plays one
// state animation at a time (`loop`), calls `onComplete` when a non-looping
// one ends, and goes back to its idle animation (`playIdle`).
//
// Interim: no frame clock or attack drawing; `finish()` ends the running
// animation as the clock would (clears `onComplete`, then calls it), and
// every `playIdle` is counted in `idlePlays`. Attacks are not run: each
// `attackWith` is appended to `attacks` (target, attack), and while a test
// has set `handled` every `handleAttack` is appended there as a record of
// its arguments (area, element, attacker, direction, target, xml).

#include "mining/world/RunAnimation.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::enemy {

class AttackRenderer : public tiles::render::TileAnimationRenderer, public world::RunAnimation {
 public:
  RT_CLASS(AttackRenderer)

  AttackRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend = true);

  bool loop = false;
  rt::Ref<rt::Function> onComplete;
  // The animation `playIdle` shows (set by the owner).
  rt::String idle;
  int32_t idlePlays = 0;

  // Shows `idle`, looping.
  void playIdle();
  // Ends the running animation: runs onComplete once.
  void finish();

  // Starts the attack on the target (may be null). Interim: recorded.
  virtual void attackWith(const rt::Dynamic& target, const rt::Ref<rt::Object>& attack, const rt::Dynamic& a,
                          const rt::Dynamic& b, const rt::Dynamic& c);
  rt::Ref<rt::DynArray> attacks;
  // One hit of the attacker on the target, in the attacker's direction
  // (1, -1 or 0), defined by `xml`. Interim: recorded in `handled`.
  static void handleAttack(const rt::Ref<rt::Object>& area, const rt::Ref<rt::Object>& element,
                           const rt::Ref<rt::Object>& attacker, double direction, const rt::Ref<rt::Object>& target,
                           const rt::Dynamic& a, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& b);
  static rt::Ref<rt::DynArray> handled;
  // The attack scripts' variables of this fighter (made on first use).
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::DynStringMap> getVars();
  // Shows the animation once and calls callback (may be null) when it ends.
  void runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) override;
  rt::Ref<lerps::LerpSpriteBase> getSprite() override;
};

}  // namespace mining::enemy
