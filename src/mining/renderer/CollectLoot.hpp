#pragma once
// The visible side of gaining loot: item icons pop out of a point, hop,
// fade and are handed to the local player (or dropped into the area as item
// objects when the player would not pick them up). It also stages the death
// of a world object: the dying sprite fades out over 10 frames, the death
// sound plays, a blood animation plays where it stood and the loot comes out
// of the blood.
//
// Layout of one `collectLoot` (TS = the tile size): the entries stand in
// columns TS / 2 apart, centred on x; unit j of an entry hops with an
// amplitude of TS / 4 + (j + extraHeight) * TS over floor(30 sqrt(j + 1) +
// 0.5) frames while it fades in over 5 frames. The last unit of the first
// entry carries the hand-over; every other sprite only fades out. All
// sprites of one call share one holder sprite in the area renderer; each
// gets a `FinishOnKill`, so the hand-over still happens when the area
// display goes away mid-hop. The holder leaves the area renderer with its
// last sprite.
//
// The local-action flag in force at construction is put back in force
// around the hand-over (restored afterwards, also when it throws), so the
// hand-over is replicated like the action that caused it.
//
// `onComplete` runs at most once, after the hand-over: when the loot was
// placed in the area, when it was given without a popup, or when the popup
// that shows it has finished. Without a local player at hand-over nothing is
// given (logged) and `onComplete` does not run.
//
// A blood tile that is not registered shows no blood: the loot of `kill` is
// then collected at once, as without blood.
//
// The loot of a kill by a player is handed over whatever the auto-collect
// option and the weight unless the object's definition says
// projectileKillCollect="false" (players always collect).
//
// Test hooks: while a test has set `kills`, each `kill` is recorded as
// {element, area, killer, object, sprite, onComplete, yOffset, actionKey}
// (actionKey: the local-action flag in force during the call); while it has
// set `collects`, each `collect` is recorded as {items (an array of the
// stacks), renderer, x, y, extraHeight, loot (the CollectLoot)}.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/item/ItemCt.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class AreaRenderer;

class CollectLoot : public rt::Object {
 public:
  RT_CLASS(CollectLoot)

  // loot: an iterator of `ItemCt` (hasNext/next), an array of them, one
  // stack, or null; the stacks are copied in order.
  CollectLoot(const rt::Dynamic& loot, const rt::Ref<AreaRenderer>& container, bool forceCollect,
              const rt::Ref<rt::Function>& onComplete);
  explicit CollectLoot(rt::EmptyTag);

  // The area renderer the loot sprites go into (weak: the display owns us
  // through the sprites' callbacks, never the reverse).
  rt::WeakRef<AreaRenderer> container;
  rt::Ref<AreaRenderer> get_container() const;
  rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> loot;
  bool forceCollect = false;
  rt::Ref<rt::Function> onComplete;
  bool __is_action_key = false;

  // Loot without a death: a mined tile, a dug tile, a harvest, a felled tree.
  static void collect(const rt::Dynamic& loot, const rt::Ref<AreaRenderer>& container, double x, double y,
                      double extraHeight = 0);
  // The death of `object` by `killer` with the killing blow's element.
  static void kill(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                   const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                   const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onComplete,
                   double yOffset = 0);
  // The same death without its loot draw, for a caller that drops the
  // object's loot itself (a felled tree sends its kill loot from its top).
  static void killWithoutLoot(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                              const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                              const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onComplete,
                              double yOffset = 0);
  // Death sound and blood only (another game reports the death).
  static void showBlood(const rt::Ref<AreaRenderer>& renderer, const rt::Ref<rt::Object>& object,
                        const rt::Ref<lerps::LerpSpriteBase>& sprite, double yOffset = 0);

  void collectLoot(double x, double y, double extraHeight = 0);
  // The end of a blood animation: the animation goes, the loot pops out.
  void collectItem(double x, double y, const rt::Ref<platform::display::DisplayObject>& anim);
  void hide(const rt::Ref<platform::display::DisplayObject>& sprite, bool finish = true);
  void hideAndCollect(double x, double y, const rt::Ref<platform::display::DisplayObject>& sprite);

  // The holder of the latest `collectLoot` (null before).
  rt::Ref<platform::display::Sprite> holder;
  // Whether the hand-over has run, and whether `onComplete` has.
  bool handedOver = false;
  bool completed = false;

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> kills;
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> collects;

 private:
  static void die(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                  const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                  const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onComplete,
                  double yOffset, bool drawLoot);
  void complete();
  static rt::Ref<platform::display::DisplayObject> lootSprite(const rt::Ref<item::ItemInfo>& info);
};

}  // namespace mining::renderer
