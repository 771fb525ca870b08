#pragma once
// The mining of a remote player's pickaxe, played frame by frame on this
// game: it grows the crack of each tile the tool reaches (the target, then
// the tool's "dig" pattern, then its first "horiz" pattern for sideways
// digging or its first "vert" one for digging up or down, mirrored by the
// player's facing and the vertical direction), by the rules of local
// mining: L = the player's "mine" stat + the tool's power - the tile's mine
// cost; L below -1 or a tile the player cannot mine now is left alone; L of
// -1 or 0 marks the cell without growing its crack; from 1 on the crack
// grows by (L + break power - 1) x the frame delta. A marked cell whose tile
// has been dug out meanwhile ends its crack with the tile's break.
//
// The tool's power (its "mine" plus the "mine" of the modifier its custom
// name names) and the dig pattern are taken once, when the playback starts:
// they cannot change while one event's playback runs, and so no frame reads
// the tool's XML again or reports a missing modifier item every frame. A
// tool that is not an equipment item mines with power 0.
//
// It runs on the stage's own frame (so also while the frame hub is paused)
// while its area view is on the stage, rests while it is off, and ends
// when the player has no sprite any more, the area view is gone, or the
// sprite's completion callback is no longer the one installed with this
// use (the tool animation completed or was cleared, or a newer tool event
// installed its own). The area view's stage listeners and, while it plays,
// the stage's frame listener hold it; it holds the player and the views
// weakly, so an ended playback leaves nothing behind.

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mining/item/Equipment.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::renderer {
class AreaRenderer;
class PlayerRendererBase;
}  // namespace mining::renderer

namespace mining::network::event::_UseToolEvent {

class ToolDig : public rt::Object {
 public:
  RT_CLASS(ToolDig)

  ToolDig() = default;
  ToolDig(const rt::Ref<mining::Player>& player, const rt::Ref<item::ItemInfo>& tool, const rt::String& name,
          const rt::Ref<renderer::AreaRenderer>& area, const rt::Ref<renderer::PlayerRendererBase>& renderer,
          int32_t tx, int32_t ty, int32_t dx, int32_t dy);
  // Makes the playback and starts it (it keeps itself alive through the
  // listeners it registers).
  static rt::Ref<ToolDig> start(const rt::Ref<mining::Player>& player, const rt::Ref<item::ItemInfo>& tool,
                                const rt::String& name, const rt::Ref<renderer::AreaRenderer>& area,
                                const rt::Ref<renderer::PlayerRendererBase>& renderer, int32_t tx, int32_t ty,
                                int32_t dx, int32_t dy);

  rt::WeakRef<mining::Player> player;
  // The tool when its definition is an equipment item, else null.
  rt::Ref<item::Equipment> tool;
  rt::String name;
  // The sprite's completion callback at the start: the tool use this
  // playback belongs to.
  rt::Ref<rt::Function> func;
  int32_t tx = 0, ty = 0, dx = 0, dy = 0;
  // The sprite's facing at the start: 1 (x scale above 0), -1 or 0.
  int32_t s = 0;
  rt::WeakRef<renderer::AreaRenderer> area;
  // The tool's power: its "mine" plus its modifier's "mine" (0 for a tool
  // that is not an equipment item).
  int32_t power = 0;

  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  void kill();
  void enter_frame(const rt::Ref<rt::Event>& event = nullptr);
  // One cell of one frame, with the player's "mine" stat and break power of
  // this frame and the frame delta.
  void mine(int32_t x, int32_t y, double delta);

  // Whether the playback marked the cell (its crack was started).
  bool marks(int32_t x, int32_t y) const { return tiles_.count(key(x, y)) != 0; }
  // Whether it is running on the stage's frame now.
  bool playing() const { return frame_.active(); }
  // Whether it still waits for its area view (not killed).
  bool alive() const { return added_.active(); }

  // The cell's key among the marked cells.
  static int64_t key(int32_t x, int32_t y) { return x + static_cast<int64_t>(y) * 32768 + 0x20004000; }

 private:
  using Offsets = std::vector<std::pair<int32_t, int32_t>>;
  // The offsets of the tool's "dig" elements, and of those of its first
  // "horiz" and first "vert" element.
  Offsets all_, horiz_, vert_;
  std::unordered_set<int64_t> tiles_;
  // Per-frame values of the player, taken once per frame for all cells.
  int32_t stat_ = 0;
  double breakPower_ = 0;
  rt::Subscription added_, removed_, frame_;
};

}  // namespace mining::network::event::_UseToolEvent
