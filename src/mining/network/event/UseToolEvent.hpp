#pragma once
// A player uses a tool (code 39): a swing of a weapon or tool, the cast of
// a fishing rod, or a pickaxe mining one tile. The event changes nothing of
// the world (broken tiles travel as the area's tile events); it only lets
// the other games show what that player does: the tool's animation with its
// projectile picture, its sounds, the fishing line and the cracks growing on
// the tiles being mined.
//
// A tool use sends one event when it starts and one without a tool when it
// ends; mining sends one per tile, each replacing the playback of the one
// before. The host passes it on to every other game, on the player's own
// sequenced channel (code | user index << 8), where only the newest pending
// one survives: every event carries the whole tool in use.
//
// Body after the player header (u8 user index):
//   str  tool id        0xFFFF: no tool (the end of a use), nothing follows
//   str  projectile tile id, 0xFFFF when none; otherwise followed by
//     u24  colour (0xRRGGBB)
//     i16  whiteness w and glow: w + 1, negated when glowing (never 0)
//   str  custom name of the tool item (0xFFFF: none)
//   str  slot ("pickaxe" marks mining)
//   only for the slot "pickaxe": i16 tx, i16 ty, i8 dx, i8 dy
// A tool id this game has no definition for leaves the event invalid (the
// whole body is still read); an unknown projectile tile only drops the
// picture. A value outside its field fails the write with the stream's
// overflow error.
//
// On receipt (`fire`) the player's copy ends a tool use still shown, then
// plays the tool: the animation, the tool's sound when the player's area is
// the one on screen, the tool's loop sound ("mineLoop" when mining and the
// tool has one, else "loop"), the fishing playback after a fishing tool's
// cast, and for the pickaxe the crack playback (`_UseToolEvent::ToolDig`)
// while the player's area is drawn.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/PlayerChannelEvent.hpp"
#include "runtime/Function.hpp"

namespace mining::network::event {

class UseToolEvent : public PlayerChannelEvent {
 public:
  RT_CLASS(UseToolEvent)
  static constexpr int32_t CODE = 39;

  UseToolEvent() = default;
  UseToolEvent(rt::String user, rt::Ref<item::ItemInfo> tool, rt::Ref<rt::Object> projectile, rt::String name,
               rt::String slot, int32_t tx = 0, int32_t ty = 0, int32_t dx = 0, int32_t dy = 0);

  // The definition of the tool used; null in the event that ends a use.
  rt::Ref<item::ItemInfo> tool;
  // The projectile picture drawn with the tool (a `renderer::IProjectile`),
  // or null.
  rt::Ref<rt::Object> projectile;
  // The tool item's custom name (it may carry the modifier parameter "m").
  rt::String name;
  // The equipment slot the tool is used from.
  rt::String slot;
  // Mining only: the tile being mined and its direction from the player's
  // tile (each -1, 0 or 1).
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  // False when the tool id read names no item definition of this game.
  bool valid = true;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  bool isValid() override { return PlayerChannelEvent::isValid() && valid; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  // Plays the tool use on that player's copy (nothing without a sprite).
  void play(const rt::Ref<mining::Player>& player);

  // Completion of a fishing tool's cast: a cast that completed (not
  // cleared) starts the fishing playback when the tile in front of the
  // player can be fished.
  void fish(const rt::Ref<mining::Player>& player, bool cleared);
  // Completion of any other tool's animation.
  void nothing(bool) {}

  // Whether the slot is "pickaxe", the slot that marks mining.
  static bool isMining(const rt::String& slot);
};

}  // namespace mining::network::event
