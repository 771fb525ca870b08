#pragma once
// Who may change what: the host's rule for every registered event code when
// a joined game sends it. The host's world is the one its save keeps, so a
// joined game's event is applied and passed on only when the sender's own
// player may make that change:
//
// - HostOnly: only the host issues it (joins and leaves, areas and
//   interiors handed out, area removal and renaming, object and structure
//   ids, the answer to a shared choice). A joined game's copy is refused.
// - OwnPlayer: a change of one player, which only that player's game sends;
//   the player it names (and, in an event array, every sub-event's) must be
//   the sender's own.
// - Checked: a change of the shared world or an answer the host gives; the
//   event is checked against the host's own world before it applies (the
//   row's check, besides what reading it and its validity already test).
//
// `admit` throws the refusal's text; the host's receipt reports it as a
// message error (folded per peer and code, see PeerErrors), and the event is
// neither executed nor forwarded.
//
// Every world change a joined game sends is checked as that game checks its
// own player before it acts: the target (a structure, an object, a cell, a
// placed record) must be in the area where the sender's player or its
// vehicle stands and within the reach the action has there (`Reach`),
// measured from the player's (or the vehicle's) centre at the place the
// host accepted for it (AcceptedPlace) to the nearest edge of the target,
// the shorter way across a looping area's seam, with `kStale` added for a
// place up to a second of network delay old. Another player's inventory
// changes only by a gift the sender paid for (`checkGift`), removals,
// placements, drops, pickups and cell writes are bounded per second by what
// a player's actions make at once (see the bounds below), and the shared
// state changes only as the sender's game could change it from the loaded
// data (`StateAuthority`).

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {
class Player;
}

namespace mining::world {
class Area;
class Object;
}

namespace mining::network {

namespace event {
class NetworkEvent;
}

class EventAuthority {
 public:
  enum class Kind { HostOnly, OwnPlayer, Checked };

  // A check of one event from `from` against the host's world; throws the
  // reason for a refusal.
  using Check = void (*)(event::NetworkEvent& e, const rt::String& from);

  struct Row {
    int32_t code;
    Kind kind;
    // What the host checks (for the table's readers), or null.
    const char* checks;
    // The host's own check beyond reading and validity, or null.
    Check check;
  };

  // One row per registered event code, in code order.
  static const std::vector<Row>& table();
  // The row of `code`, or null.
  static const Row* of(int32_t code);
  static const char* kindName(Kind kind);

  // Throws the refusal when the host may not take `e` (received with
  // `code`) from the joined game of `from`. Throws `Late` for an event of an
  // object in the area the sender's player left a moment ago, or in an area
  // a way out of the sender's accepted place leads into: the sender's game
  // runs the objects of its player's area, and their moves go as datagrams
  // that may overtake the teleport, so it is dropped without a message
  // error (the object goes on as the host has it).
  static void admit(event::NetworkEvent& e, int32_t code, const rt::String& from);
  struct Late {};

  // The user other than `from` that `e` speaks for (a player event's user;
  // in an array any sub-event's), or null.
  static rt::String foreignUser(event::NetworkEvent& e, const rt::String& from);

  // The rule for damage to a player from a joined game: an attacker that
  // resolved on the host, the sender's own player (PvP on) or an object in
  // the area where both the victim and the sender's player are, within
  // kDamageReach pixels of the victim, and a blow of at most the victim's
  // maximum health.
  static constexpr double kDamageReach = 1024;
  static void checkDamage(event::NetworkEvent& e, const rt::String& from);

  // A reach in pixels, across and up or down.
  struct Reach {
    int32_t x, y;
  };
  // How far a player may have moved since the place the host accepted was
  // sent (a second of network delay at about the walking pace; the place
  // itself is the host's, never a claim).
  static constexpr int32_t kStale = 256;
  // Using a station, a chest, a slot, a crop, a trap or an object's
  // inventory: the 8-pixel strip ahead of the player and the storehouses
  // within 3 tiles around it, rounded up to 4 tiles.
  static constexpr Reach kUseReach = {64 + kStale, 64 + kStale};
  // Building and removing: the placement cursor moves up to 256 pixels
  // across and 144 up or down from where it starts, next to the player
  // (two tiles more).
  static constexpr Reach kBuildReach = {256 + 32 + kStale, 144 + 32 + kStale};
  // Cells: the dig reach (the cell ahead, and a blast or a drill's 12
  // tiles around), and tiles placed with the cursor: the larger of both.
  static constexpr Reach kDigReach = {192 + kStale, 192 + kStale};
  static constexpr Reach kCellReach = {256 + 32 + kStale, 192 + kStale};
  // Removing or striking a creature: the damage reach.
  static constexpr Reach kStrikeReach = {static_cast<int32_t>(kDamageReach) + kStale,
                                         static_cast<int32_t>(kDamageReach) + kStale};

