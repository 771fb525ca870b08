#pragma once
// The stack of display layers that draws one player, bottom to top: the
// body, one item layer per equipment slot with a "renderPriority" (in
// ascending priority), the beard just above the layer its type names, the
// held-item layer and its arms (moved below the body for items held behind
// the player). One action name becomes the body animation of the player's
// type and the matching animation of every item layer; `setFrame` keeps the
// layers in lock-step: a layer whose animation has the body's length shows
// the body's frame, others advance by the same step in their own phase.
// All art is drawn in the grey 163 and tinted by the player's colours.

#include <cstdint>
#include <vector>

#include "mining/renderer/EquipmentRenderer.hpp"
#include "mining/renderer/ItemAnimationRenderer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace orvexfl {
class IXml;
}

namespace mining::renderer::_PlayerRendererBase {

class PlayerSprite : public platform::display::Sprite {
 public:
  RT_CLASS(PlayerSprite)

  static constexpr int32_t GREY = 0xA3A3A3;

  PlayerSprite(const rt::Ref<Player>& player, double fps);

  rt::WeakRef<Player> player;
  rt::Ref<Player> get_player() const;
  double fps = 0;
  rt::Ref<EquipmentRenderer> active;
  rt::String _anim_id;
  rt::Ref<tiles::render::TileAnimationRenderer> sprite;
  rt::Ref<tiles::render::TileAnimationRenderer> beard;
  bool showBeard = true;
  rt::Ref<rt::StringMap<rt::Ref<ItemAnimationRenderer>>> items;
  // Slot names of `items` in stacking order (bottom first).
  rt::Ref<rt::Array<rt::String>> item_order;
  rt::Ref<ItemAnimationRenderer> locked;

  void addItem(const rt::String& slot);
  static int32_t renderPriority(const rt::Ref<rt::Xml>& a, const rt::Ref<rt::Xml>& b);
  void setAnimation(const rt::String& anim);
  bool setFrame(double frame, bool loop = false);
  void setBeardPos();
  void setActive(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& item, const rt::String& slot);
  void resetItemAnim(const rt::Ref<ItemAnimationRenderer>& layer);
  void showSlots();
  void updateColors();
  void updateEquipment();

  // Sets the colour multipliers of `target` to the channels of `color` over `base`.
  static void tint(platform::display::DisplayObject& target, int32_t color, double base);
  // The body animation id the type plays for an action (idle when missing).
  rt::String bodyAnimation(const rt::String& action) const;

 private:
  void makeBeard(const rt::Dynamic& tile);
  void tintBeard();
  // a + b, joined once per pair of texts and reused after that.
  rt::String joined(const rt::String& a, const rt::String& b) const;
  struct Joined {
    rt::String a, b, ab;
  };
  mutable std::vector<Joined> joined_;
};

}  // namespace mining::renderer::_PlayerRendererBase
