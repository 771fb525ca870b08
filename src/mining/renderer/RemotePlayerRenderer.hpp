#pragma once
// The in-world sprite of a player of another machine. It takes no input: it
// shows the positions, facings, tool uses and animations that arrive from
// the network. A received position near the current one is walked to over
// the given time, a far one is jumped to, and one that arrives while a walk
// runs waits (only the latest) until that walk ends. It shows a health bar
// and a name tag, fades in when put on the stage, blinks while that player
// has paused its game, and rebuilds its light when the player's "light"
// stat changes.

#include <cstdint>

#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class RemotePlayerRenderer : public PlayerObjectRenderer {
 public:
  RT_CLASS(RemotePlayerRenderer)

  // Pixels within which a received position is walked to.
  static constexpr int32_t WALK_LIMIT = 96;

  RemotePlayerRenderer() = default;
  explicit RemotePlayerRenderer(const rt::Ref<Player>& player);

  // The player's area when the sprite joined the stage; positions received
  // for another area are dropped.
  rt::WeakRef<world::Area> area;
  rt::Ref<world::Area> get_area() const;
  // The running tool animation loops while the tool is held.
  bool loopEq = false;
  // The tool animation is advanced by this sprite's frame step.
  bool advEq = false;
  // Frames until the next blink step while the player has paused.
  double _pause_flash_ct = 0;
  // Facing waiting for the end of the walk: +1 left, -1 right, 0 none.
  int32_t nextScale = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  void playIdle() override;
  void playWalk(bool force) override;
  void useTool(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
               const rt::Ref<item::ItemMutable>& item, const rt::String& slot) override;
  void endToolAction() override;
  void fireEquipComplete(double x, double y) override;
  void playEquipAnim(const rt::String& anim, const rt::Ref<rt::Function>& onComplete) override;
  void clearEquipment() override;

  // Shows a received position (pixels) and facing over `time` frames.
  void setPos(int32_t x, int32_t y, int32_t facing, double time);
  // Completion of a walk: the waiting facing, then idle.
  void finishWalk();
  // Listener of the player's `paused`: blinks while it is set.
  void updatePaused(const rt::Dynamic& event = rt::Dynamic());
  // Listener of the player's "light" stat.
  void changeLight(const rt::Dynamic& event = rt::Dynamic());

 private:
  void applyFacing(int32_t facing);
  void runOnComplete();
  rt::Ref<rt::Function> lightListener_, pausedListener_;
  rt::WeakRef<rt::Object> lightStat_;
};

}  // namespace mining::renderer