  // The row checks (each throws the refusal's reason; an event whose target
  // did not resolve is left to its validity).
  // A structure event: the structure in the sender's area, within `kUseReach`.
  static void checkStructureUse(event::NetworkEvent& e, const rt::String& from);
  // A structure event its game sends wherever its player is in the area (an
  // elevator's call, a character's delivery): the structure in that area.
  static void checkStructureArea(event::NetworkEvent& e, const rt::String& from);
  // 43: as a use; an increase (an NPC's delivery at the storehouse, a
  // repairer's gift) also from the game that runs the area.
  static void checkStructureItems(event::NetworkEvent& e, const rt::String& from);
  // 50: as a use; a removal (a cancel in the station's window) pays, up to
  // what the host's queue holds of the recipe, for the ingredients and
  // results the sender's game puts back into its inventory or a store.
  static void checkQueueChange(event::NetworkEvent& e, const rt::String& from);
  // A removal of a structure: within `kBuildReach`, and the rate bound.
  static void checkStructureRemoval(event::NetworkEvent& e, const rt::String& from);
  // A placed structure or object record (45, 64): its place within
  // `kBuildReach` in the sender's area, and the rate bound.
  static void checkPlacement(event::NetworkEvent& e, const rt::String& from);
  // An object's use (fuel, queues, harvest, its inventory, traps): the
  // object is not another game's player, within `kUseReach`.
  static void checkObjectUse(event::NetworkEvent& e, const rt::String& from);
  // An object event of the area's running (notices, a trap's spring, a
  // vehicle's tool): not another game's player, in the sender's area.
  static void checkObjectArea(event::NetworkEvent& e, const rt::String& from);
  // A removal of an object: not another game's player, no NPC (quest givers
  // among them) and no fixture a player only operates (its definition has
  // an "action" and is not mined); a creature within `kStrikeReach`, any
  // other object within `kBuildReach`; and the rate bound. A creature of an
  // area the sender's game does not run leaves only dead: the host's copy
  // has no health left, or the sender's lethal blow at it was taken this
  // frame or the one before.
  static void checkObjectRemoval(event::NetworkEvent& e, const rt::String& from);
  // 67: on another player's object only a gift (`from` the sender, an
  // increase that the sender's own inventory paid for this frame or the one
  // before, and that the receiver can carry); on any other object a use.
  static void checkGift(event::NetworkEvent& e, const rt::String& from);
  // Another game's player: a gift the receiver cannot take whole has its
  // part that fits applied (the event's count is cut) and the rest, or all
  // of one refused after the sender paid for it (out of reach), is given
  // back to the sender by `giveBack`. Any other object's inventory (an
  // NPC's, a storehouse's, a vehicle's not the sender's) within use reach:
  // a decrease is the sender taking out; an increase only what left the
  // sender's own inventory (or an NPC's own find of one unit while it
  // holds nothing).
  //
  // 68: no rename of another player's items; on any other object a use.
  static void checkRename(event::NetworkEvent& e, const rt::String& from);
  // 25: every cell within `kCellReach` in the sender's area (besides the
  // tile ids and the palette), and the rate bound counted in cells.
  static void checkCells(event::NetworkEvent& e, const rt::String& from);
  // The creatures of an area are run by one game, the area's running one:
  // the first of the session's players, in the session's order, whose
  // player (or vehicle) stands in the area (the host's whenever its player
  // is there). Their moves, steps, digs, attacks and states come from that
  // game alone: one naming a creature of an area another game runs is
  // refused ("a creature of an area the sender's game does not run"). A
  // game that ran the area within the last `kRunGrace` seconds is still
  // taken while it hears that another runs it now.
  static constexpr double kRunGrace = 2;
  static void checkRunning(event::NetworkEvent& e, const rt::String& from);
  // 69, 70, 96 on a creature from a game that does not run its area: that
  // game's player struck it (its health, the knock-back of the blow, the
  // turn it makes): the creature within `kStrikeReach`, its health never
  // raised, and a move of at most `kKnockBack` pixels each way from where
  // the host has it.
  static constexpr int32_t kKnockBack = 128;
  // A blow's drop of a creature's health (69) from such a game is at most
  // `blowBound` of the sender's player, and at most `kBlowsPerSecond` of
  // them come a second; a larger drop, or one past the rate, is refused and
  // the sender's game is told the creature's health the host holds (its
  // copy took the blow), so its next blows are measured from there.
  static constexpr int32_t kBlowsPerSecond = 30;
  static void checkCreatureTouch(event::NetworkEvent& e, const rt::String& from);

