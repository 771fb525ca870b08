#pragma once
// The base of every sprite that draws a player: it owns the layered
// `PlayerSprite`, chooses the body animation and keeps the arm and ".top"
// overlays in step with it, redraws the equipment when the player's
// equipment, vanity or shield slots change (vanity bursts once, on the next
// stage frame), and runs the tool use: an item layer plays a use animation,
// may shift the whole sprite by its frames' parent offsets and calls the
// completion callback with false when it ends, or with true when the use is
// cleared first. Tool use and item animations are announced on the player
// ("use_tool", "end_tool", "item_anim").
//
// A use animation ends only on a frame that advanced time (delta above 0):
// a frame of no time leaves it running, so a paused frame never completes
// or replaces a tool use.

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/ItemAnimationRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining {
class Player;
}

namespace mining::renderer {

class PlayerRendererBase : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(PlayerRendererBase)

  static constexpr double DEFAULT_FPS = 15;

  // A sprite without a player (script construction); it draws nothing.
  PlayerRendererBase() = default;
  explicit PlayerRendererBase(const rt::Ref<Player>& player, double fps = DEFAULT_FPS);

  // The player drawn (weak: the player holds its sprite).
  rt::WeakRef<Player> player;
  rt::Ref<Player> get_player() const;
  rt::Ref<_PlayerRendererBase::PlayerSprite> sprite;
  rt::Ref<rt::Function> equipComplete;
  rt::Ref<tiles::render::PlayAnimation> arms;
  rt::Ref<tiles::render::PlayAnimation> top;
  rt::String anim_id = rt::String("idle");
  rt::Ref<ItemAnimationRenderer> attacking;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;

  virtual void setAnimation(const rt::String& anim);
  void updateArms(const rt::String& anim);
  void updateColors(const rt::Ref<rt::Event>& event = nullptr);
  virtual void change_equipment(const rt::Ref<rt::Event>& event = nullptr);
  void change_equipment_vanity(const rt::Ref<rt::Event>& event = nullptr);
  void change_vanity(const rt::Ref<rt::Event>& event = nullptr);
  virtual void updateEquipment();
  void _advanceFrame(double delta);
  bool incFrame(double delta, bool loop);
  void incEquipFrame(double delta, bool held);
  virtual void useTool(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
                       const rt::Ref<item::ItemMutable>& item, const rt::String& slot);
  virtual void playEquipAnim(const rt::String& anim, const rt::Ref<rt::Function>& onComplete);
  virtual void fireEquipComplete(double x, double y);
  virtual void clearEquipment();
  virtual void endToolAction();
  rt::Ref<ItemAnimationRenderer> setItemAnimation(const rt::String& slot, const rt::String& anim, bool loop = true,
                                                  bool send = true);
  void setActive(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& item, const rt::String& slot);

 private:
  // Centre of the player's bounds (plus `_offsetY`); (0, 0) outside an area when `needArea`.
  void centre(double& cx, double& cy, bool needArea) const;
  void tintArms();
  // Gives back the slot, shield and colour listeners taken by init.
  void removeListeners();
  bool positionTrackRunning() const;
  bool listening_ = false;
  rt::String loopOf_, loopName_;
  rt::WeakRef<platform::display::Stage> vanityStage_;
};

}  // namespace mining::renderer
