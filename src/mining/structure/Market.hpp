#pragma once
// A shop. Its definition lists what it stocks ("item" entries with "min" and
// "max", "select" groups that stock "count" of their entries at random);
// the stock lives in the market's own inventory and is drawn again, with
// random counts, whenever a countdown in game time units (1/50 s) runs out
// ("restock" script: the next countdown; "multiplyStock" script: a factor on
// every "min" and "max"). Entries with an "if" script are stocked when a
// player opens the market: "max" while the script is true, none otherwise.
// Operating it opens the store window on the stock with the categories it
// buys ("buy" children) and its "price" factor; shortly before the next
// restock the player is told once that the stock is about to change.
//
// Only the hosting game restocks; a joined game waits for the host's stock
// (countdown 1000) and applies what the "restock" event sends it. A new
// market is stocked by its construction; a market read from a record keeps
// the stock and countdown of its record instead (no restock on load).
//
// Record: the structure payload (the inventory, the custom name with
// "includeName"), then the countdown as u16, clamped to 0..65,535.
//
// Its sprite is the market renderer with the bubble of offers
// (`_Market::MarketRenderer`). The stock is not an inventory for other
// code (`accessInventory` is null), is not carried over by an upgrade into
// a market and not given to a player who dismantles it.

#include "mining/structure/Structure.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"

namespace mining::structure {

class Market : public Structure {
 public:
  RT_CLASS(Market)
  Market() = default;
  Market(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Market(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  // A new market is stocked at once; one made for a record (forRecord)
  // takes the record's stock and countdown instead, without a restock.
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos, bool forRecord = false);

  // ---- fields, in declaration order ----
  // Time units left until the next restock.
  int32_t restock_ct = 0;
  // The restock message was shown in this period.
  bool restock_message = false;
  // Price factor of the store window.
  double price = 1;
  // Category index -> true for every category it buys.
  rt::Ref<rt::IntMap<bool>> buy_types;
  // Fraction of a time unit received but not counted down yet.
  double partial = 0;

  // The event dispatched on the market after each restock.
  static const rt::Atom RESTOCK;
  // The countdown a record (and the network) can carry.
  static constexpr int32_t MAX_RESTOCK = 0xFFFF;
  // The countdown of a joined game until the host's stock arrives.
  static constexpr int32_t CLIENT_RESTOCK = 1000;
  // The uniform source in [0, 1) of stock counts, picks and offers; null:
  // the program's generator (tests script it).
  static rt::Ref<rt::Function> random;
  static double draw();

  // The categories a "buy" list names, by index ("none" is left out; a
  // missing or unknown type is the default category).
  static rt::Ref<rt::IntMap<bool>> getTypes(const rt::Ref<orvexfl::IXml>& element);
  // Draws a new stock and a new countdown (on the host).
  void restock();
  // Adds one stock entry's random count.
  void _addItem(const rt::Ref<rt::Xml>& element, double multiplier);
  // The area's "tick" listener; counts the countdown down.
  void handleTick(const rt::Ref<rt::Event>& event);
  void restockTick(int32_t units);

  // ---- overrides ----
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  rt::Dynamic accessInventory() override;
  bool hasInventory() override;
  bool canReadInventory(int32_t version) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;

 private:
  rt::Ref<rt::Function> tickListener_;
};

}  // namespace mining::structure
