#pragma once
// The changed tile cells of one area (code 25), with the palette entries
// their values need. Body (reliable, not deflated): the area's u16 id; the
// tile ids to append to the area's palette, each a u16-length UTF-8 string,
// in palette-index order; u16 0xFFFF; u8 count; per cell i16 x, i16 y, u8
// layer, u8 value (0xFF is -1, empty).
//
// The replay first dispatches "flush_queue" on the area (its watcher sends
// this game's own pending changes before anything is overwritten), appends
// the announced ids with `addTileIndex` (an id held already keeps its
// index), then sets each cell in order. Front, ore and back cells are set
// with the area's `isInit` cleared, so `Area.setTile` skips its own water
// follow-up, and the batch queues water flow itself: clearing a front tile or
// placing a back tile queues the neighbours unless the cell is a water block.
// A water byte that loses the block bit drains and queues the neighbours, one
// that gains it drains; one whose water bit changes queues the neighbours,
// and the cell itself when it gained water.
//
// The host sends every batch it applies to every user, the sender included
// (`forwardSelf`), so every game applies the batches in the host's order.
// At most 255 cells fit one batch (the area watcher flushes at 200); more is
// refused with "Too many tiles!" rather than sent with a count that does not
// match its entries.
//
// A received batch is checked whole before anything of it applies (a batch
// from another game is outside input): the palette may not outgrow what a
// cell addresses (255 names, indices 0..254) and a front, ore or back value
// names an entry of the palette; the host also takes from a joined game
// only ids of tiles it defines (`check(true)`, its authority check). A batch
// that fails is refused with "TileBatchEvent: " and the reason, and changes
// nothing.

#include "mining/network/TilePos.hpp"
#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Array.hpp"

namespace mining::network::event {

class TileBatchEvent : public AreaNetworkEvent {
 public:
  RT_CLASS(TileBatchEvent)
  static constexpr int32_t CODE = 25;
  // The most cells one batch carries (the count is one byte).
  static constexpr int32_t MAX_TILES = 255;

  TileBatchEvent() = default;
  // Keeps `tiles` itself (not a copy) and announces the names of the area's
  // palette entries start .. end - 1 (those given since the last batch).
  TileBatchEvent(rt::Ref<world::Area> area, rt::Ref<rt::Array<rt::Ref<TilePos>>> tiles, int32_t start,
                 int32_t end);

  rt::Ref<rt::Array<rt::Ref<TilePos>>> tiles = rt::make<rt::Array<rt::Ref<TilePos>>>();
  rt::Ref<rt::Array<rt::String>> new_tiles = rt::make<rt::Array<rt::String>>();

  int32_t getCode() const override { return CODE; }
  bool forwardSelf() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
  // Throws the reason when the batch may not apply to its area; with
  // `definedOnly` an appended id must name a tile this game defines.
  void check(bool definedOnly) const;

 private:
  void applyWater(int32_t x, int32_t y, int32_t value);
  void applyTile(int32_t x, int32_t y, int32_t layer, int32_t value);
};

}  // namespace mining::network::event
