#pragma once
// How many items of one kind (definition, 16-bit value, custom name) a world
// object's watched inventory now holds (code 67): the player's, an NPC's, a
// storehouse object's or a vehicle's (`Object.getWatchInventory`). Sent by
// the object watcher for this game's own changes, and by the remote-player
// watcher for a gift this game made to another player (`from` = this game's
// user). The receiving game brings its copy of the object to the same count;
// the count is absolute, so replaying an event twice leaves what replaying
// it once does. This game's own player changes so only by a gift: a lower
// count is refused and a gift above what it can carry is cut to what it
// can (`carriable`), each with a folded "Message Error" line. When the
// object is that game's own player, another player
// gave the items (`from`) and the count grew, it shows the gift notice
// (language text "give" of "multiplayer" with "{user}", "{item}" and
// "{count}").
//
// Body (little-endian): u24 object id (the object event header), the item
// definition's id as a string record, u16 count, u16 value, the custom name
// as a string record (0xFFFF for none), u8 giver: its place in the user list
// + 1, 0 for none (and for a name not in the list). A count above 65,533 goes
// out as 65,533 (`MAX_COUNT`); a receiving game that holds more than that of
// the kind keeps what it holds, since the true count is at least as large. A
// value outside 0..65535 is sent clamped, with a warning.
//
// Giving back: the host gives what a gift could not hand over back to the
// giver as an event on the giver's player without a giver, whose count is
// the host's copy of the giver (the count the giver's game had when it
// gave, which its own item event before the gift reported) plus the units.
// The giving game notes that count for each gift it sends (`write`) and
// takes the give-back as the difference to it, added to what it holds now
// (it may have gained or used the item within the round trip), with its
// sends open, so its player watcher reports the count it comes to and the
// host's copy and the other games follow. A give-back that matches no gift
// of the last ten seconds is taken as any other count.
//
// Valid when the object and the definition resolve (an id this game does not
// register leaves the definition empty, without a report) and the object
// has a watched inventory. Its replay blocks this game's sends, so the
// inventory's own announcement is not sent back.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Inventory;
}

namespace mining::network::event {

class OItemEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(OItemEvent)
  static constexpr int32_t CODE = 67;
  // The largest count the body carries.
  static constexpr int32_t MAX_COUNT = 0xFFFD;

  OItemEvent() = default;
  OItemEvent(rt::Ref<world::Object> object, rt::Ref<item::ItemInfo> item, int32_t count, int32_t value,
             rt::String name, rt::String from)
      : ObjectNetworkEvent(std::move(object)),
        item(std::move(item)),
        count(count),
        value(value),
        name(std::move(name)),
        from(std::move(from)) {}

  rt::Ref<item::ItemInfo> item;
  // The number the object holds now of this definition, value and name.
  int32_t count = 0;
  int32_t value = 0;
  // The custom name; null for items without one.
  rt::String name;
  // The user whose game made the change on another game's object; null
  // when the object's own game changed it.
  rt::String from;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Adds the difference between `count` and what the inventory holds of
  // (item, value, name), then the gift notice when it applies.
  void execute(IConnection* connection) override;

  // The object's watched inventory, or null.
  static rt::Ref<item::Inventory> watchedInventory(const rt::Ref<world::Object>& object);
  // How many more units of `item` the player can carry: what fits in its
  // capacity above the weight it carries now (none when it carries its
  // capacity or more); unbounded (INT64_MAX) for a weightless item or a
  // player without a capacity. The host's gift check and the receiving
  // game's cut use the same count, so both keep the same inventory.
  static int64_t carriable(const rt::Ref<mining::Player>& player, const rt::Ref<item::ItemInfo>& item);

  // The gifts this joined game sent in the last `kGiftMemory` seconds, at
  // most `kGiftsKept`: (item, value, name) and this game's own count of it
  // when it gave. Tests set `secondsClock`.
  struct SentGift {
    std::string key;
    int64_t base;
    double at;
  };
  static constexpr double kGiftMemory = 10;
  static constexpr size_t kGiftsKept = 64;
  static std::deque<SentGift>& sentGifts();
  static inline double (*secondsClock)() = nullptr;

 private:
  // The gift notice for `delta` items.
  void giftNotice(int64_t delta) const;
  // A change this game refuses (in whole or in part), as the host's
  // refusals read: "Message Error: OItemEvent from <peer>: code 67, <why>",
  // folded per peer (PeerErrors::fold).
  void refused(IConnection* connection, const std::string& why) const;
  // The key of (item, value, name) in `sentGifts`.
  std::string giftKey() const;
  static double seconds();
  // The count this game had when it sent the newest recent gift of the key
  // that `count` can give back (below `count`); that gift and the older
  // ones of the key are dropped. -1 when none.
  int64_t takeGiftBase();
};

}  // namespace mining::network::event
