#pragma once

#include <cstdint>
#include <vector>
// The layer of one equipment slot in the layered player sprite: it turns the
// player's action ("walk", "idle", "hit", "fly" ...) into the animation the
// item's definition names for it, plays one-shot animations that return to
// the previous action, follows the item's tint, icon and visibility rules,
// names a movement animation whose frame offsets the layered sprite applies
// to this layer, and moves its parent sprite by per-frame offsets while the
// item gives the player flight.
//
// One-shots: a non-looping request while an animation shows records the
// action to return to in `completeAnim`; the layer then moves clamped and,
// once its frame reaches the end, plays that action again. Requests made
// during a one-shot only change what follows it. A one-shot on a layer whose
// animation cannot advance (a rate of 0, or no length) ends at once and the
// previous action returns, so the layer never hangs on a one-shot that
// could never reach its end.
//
// Rebuilding a layer (new colours, a new icon) while a one-shot runs ends the
// one-shot: the cleared layer shows the action it would have returned to.
//
// Bad data: an "equip_fps" that is not a number is logged and the layer
// keeps its default rate (an empty one gives the rate 0, as stated).

#include <cstdint>

#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class ItemInfo;
class ItemMutable;
}  // namespace mining::item

namespace mining::renderer {

class ItemAnimationRenderer : public tiles::render::TileAnimationRenderer {
 public:
  RT_CLASS(ItemAnimationRenderer)

  ItemAnimationRenderer(const rt::Ref<Player>& player, double fps);

  // Animation whose frame offsets the layered sprite applies to this layer.
  rt::Ref<tiles::TileAnimation> movement;
  // The player whose item this is (weak: the player owns its sprites).
  rt::WeakRef<Player> player;
  rt::Ref<Player> get_player() const;
  double default_fps = 0;
  // True while this item gives the player flight: frames then move the parent.
  bool allowParentMovement = false;
  rt::Ref<item::ItemInfo> item;
  rt::String _anim_id;
  // The action to return to after the running one-shot; empty when none.
  rt::String completeAnim;
  bool isVanity = false;
  rt::Ref<item::ItemMutable> last;
  rt::Ref<rt::Object> oldIcon;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // Shows an item (or empties and hides the layer for null).
  virtual void setItem(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& holder);
  // Shows the action; with loop false it plays once and the previous returns.
  void playAnim(const rt::String& anim, bool loop);
  // playAnim(anim, true); the anchors are ignored.
  void setAnimation(const rt::String& anim, double anchorX = 0, double anchorY = 0) override;
  // The plain tile-animation switch (anchors -0.5), bypassing the item rules.
  void _setAnimation(const rt::String& anim);
  virtual rt::String getEquipAnim(const rt::String& anim, const rt::String& suffix);
  bool setFrame(double frame, bool loop = false) override;
  bool _setFrame(double frame, bool loop);
  virtual void updateColors();
  void updateTint(const rt::Ref<rt::Event>& event = nullptr);

  // The length of the shown animation in frames (1 without one); 0 when it
  // cannot advance (no time, or a rate of 0).
  double lengthInFrames() const;

 protected:
  // The parent sprite moved by flight offsets (the layered sprite).
  void setParentPos(double x, double y);
  rt::Ref<rt::Object> shieldIcon(const rt::String& text) const;
  rt::String itemText() const;
  // getEquipAnim through this layer's memo of the names it composed: a name
  // is composed once per (item, text, scope, action, suffix) and reused
  // while the animation registry stays the same.
  rt::String equipAnimName(const rt::String& anim, const rt::String& suffix);
  // What else the composed names depend on (the equipped layer's slot).
  virtual rt::String equipAnimScope() const { return rt::String(); }
  // Shows the current action again on a cleared layer (a pending one-shot ends).
  void reshow();

 private:
  struct EquipAnimName {
    rt::Ref<item::ItemInfo> item;
    rt::String text, scope, anim, suffix, name;
  };
  std::vector<EquipAnimName> equipNames_;
  const void* equipNamesRegistry_ = nullptr;
  int32_t equipNamesCount_ = -1;
  uint64_t equipNamesGeneration_ = 0;
};

}  // namespace mining::renderer