  // The most health one blow of `sender`'s player can take from `target`,
  // as the sender's own game computes a blow: the strongest weapon or tool
  // it holds or wears (attack, cut or spirit with its modifier, a shield's
  // reflection), once more for the ammunition a ranged weapon adds (the
  // strongest it holds), plus the player's best attack stat (level and
  // buffs); the vehicle it rides strikes with its own hit damage. The
  // creature's cap on one hit ("max_damage") applies, then the most a hit
  // is multiplied by (a critical hit twice, an element's weakness once
  // more: three times), and a margin for stats the host sees a moment late
  // (`kBlowMargin` per cent and `kBlowSlack`).
  static constexpr int32_t kBlowMargin = 50;
  static constexpr int32_t kBlowSlack = 16;
  static int64_t blowBound(const rt::Ref<Player>& sender, const rt::Ref<world::Object>& target);

  // 101: the area is an interior, and both the rideable object it belongs
  // to (which the move takes out of the world) and the one that takes it
  // over are in the sender's area, within `kUseReach`.
  static void checkVehicle(event::NetworkEvent& e, const rt::String& from);

  // Gives back what gifts could not hand over (`checkGift`): for each, an
  // `OItemEvent` raising the giver's count by the units, applied to the
  // host's copy of the giver and sent to every game, and one to the giver's
  // game alone with the count the receiver holds (that game's copy of the
  // receiver took the whole gift). The host's receipt
  // calls it after each joined game's event, outside its handling (whose
  // replay blocks sends).
  // It also tells each game whose blow at a creature was refused the
  // health the host holds of it.
  static void giveBack();

  // What the sender's own inventory gave up (from its own item events,
  // 6), which pays for its gifts; `frame` is the host's frame.
  static void notePaid(event::NetworkEvent& e, const rt::String& from);

  // The rate bounds per joined game over the last second (sliding), each
  // from the most a player's own actions make at once, so that honest play
  // is never refused:
  // - digging: a stroke at most once a frame (`kStrokesPerSecond`, the
  //   frame cap) mines the tool's target and the extra cells of its dig
  //   pattern (`mostCellsPerStroke`, read from the loaded tools: the core
  //   data's tunnel pick mines 3), so `dugCellsPerSecond` cells a second
  //   (180 with the core data; the console's dig line makes about 31);
  // - every dug cell drops at most one item, which its game puts into the
  //   world with a request (64): item objects placed (`dropsPerSecond`)
  //   are bounded by the cells dug, and their pickups (66) by those plus
  //   the other placements;
  // - other placements (45, 64) and removals (47, 66): one per click of
  //   quick building or clearing, `kPlacementsPerSecond` and
  //   `kRemovalsPerSecond` (the four-player soak's play peaks under 2);
  // - cells (25): the cells dug plus one tile placed a frame, with room
  //   for what the area itself changes after a blast (water running into
  //   the hole): `kCellsPerSecond` (the soak peaks at 35).
  static constexpr int32_t kStrokesPerSecond = 60;
  static constexpr int32_t kRemovalsPerSecond = 24;
  static constexpr int32_t kPlacementsPerSecond = 24;
  static constexpr int32_t kCellsPerSecond = 600;
  static int32_t mostCellsPerStroke();
  static int32_t dugCellsPerSecond();
  static int32_t dropsPerSecond();
  static int32_t pickupsPerSecond();
  // A joined game's requests to save the host's world (106).
  static constexpr int32_t kSavesPerSecond = 2;

  // What a rate bound counts (one window per joined game and kind).
  enum Pace : int32_t {
    kRemovals = 0,
    kPlacements,
    kCells,
    kBlows,
    kStateChanges,
    kDigCounts,
    kKillCounts,
    kDrops,
    kPickups,
    kSaves,
  };
  // Counts `n` of `pace` by `from`; throws the refusal past `limit` a
  // second, and marks it as a refusal of pace (`refusedForPace`).
  static void countRate(event::NetworkEvent& e, const rt::String& from, int32_t pace, int32_t n, int32_t limit);
  // Whether the refusal the last `admit` threw was a rate bound's: the
  // host's receipt counts those apart from other refusals (PeerErrors'
  // pace account), so a game that is only quick is not disconnected.
  static bool refusedForPace();
  // Throws "<Event> from <user>: code <n>, <why>", the table's refusal.
  [[noreturn]] static void throwRefusal(event::NetworkEvent& e, const rt::String& from, const std::string& why);

  // The rows without a check of their own elsewhere: 13, a request for an
  // area the host's world holds or the loaded data defines; 77, a shot
  // into the area where the sender's player is; 105, a finite hour; 106,
  // at most `kSavesPerSecond` save requests; 107, a pick of a shared
  // choice the host's world shows.
  static void checkAreaRequest(event::NetworkEvent& e, const rt::String& from);
  // 8-11: a vehicle's equipment from the game whose player rides it or is
  // in its area (a player's: its own game's, which the event checks).
  static void checkHolder(event::NetworkEvent& e, const rt::String& from);
  static void checkShot(event::NetworkEvent& e, const rt::String& from);
  static void checkTime(event::NetworkEvent& e, const rt::String& from);
  static void checkSaveRequest(event::NetworkEvent& e, const rt::String& from);
  static void checkPick(event::NetworkEvent& e, const rt::String& from);

  // Where the host refused a change the sender's game already shows, it
  // tells that game so its world goes back to the host's: a refused cell
  // write is answered with the host's cells there (a tile batch), a
  // refused removal of an object or structure with the host's record of it
  // (its request with the host's id, as a new one reaches a joined game).
  // Sent by `giveBack`, after the receipt.
  static void noteRefusedCells(event::NetworkEvent& e, const rt::String& from);
  static void noteRefusedRemoval(event::NetworkEvent& e, const rt::String& from);

  // A new session (or a user that left): the ledgers start afresh.
  static void reset();
  static void forget(const rt::String& user);

  // The host's frame (the application's frame count); tests set `frameClock`.
  static inline int64_t (*frameClock)() = nullptr;
  // Seconds of a steady clock (PeerErrors'); tests set `secondsClock`.
  static inline double (*secondsClock)() = nullptr;

 private:
  static int64_t frame();
  static double seconds();
  static bool& paceRefusal();
  static void checkObjectRemovalOf(event::NetworkEvent& e, const rt::String& from, const rt::Ref<world::Object>& o);
  // The host's answers to refused changes, sent by `giveBack`.
  static void sendBackRefused();
  // Forgets the answers due to `user` (null: to everyone).
  static void forgetRefused(const rt::String& user);
  // Takes `n` of what `from` paid in item (id, value, name); false when
  // less was paid this frame and the one before.
  static bool takePaid(const rt::String& from, const std::string& item, int32_t value, const rt::String& name,
                       int32_t n);

  struct Paid {
    int64_t frame;
    int32_t left;
  };
  using PaidKey = std::tuple<std::string, std::string, int32_t, std::string, bool>;
  static std::map<PaidKey, std::vector<Paid>>& paid();
  struct GiveBack {
    rt::String user;
    rt::Ref<Player> receiver;
    rt::Ref<item::ItemInfo> item;
    int32_t value;
    rt::String name;
    int32_t count;
  };
  static std::vector<GiveBack>& pending();
  // Gifts given back per giver (for folding their lines).
  static std::map<std::string, int64_t>& givenBack();
  struct Window {
    double start = 0;
    int32_t count = 0;
    int32_t previous = 0;
  };
  static std::map<std::pair<std::string, int32_t>, Window>& rates();
  // A refused blow's sender and creature, told the host's health after the
  // receipt (`giveBack`).
  struct Resync {
    rt::String user;
    rt::Ref<world::Object> creature;
  };
  static std::vector<Resync>& resyncs();
  // The host's frame of each (user, creature id) lethal blow taken.
  static std::map<std::pair<std::string, int32_t>, int64_t>& lethal();
  // Whether `from`'s game runs `area` (or did within `kRunGrace`).
  static bool runsArea(const rt::Ref<world::Area>& area, const rt::String& from);
  // When each (user, area id) was last seen running the area.
  static std::map<std::pair<std::string, std::string>, double>& ran();
};

}  // namespace mining::network
