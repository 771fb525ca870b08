#include "mining/network/EventAuthority.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/network/AcceptedPlace.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/StateAuthority.hpp"
#include "mining/network/event/ChangeVehicle.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/network/event/OItemRename.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "mining/network/event/QuestNoticeEvent.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/network/event/SmelterQueueChange.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/Application.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

using Kind = EventAuthority::Kind;

std::string className(event::NetworkEvent& e) {
  const std::string full = e.__class()->name().std();
  const size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

[[noreturn]] void refuse(event::NetworkEvent& e, const rt::String& from, const std::string& why) {
  rt::throwString(className(e) + " from " + from.std() + ": " + why);
}

// A refusal that names the code too: "<Event> from <user>: code <n>, <why>".
[[noreturn]] void refuseCode(event::NetworkEvent& e, const rt::String& from, const std::string& why) {
  refuse(e, from, "code " + std::to_string(e.getCode()) + ", " + why);
}

// The host's copy of a user's player (its own for the host's name), or null.
rt::Ref<Player> playerOf(const rt::String& name) { return AcceptedPlace::playerOf(name); }

// Whether `o` is the player of `name` or the vehicle it rides.
bool ownedBy(const rt::Ref<world::Object>& o, const rt::Ref<Player>& player) {
  if (!o || !player) return false;
  if (o.get() == static_cast<world::Object*>(player.get())) return true;
  return player->vehicle && o.get() == static_cast<world::Object*>(player->vehicle.get());
}

// The area a player's body is in: its vehicle's while it rides one.
rt::Ref<world::Area> bodyArea(const rt::Ref<Player>& p) {
  if (p->vehicle) return p->vehicle->getArea();
  return p->getArea();
}



// A target's place: its area and its bounds in area pixels.
struct Place {
  rt::Ref<world::Area> area;
  double x = 0, y = 0, w = 0, h = 0;
};

Place placeOf(const rt::Ref<structure::Structure>& s) {
  Place p;
  p.area = rt::as<world::Area>(s->getArea());
  // The bounds rectangle is a shared scratch one: read at once.
  if (rt::Ref<platform::geom::Rectangle> b = s->getBounds()) {
    p.x = b->x;
    p.y = b->y;
    p.w = b->width;
    p.h = b->height;
  } else {
    p.x = s->xPos;
    p.y = s->yPos;
  }
  return p;
}

Place placeOf(const rt::Ref<world::Object>& o) {
  Place p;
  p.area = o->getArea();
  p.x = o->xPos;
  p.y = o->yTop();
  p.w = std::max(0, o->_width);
  p.h = std::max(0, o->_height);
  return p;
}

// The gap in pixels between a point and the target's bounds, across (the
// shorter way over a looping area's seam) and up or down.
std::pair<double, double> gapTo(const Place& t, double px, double py) {
  const double cx = t.x + t.w / 2, cy = t.y + t.h / 2;
  double dx = cx - px;
  if (t.area && std::isfinite(dx) && std::abs(dx) < 1e9) dx = t.area->adjustDx(static_cast<int32_t>(std::lround(dx)));
  const double gx = std::max(0.0, std::abs(dx) - t.w / 2);
  const double gy = std::max(0.0, std::abs(cy - py) - t.h / 2);
  return {gx, gy};
}

std::string pixels(double v) { return std::to_string(static_cast<int64_t>(std::min(v, 1e15))); }

// The target must be in the area where the sender's player, or the vehicle
// it rides, stands, and within `reach` of it.
void near(event::NetworkEvent& e, const rt::String& from, const Place& target, EventAuthority::Reach reach,
          const char* what) {
  // A target in no area is in nobody's world (and in no save): nothing to
  // keep from the sender.
  if (!target.area) return;
  const rt::Ref<Player> sender = playerOf(from);
  if (!sender) refuseCode(e, from, "the sender has no player here");
  std::vector<rt::Ref<world::Object>> bodies{rt::Ref<world::Object>(sender)};
  if (sender->vehicle) bodies.push_back(rt::Ref<world::Object>(sender->vehicle));
  bool inArea = false;
  double bestX = 1e18, bestY = 1e18;
  // Measured from the place the host accepted for the sender's body (the
  // vehicle while it rides one), not from what the sender last claimed.
  AcceptedPlace::Place held;
  const bool accepted = AcceptedPlace::of(from, held);
  const rt::Ref<world::Object> body = bodies.back();
  for (const rt::Ref<world::Object>& b : bodies) {
    if ((accepted ? held.area : b->getArea()) != target.area) continue;
    inArea = true;
    const double shiftX = accepted ? held.x - body->xPos : 0, shiftY = accepted ? held.y - body->yTile : 0;
    const auto [gx, gy] = gapTo(target, b->getCenterX() + shiftX, b->getCenterY() + shiftY);
    if (gx <= reach.x && gy <= reach.y) return;
    if (std::max(gx - reach.x, gy - reach.y) < std::max(bestX - reach.x, bestY - reach.y)) {
      bestX = gx;
      bestY = gy;
    }
  }
  if (!inArea) refuseCode(e, from, std::string(what) + " is not in the area of the sender's player");
  refuseCode(e, from,
             std::string(what) + " is out of reach (" + pixels(bestX) + " px across, " + pixels(bestY) +
                 " px up or down; reach " + std::to_string(reach.x) + " by " + std::to_string(reach.y) + ")");
}

rt::Ref<structure::Structure> structureOf(event::NetworkEvent& e) {
  auto* se = dynamic_cast<event::StructureNetworkEvent*>(&e);
  return se ? se->structure : nullptr;
}

rt::Ref<world::Object> objectOf(event::NetworkEvent& e) {
  auto* oe = dynamic_cast<event::ObjectNetworkEvent*>(&e);
  return oe ? oe->object : nullptr;
}

// Whether the object is a player of another game (and not the sender's own
// player or its vehicle).
bool anotherPlayer(const rt::Ref<world::Object>& o, const rt::String& from) {
  return o && o->isPlayer() && !ownedBy(o, playerOf(from));
}

// The definition's attribute, or null.
rt::String definitionAttr(const rt::Ref<world::Object>& o, const char* name) {
  if (!o || !o->info || !o->info->xml) return rt::String();
  return o->info->xml->get(rt::String(name));
}

// An integer attribute of a definition or modifier: 0 when absent or no
// number.
int64_t xmlInt(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return 0;
  return rt::parseInt(xml->get(rt::String(name)).view()).value_or(0);
}

// The count the inventory holds of (item, value, name).
int32_t heldOf(const rt::Ref<item::Inventory>& inventory, const rt::Ref<item::ItemInfo>& item, int32_t value,
               const rt::String& name) {
  if (!inventory || !item) return 0;
  if (rt::Ref<item::ItemData> stack = inventory->getItem(item))
    if (rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true)) return values->getValueCount(value);
  return 0;
}

// Whether `n` is 10, 100, 1000, ...
bool tenfold(int64_t n) {
  if (n < 10) return false;
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

// A world object event may not move, hurt or remove another game's player
// (a player changes only through its own game's player events), nor touch
// an object outside the area where the sender's player stands.
void notAnotherPlayer(event::NetworkEvent& e, const rt::String& from) {
  auto* oe = dynamic_cast<event::ObjectNetworkEvent*>(&e);
  if (!oe || !oe->object) return;
  if (ownedBy(oe->object, playerOf(from))) return;
  // Also one that holds for another kind of object only (an enemy's or a
  // dragon's move aimed at a player): a joined game's own never names one.
  if (oe->object->isPlayer()) refuseCode(e, from, "another player's object");
  // The sender's game runs the objects of its player's area, and sends
  // their moves as datagrams that may overtake the reliable teleport: what
  // it sent of the area its player just left, or of the area a way out of
  // its accepted place leads into (shown, and its objects run, as the
  // teleport goes out), is no claim.
  if (AcceptedPlace::leftLately(from, oe->object->getArea()) || AcceptedPlace::onItsWay(from, oe->object->getArea()))
    throw EventAuthority::Late{};
  near(e, from, placeOf(oe->object), {INT32_MAX, INT32_MAX}, "the object");
}


// Sub-events of an array are checked as the array's code says.
void eachSub(event::NetworkEvent& e, const rt::String& from) {
  auto* a = dynamic_cast<event::ArrayNetworkEvent*>(&e);
  if (!a || !a->events) return;
  for (int32_t i = 0; i < a->events->length(); ++i)
    if (rt::Ref<event::NetworkEvent> sub = a->events->get(i)) EventAuthority::checkRunning(*sub, from);
}

constexpr const char* kOwn = "the player named is the sender's";
constexpr const char* kObject = "the object is not another game's player, in the sender's area";
constexpr const char* kFloats =
    "the object is not another game's player, in the sender's area, a creature's only from the game that runs its "
    "area; its floats are finite and within 1e7";
constexpr const char* kEquip = "the holder resolves; a player holder is the sender's, a vehicle in the sender's area";
constexpr const char* kUse = "the structure in the sender's area, within the use reach";
constexpr const char* kStructureArea = "the structure in the sender's area";
constexpr const char* kRemove = "the structure in the sender's area, within the cursor's reach; a rate bound";
constexpr const char* kRemoveObject =
    "not another game's player, no NPC or operated fixture; in the sender's area within the cursor's reach "
    "(a creature: the strike reach); a rate bound; a creature of an area another game runs only dead";
constexpr const char* kGift =
    "another player's: a gift from the sender, an increase its own inventory paid for, within the use reach; what "
    "the receiver cannot carry, or all of a paid gift refused, goes back to the sender; any other object's within the "
    "use reach: a decrease, or an increase the sender's inventory paid for (an NPC's own find of one)";
constexpr const char* kRename = "not another player's items; else the object within the use reach";
constexpr const char* kObjectUse = "not another game's player; the object in the sender's area, within the use reach";
constexpr const char* kObjectArea = "not another game's player; the object in the sender's area";
constexpr const char* kArray =
    "each sub-event's object is not another game's player, in the sender's area; a creature's only from the game "
    "that runs its area";
constexpr const char* kRunning =
    "the object is not another game's player, in the sender's area; a creature's only from the game that runs its "
    "area";
constexpr const char* kMoveTouch =
    "the sender's own player or vehicle: a move its accepted place takes; else the object is not another game's "
    "player, in the sender's area; a creature of an area another game runs: what a blow does to it (its health, "
    "never raised, lowered by at most one blow of the sender's player, 30 blows a second; its turn, a knock-back), "
    "within the strike reach";
constexpr const char* kTouch =
    "the object is not another game's player, in the sender's area; a creature of an area another game runs: what "
    "a blow does to it (its health, never raised, lowered by at most one blow of the sender's player, 30 blows a "
    "second; its turn, a knock-back), within the strike reach";

}  // namespace

const std::vector<EventAuthority::Row>& EventAuthority::table() {
  static const std::vector<Row> rows = {
      {0, Kind::HostOnly, "leaves are the host's", nullptr},
      {1, Kind::HostOnly, "joins are the host's", nullptr},
      {2, Kind::OwnPlayer, "the player named is the sender's; a new area only along a way out of its accepted place", &AcceptedPlace::checkTeleport},
      {3, Kind::OwnPlayer, "the player named is the sender's; a death opens the respawn", &AcceptedPlace::noteHealth},
      {4, Kind::OwnPlayer, kOwn, nullptr},
      {5, Kind::OwnPlayer, kOwn, nullptr},
      {6, Kind::OwnPlayer, "the player named is the sender's; what leaves its inventory pays for its gifts", &notePaid},
      {7, Kind::OwnPlayer, kOwn, nullptr},
      {8, Kind::Checked, kEquip, &checkHolder},
      {9, Kind::Checked, kEquip, &checkHolder},
      {10, Kind::Checked, kEquip, &checkHolder},
      {11, Kind::Checked, kEquip, &checkHolder},
      {12, Kind::OwnPlayer, kOwn, nullptr},
      {13, Kind::Checked, "a request for an area by an id of at most 256 bytes, answered to the asker alone (an area the host cannot make: \"missing_area\")", &checkAreaRequest},
      {14, Kind::HostOnly, "areas are handed out by the host", nullptr},
      {15, Kind::HostOnly, "only the host removes an area", nullptr},
      {16, Kind::OwnPlayer, kOwn, nullptr},
      {17, Kind::OwnPlayer, kOwn, nullptr},
      {18, Kind::OwnPlayer, kOwn, nullptr},
      {19, Kind::OwnPlayer, kOwn, nullptr},
      {20, Kind::OwnPlayer, kOwn, nullptr},
      {21, Kind::OwnPlayer, kOwn, nullptr},
      {22, Kind::OwnPlayer, kOwn, nullptr},
      {23, Kind::OwnPlayer, kOwn, nullptr},
      {24, Kind::OwnPlayer, kOwn, nullptr},
      {25, Kind::Checked, "defined tile ids only, at most 255 palette names, values within the palette; every cell within the dig or cursor reach in the sender's area; a rate bound", &checkCells},
      {26, Kind::HostOnly, "only the host renames an area", nullptr},
      {27, Kind::OwnPlayer, kOwn, nullptr},
      {28, Kind::Checked, "a quest the host's state holds, removed only where the loaded data removes it (by id or giver); a rate bound", &StateAuthority::checkQuestRemoval},
      {29, Kind::OwnPlayer, kOwn, nullptr},
      {30, Kind::Checked, "a flag the loaded data or the program names; cleared only where a script clears it; a rate bound", &StateAuthority::checkFlag},
      {31, Kind::Checked, "a variable the loaded data names; a value its scripts set it to; a rate bound", &StateAuthority::checkVar},
      {32, Kind::Checked, "a defined tile's counter, never below 0, below the host's taken as the host's, rising at most as fast as a player digs", &StateAuthority::checkCounter},
      {33, Kind::Checked, "a defined object's counter, never below 0, below the host's taken as the host's, rising at most as fast as a player removes", &StateAuthority::checkCounter},
      {34, Kind::Checked, "a string key the loaded data names, a value of at most 1024 bytes; a rate bound", &StateAuthority::checkString},
      {35, Kind::Checked, "a defined achievement, only gained; a rate bound", &StateAuthority::checkAchievement},
      {36, Kind::Checked, "a contact the loaded data or an object definition names, a value of at most 1024 bytes, removed only where a script removes it; a rate bound", &StateAuthority::checkContact},
      {37, Kind::Checked, "a known recipe, a list the loaded data names; a rate bound", &StateAuthority::checkRecipeList},
      {38, Kind::Checked, "a known recipe, a list the loaded data names; a rate bound", &StateAuthority::checkRecipeList},
      {39, Kind::OwnPlayer, kOwn, nullptr},
      {41, Kind::OwnPlayer, kOwn, nullptr},
      {42, Kind::OwnPlayer, kOwn, nullptr},
      {43, Kind::Checked, "the structure in the sender's area, within the use reach; an increase also from the game that runs the area (an NPC's delivery, a job's gift)", &checkStructureItems},
      {44, Kind::Checked, kUse, &checkStructureUse},
      {45, Kind::Checked, "a structure placed where it fits, within the cursor's reach in the sender's area; answered with its id or a refusal", &checkPlacement},
      {46, Kind::HostOnly, "ids are the host's", nullptr},
      {47, Kind::Checked, kRemove, &checkStructureRemoval},
      {48, Kind::Checked, kUse, &checkStructureUse},
      {49, Kind::Checked, kUse, &checkStructureUse},
      {50, Kind::Checked, "the structure in the sender's area, within the use reach; a removal gives back what the host's queue holds of it, which pays for the sender's putting it into a store", &checkQueueChange},
      {51, Kind::Checked, kUse, &checkStructureUse},
      {52, Kind::Checked, kUse, &checkStructureUse},
      {53, Kind::Checked, kUse, &checkStructureUse},
      {54, Kind::Checked, kUse, &checkStructureUse},
      {55, Kind::Checked, kStructureArea, &checkStructureArea},
      {56, Kind::HostOnly, "a market's restock is the host's", nullptr},
      {57, Kind::Checked, kUse, &checkStructureUse},
      {58, Kind::Checked, kUse, &checkStructureUse},
      {59, Kind::Checked, kUse, &checkStructureUse},
      {60, Kind::Checked, kUse, &checkStructureUse},
      {61, Kind::Checked, kUse, &checkStructureUse},
      {62, Kind::Checked, kUse, &checkStructureUse},
      {63, Kind::Checked, kUse, &checkStructureUse},
      {64, Kind::Checked, "an object placed in a live area, within the cursor's reach in the sender's area; answered with its id or a refusal", &checkPlacement},
      {65, Kind::HostOnly, "ids are the host's", nullptr},
      {66, Kind::Checked, kRemoveObject, &checkObjectRemoval},
      {67, Kind::Checked, kGift, &checkGift},
      {68, Kind::Checked, kRename, &checkRename},
      {69, Kind::Checked, kTouch, &checkCreatureTouch},
      {70, Kind::Checked, kMoveTouch, &checkCreatureTouch},
      {71, Kind::Checked, kObject, &notAnotherPlayer},
      {72, Kind::Checked, kObjectUse, &checkObjectUse},
      {73, Kind::Checked, kObjectUse, &checkObjectUse},
      {74, Kind::Checked, kObjectUse, &checkObjectUse},
      {75, Kind::Checked, kObjectUse, &checkObjectUse},
      {76, Kind::OwnPlayer, kOwn, nullptr},
      {77, Kind::Checked, "the area resolves and is the sender's player's; the projectile's numbers are finite", &checkShot},
      {78, Kind::Checked, kObjectArea, &checkObjectArea},
      {79, Kind::Checked, "a request for the interior of an object in the sender's area, answered to the asker alone", &checkObjectArea},
      {80, Kind::HostOnly, "interiors are handed out by the host", nullptr},
      {81, Kind::Checked, kObject, &notAnotherPlayer},
      {82, Kind::Checked, kObject, &notAnotherPlayer},
      {83, Kind::Checked, kObject, &notAnotherPlayer},
      {84, Kind::Checked, kObject, &notAnotherPlayer},
      {85, Kind::Checked, kObject, &notAnotherPlayer},
      {86, Kind::Checked, kStructureArea, &checkStructureArea},
      {87, Kind::Checked, kObjectArea, &checkObjectArea},
      {88, Kind::Checked, kObject, &notAnotherPlayer},
      {89, Kind::OwnPlayer, kOwn, nullptr},
      {90, Kind::Checked, kObjectArea, &checkObjectArea},
      {92, Kind::Checked, kObjectArea, &checkObjectArea},
      {93, Kind::Checked, kArray, &eachSub},
      {94, Kind::Checked, kRunning, &checkRunning},
      {95, Kind::Checked, kObject, &notAnotherPlayer},
      {96, Kind::Checked, kTouch, &checkCreatureTouch},
      {97, Kind::Checked, kObjectArea, &checkObjectArea},
      {98, Kind::Checked, kObjectArea, &checkObjectArea},
      {99, Kind::Checked, kObjectUse, &checkObjectUse},
      {100, Kind::Checked, kObjectArea, &checkObjectArea},
      {101, Kind::Checked, "an interior's move: the rideable object it belongs to and the one taking it over in the sender's area, within the use reach", &checkVehicle},
      {103, Kind::Checked,
       "an attacker of the sender's (its player with PvP on, or an object in the area it shares with the victim), "
       "within reach, a blow of at most the victim's maximum health",
       &checkDamage},
      {104, Kind::OwnPlayer, kOwn, nullptr},
      {105, Kind::Checked, "a joined game's own \"set_time\": a finite hour", &checkTime},
      {106, Kind::Checked, "a request: the host saves its own world; a rate bound", &checkSaveRequest},
      {107, Kind::Checked, "a pick the host settles itself; its scene, show and choice ids at most 256 bytes", &checkPick},
      {108, Kind::HostOnly, "the host settles shared choices", nullptr},
      {109, Kind::Checked, kFloats, &checkRunning},
      {110, Kind::Checked, kFloats, &checkRunning},
      {111, Kind::Checked, kFloats, &checkRunning},
      {112, Kind::Checked, kArray, &eachSub},
      {113, Kind::Checked, kArray, &eachSub},
      {114, Kind::OwnPlayer, kOwn, nullptr},
      {115, Kind::Checked, kRunning, &checkRunning},
      {116, Kind::Checked, kRunning, &checkRunning},
      {117, Kind::Checked, kRunning, &checkRunning},
      {118, Kind::Checked, kObject, &notAnotherPlayer},
      {119, Kind::Checked, kRunning, &checkRunning},
      {121, Kind::Checked, kRunning, &checkRunning},
      {122, Kind::Checked, kRunning, &checkRunning},
      {123, Kind::Checked, kRunning, &checkRunning},
      {124, Kind::Checked, kArray, &eachSub},
      {125, Kind::Checked, kObject, &notAnotherPlayer},
      {126, Kind::OwnPlayer, kOwn, nullptr},
      {127, Kind::OwnPlayer, kOwn, nullptr},
      {128, Kind::OwnPlayer, kOwn, nullptr},
      {129, Kind::OwnPlayer, kOwn, nullptr},
  };
  return rows;
}

const EventAuthority::Row* EventAuthority::of(int32_t code) {
  const std::vector<Row>& rows = table();
  auto it = std::lower_bound(rows.begin(), rows.end(), code, [](const Row& r, int32_t c) { return r.code < c; });
  return it != rows.end() && it->code == code ? &*it : nullptr;
}

const char* EventAuthority::kindName(Kind kind) {
  switch (kind) {
    case Kind::HostOnly:
      return "host only";
    case Kind::OwnPlayer:
      return "own player";
    case Kind::Checked:
      return "checked";
  }
  return "?";
}

rt::String EventAuthority::foreignUser(event::NetworkEvent& e, const rt::String& from) {
  if (auto* p = dynamic_cast<event::PlayerNetworkEvent*>(&e)) {
    // Damage names the player a hit struck, never the sender's own; its
    // own rule (checkDamage) decides.
    if (dynamic_cast<event::DamagePlayerEvent*>(&e)) return rt::String();
    return !p->user.isNull() && p->user != from ? p->user : rt::String();
  }
  if (auto* q = dynamic_cast<event::QuestNoticeEvent*>(&e))
    return !q->user.isNull() && q->user != from ? q->user : rt::String();
  if (auto* a = dynamic_cast<event::ArrayNetworkEvent*>(&e)) {
    if (!a->events) return rt::String();
    for (int32_t i = 0; i < a->events->length(); ++i)
      if (rt::Ref<event::NetworkEvent> sub = a->events->get(i))
        if (rt::String other = foreignUser(*sub, from); !other.isNull()) return other;
  }
  return rt::String();
}

void EventAuthority::admit(event::NetworkEvent& e, int32_t code, const rt::String& from) {
  paceRefusal() = false;
  const Row* row = of(code);
  if (const rt::String other = foreignUser(e, from); !other.isNull())
    rt::throwString("Event " + e.__class()->name().std() + " for " + other.std() + " from " + from.std() + ": code " +
                    std::to_string(code) + ", the player of another game");
  // A code outside the table is no game event (a test's own): the player
  // check alone.
  if (!row) return;
  if (row->kind == Kind::HostOnly)
    refuse(e, from, "code " + std::to_string(code) + " is sent by the host alone");
  if (row->check) row->check(e, from);
}

void EventAuthority::throwRefusal(event::NetworkEvent& e, const rt::String& from, const std::string& why) {
  refuseCode(e, from, why);
}

bool& EventAuthority::paceRefusal() {
  static bool pace = false;
  return pace;
}

bool EventAuthority::refusedForPace() { return paceRefusal(); }

void EventAuthority::checkDamage(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::DamagePlayerEvent*>(&ev);
  // A body the reading left without a victim is dropped as invalid.
  if (!e || e->user.isNull()) return;
  const rt::Ref<Player> victim = playerOf(e->user);
  const rt::Ref<Player> sender = playerOf(from);
  if (!victim || !sender) refuse(ev, from, "no victim or sender player here");
  const rt::Ref<world::Object> attacker = e->attacker;
  if (!attacker) refuse(ev, from, "a blow without an attacker");
  if (attacker->isPlayer() || rt::as<world::vehicle::Vehicle>(attacker)) {
    // A player's blow is the sender's own player's (or its vehicle's), and
    // hurts another player only with PvP on; the victim collecting a
    // projectile's hit itself is the one exception.
    const bool self = ownedBy(attacker, victim);
    if (!self && !ownedBy(attacker, sender)) refuse(ev, from, "a blow by another player");
    if (!self && !Player::PVP) refuse(ev, from, "a blow between players without PvP");
  }
  const rt::Ref<world::Area> where = bodyArea(victim);
  if (!where || attacker->getArea() != where) refuse(ev, from, "the attacker is not in the victim's area");
  if (bodyArea(sender) != where) refuse(ev, from, "the sender's player is not in the victim's area");
  const double dx = attacker->getCenterX() - victim->getCenterX();
  const double dy = attacker->getCenterY() - victim->getCenterY();
  if (!(std::hypot(dx, dy) <= kDamageReach)) refuse(ev, from, "the attacker is out of reach");
  const int32_t most = std::max(1, victim->getMaxHealth());
  if (e->damage > most)
    refuse(ev, from, "a blow of " + std::to_string(e->damage) + " (at most " + std::to_string(most) + ")");
}


// ---- reach and area ----

void EventAuthority::checkStructureUse(event::NetworkEvent& e, const rt::String& from) {
  if (rt::Ref<structure::Structure> s = structureOf(e)) near(e, from, placeOf(s), kUseReach, "the structure");
}

void EventAuthority::checkStructureArea(event::NetworkEvent& e, const rt::String& from) {
  if (rt::Ref<structure::Structure> s = structureOf(e))
    near(e, from, placeOf(s), {INT32_MAX, INT32_MAX}, "the structure");
}

void EventAuthority::checkStructureRemoval(event::NetworkEvent& e, const rt::String& from) {
  if (rt::Ref<structure::Structure> s = structureOf(e)) {
    try {
      countRate(e, from, kRemovals, 1, kRemovalsPerSecond);
      near(e, from, placeOf(s), kBuildReach, "the structure");
    } catch (...) {
      noteRefusedRemoval(e, from);
      throw;
    }
  }
}

void EventAuthority::checkPlacement(event::NetworkEvent& e, const rt::String& from) {
  Place p;
  if (auto* r = dynamic_cast<event::RequestStructure*>(&e)) {
    if (!r->structure) return;
    p.x = r->structure->xPos;
    p.y = r->structure->yPos;
    p.area = r->area;
  } else if (auto* o = dynamic_cast<event::RequestObject*>(&e)) {
    if (!o->object) return;
    p = placeOf(o->object);
    p.area = o->area;
  } else {
    return;
  }
  // The host answers an unknown area itself (a refusal, as for any request
  // it cannot place).
  if (!p.area) return;
  // An item put into the world (a dug cell's drop among them) counts with
  // the drops; any other placement with the building.
  auto* request = dynamic_cast<event::RequestObject*>(&e);
  if (request && rt::as<world::ItemObject>(request->object))
    countRate(e, from, kDrops, 1, dropsPerSecond());
  else
    countRate(e, from, kPlacements, 1, kPlacementsPerSecond);
  near(e, from, p, kBuildReach, "the place");
}

void EventAuthority::checkObjectUse(event::NetworkEvent& e, const rt::String& from) {
  rt::Ref<world::Object> o = objectOf(e);
  if (!o) return;
  if (anotherPlayer(o, from)) refuseCode(e, from, "another player's object");
  if (ownedBy(o, playerOf(from))) return;
  near(e, from, placeOf(o), kUseReach, "the object");
}

void EventAuthority::checkObjectArea(event::NetworkEvent& e, const rt::String& from) {
  rt::Ref<world::Object> o = objectOf(e);
  if (!o) return;
  if (anotherPlayer(o, from)) refuseCode(e, from, "another player's object");
  if (ownedBy(o, playerOf(from))) return;
  near(e, from, placeOf(o), {INT32_MAX, INT32_MAX}, "the object");
}

void EventAuthority::checkObjectRemoval(event::NetworkEvent& e, const rt::String& from) {
  rt::Ref<world::Object> o = objectOf(e);
  if (!o) return;
  if (anotherPlayer(o, from)) refuseCode(e, from, "another player's object");
  // A removal naming its own player is dropped as invalid by the event.
  if (o->isPlayer() || !e.isValid()) return;
  try {
    checkObjectRemovalOf(e, from, o);
  } catch (...) {
    noteRefusedRemoval(e, from);
    throw;
  }
}

void EventAuthority::checkObjectRemovalOf(event::NetworkEvent& e, const rt::String& from,
                                          const rt::Ref<world::Object>& o) {
  // An item lying in the world is picked up as fast as digging drops them.
  if (rt::as<world::ItemObject>(o))
    countRate(e, from, kPickups, 1, pickupsPerSecond());
  else
    countRate(e, from, kRemovals, 1, kRemovalsPerSecond);
  if (rt::as<npc::NPC>(o)) refuseCode(e, from, "an NPC is not removed by a player");
  if (!definitionAttr(o, "action").isNull() && definitionAttr(o, "mine").isNull())
    refuseCode(e, from, "a fixture that players operate is not removed by a player");
  near(e, from, placeOf(o), rt::as<enemy::Enemy>(o) ? kStrikeReach : kBuildReach, "the object");
  // A creature leaves the world of an area another game runs only by its
  // death: a blow that took its last health, which the sender's game sent
  // (and the host took) before the removal.
  if (rt::as<enemy::Enemy>(o) && !runsArea(o->getArea(), from) && o->health > 0) {
    auto it = lethal().find({from.std(), o->__id});
    if (it == lethal().end() || it->second < frame() - 1)
      refuseCode(e, from, "a living creature (health " + std::to_string(o->health) +
                              ") of an area the sender's game does not run");
  }
}

void EventAuthority::checkCells(event::NetworkEvent& e, const rt::String& from) {
  auto* b = dynamic_cast<event::TileBatchEvent*>(&e);
  if (!b) return;
  b->check(true);
  if (!b->area || !b->tiles) return;
  try {
    countRate(e, from, kCells, b->tiles->length(), kCellsPerSecond);
    for (const rt::Ref<TilePos>& t : b->tiles->items()) {
      if (!t) continue;
      Place cell;
      cell.area = b->area;
      cell.x = static_cast<double>(t->x) * 16;
      cell.y = static_cast<double>(t->y) * 16;
      cell.w = 16;
      cell.h = 16;
      near(e, from, cell, kCellReach,
           ("the cell " + std::to_string(t->x) + "," + std::to_string(t->y)).c_str());
    }
  } catch (...) {
    noteRefusedCells(e, from);
    throw;
  }
}

// ---- the area's running ----

bool EventAuthority::runsArea(const rt::Ref<world::Area>& area, const rt::String& from) {
  if (!area) return true;
  const std::pair<std::string, std::string> key{from.std(), area->id.isNull() ? std::string() : area->id.std()};
  // The session's order (the host first); the host's own name leads a list
  // that has not been filled yet.
  std::vector<rt::String> order;
  if (Server::playerNames)
    for (const rt::String& n : Server::playerNames->items()) order.push_back(n);
  if (order.empty()) order.push_back(Main::getLocalName());
  // The first there runs it; with nobody there as the host sees it (a
  // player's arrival not heard yet) the sender's game may.
  bool anyone = false;
  for (const rt::String& name : order) {
    if (name.isNull()) continue;
    const rt::Ref<Player> p = playerOf(name);
    if (!p || bodyArea(p) != area) continue;
    anyone = true;
    if (name != from) break;
    ran()[key] = seconds();
    return true;
  }
  if (!anyone) return true;
  auto it = ran().find(key);
  return it != ran().end() && seconds() - it->second <= kRunGrace;
}

namespace {

// A move of the sender's own body (its player, or the vehicle it rides):
// only to a place its game could have put it.
void ownMove(event::NetworkEvent& e, const rt::String& from) {
  auto* m = dynamic_cast<event::ObjectMove*>(&e);
  if (!m || !m->object || e.getCode() != event::ObjectMove::CODE) return;
  const rt::Ref<Player> sender = playerOf(from);
  if (!sender) return;
  const rt::Ref<world::Object> body =
      sender->vehicle ? rt::Ref<world::Object>(sender->vehicle) : rt::Ref<world::Object>(sender);
  if (m->object == body) AcceptedPlace::checkMove(e, from, sender, m->x, m->y);
}

}  // namespace

void EventAuthority::checkRunning(event::NetworkEvent& e, const rt::String& from) {
  ownMove(e, from);
  notAnotherPlayer(e, from);
  rt::Ref<world::Object> o = objectOf(e);
  if (!o || ownedBy(o, playerOf(from)) || !rt::as<enemy::Enemy>(o)) return;
  if (!runsArea(o->getArea(), from)) refuseCode(e, from, "a creature of an area the sender's game does not run");
}

void EventAuthority::checkCreatureTouch(event::NetworkEvent& e, const rt::String& from) {
  ownMove(e, from);
  notAnotherPlayer(e, from);
  rt::Ref<world::Object> o = objectOf(e);
  if (!o || ownedBy(o, playerOf(from)) || !rt::as<enemy::Enemy>(o) || runsArea(o->getArea(), from)) return;
  // What the sender's own player did to it: a blow, and its knock-back.
  near(e, from, placeOf(o), kStrikeReach, "the creature");
  if (auto* h = dynamic_cast<event::OHealthEvent*>(&e)) {
    const int64_t drop = static_cast<int64_t>(o->health) - std::max(0, h->health);
    if (drop == 0) return;
    // A refused change leaves the sender's copy off the host's (a blow the
    // host took from another game meanwhile, or one refused here): its game
    // is told the host's health, so that its next blow is measured from
    // there.
    const auto resync = [&] { resyncs().push_back({from, o}); };
    try {
      if (drop < 0)
        refuseCode(e, from, "a creature's health raised from " + std::to_string(o->health) + " to " +
                                std::to_string(h->health) + " by a game that does not run its area");
      countRate(e, from, kBlows, 1, kBlowsPerSecond);
      const int64_t most = blowBound(playerOf(from), o);
      if (drop > most)
        refuseCode(e, from, "a blow of " + std::to_string(drop) + " at a creature (at most " + std::to_string(most) +
                                " from the sender's player)");
    } catch (...) {
      resync();
      throw;
    }
    if (h->health <= 0) {
      // Only this frame's and the one before's count.
      const int64_t now = frame();
      if (lethal().size() > 256) std::erase_if(lethal(), [now](const auto& k) { return k.second < now - 1; });
      lethal()[{from.std(), o->__id}] = now;
    }
  }
  if (auto* m = dynamic_cast<event::ObjectMove*>(&e)) {
    const int64_t dx = static_cast<int64_t>(m->x) - o->xPos, dy = static_cast<int64_t>(m->y) - o->yTile;
    const int64_t across = std::abs(o->getArea() ? o->getArea()->adjustDx(static_cast<int32_t>(
                                                                    std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)))
                                                 : dx);
    if (across > kKnockBack || std::abs(dy) > kKnockBack)
      refuseCode(e, from, "a creature moved " + std::to_string(across) + " px across and " + std::to_string(std::abs(dy)) +
                              " px up or down by a game that does not run its area (at most " +
                              std::to_string(kKnockBack) + ")");
  }
}

void EventAuthority::checkVehicle(event::NetworkEvent& e, const rt::String& from) {
  auto* v = dynamic_cast<event::ChangeVehicle*>(&e);
  if (!v || !v->rideable || !v->area) return;
  // Only an interior moves to another object: the one it belongs to now,
  // which its replay takes out of the world, stands where the sender's
  // player replaces it, as does the object that takes it over.
  const rt::Ref<world::Object> old(v->area->vehicle);
  if (!old) refuseCode(e, from, "the area is no interior of a rideable object");
  const rt::Ref<Player> sender = playerOf(from);
  if (old != rt::Ref<world::Object>(v->rideable) && !ownedBy(old, sender))
    near(e, from, placeOf(old), kUseReach, "the interior's rideable object");
  const rt::Ref<world::Object> o(v->rideable);
  if (ownedBy(o, sender)) return;
  near(e, from, placeOf(o), kUseReach, "the rideable object");
}

void EventAuthority::checkStructureItems(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::SItemEvent*>(&ev);
  rt::Ref<structure::Structure> s = structureOf(ev);
  if (!s) return;
  // What the area's NPCs bring (a delivery at the storehouse, a repairer's
  // gift) comes from the game that runs the area, wherever its player is.
  if (e && e->item && s->inventory) {
    const int32_t held = heldOf(s->inventory, e->item, e->value, e->name);
    if (e->count > held && runsArea(rt::as<world::Area>(s->getArea()), from)) return;
  }
  near(ev, from, placeOf(s), kUseReach, "the structure");
}

void EventAuthority::checkQueueChange(event::NetworkEvent& ev, const rt::String& from) {
  checkStructureUse(ev, from);
  auto* e = dynamic_cast<event::SmelterQueueChange*>(&ev);
  rt::Ref<structure::Smelter> smelter = rt::as<structure::Smelter>(structureOf(ev));
  if (!e || !e->recipe || !smelter || !smelter->queue || e->type == 0 || e->count <= 0) return;
  // A removal hands the units back to the player who took them out of the
  // window: the waiting ones' ingredients (a reverse station's: their
  // results), the finished ones' results, the current one's ingredients.
  // Its game puts them into its inventory, a store in reach among them:
  // what the host's queue holds of the recipe pays for that.
  const rt::Ref<item::SmeltQueue>& q = smelter->queue;
  const int64_t waiting = q->getCount(e->recipe, !q->craft);
  const int64_t finished = q->getCount(e->recipe, q->craft);
  const int64_t current = q->current && q->current->recipe == e->recipe ? 1 : 0;
  const int64_t units = std::min<int64_t>(e->count, waiting + finished + current);
  if (units <= 0) return;
  const auto credit = [&](const rt::Ref<item::ItemInfo>& item, int32_t value, const rt::String& name, int64_t n) {
    if (!item || item->id.isNull() || n <= 0) return;
    const PaidKey key{from.std(), item->id.std(), value, name.isNull() ? std::string() : name.std(), name.isNull()};
    paid()[key].push_back({frame(), static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX))});
  };
  // Either side may come back (the type names which list it is taken from
  // first), so both are paid for, unit for unit.
  if (e->recipe->requires_)
    for (const rt::Ref<npc::Requirement>& r : e->recipe->requires_->items())
      if (r && r->type == rt::String("item")) credit(item::ItemInfo::get(r->id), 0, rt::String(), r->count * units);
  if (const rt::Ref<item::ItemValueCt>& made = e->recipe->creates)
    credit(made->item, made->value, made->name, static_cast<int64_t>(made->count) * units);
}

// ---- gifts ----

void EventAuthority::notePaid(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::PItemEvent*>(&ev);
  if (!e || !e->item || e->item->id.isNull()) return;
  const rt::Ref<Player> sender = playerOf(from);
  if (!sender || !sender->inventory) return;
  const int32_t held = heldOf(sender->inventory, e->item, e->value, e->name);
  if (e->count >= held) return;
  const PaidKey key{from.std(), e->item->id.std(), e->value, e->name.isNull() ? std::string() : e->name.std(),
                    e->name.isNull()};
  std::vector<Paid>& list = paid()[key];
  const int64_t now = frame();
  // Only this frame's and the one before's count.
  list.erase(std::remove_if(list.begin(), list.end(), [now](const Paid& p) { return p.frame < now - 1 || p.left <= 0; }),
             list.end());
  list.push_back({now, held - e->count});
}

bool EventAuthority::takePaid(const rt::String& from, const std::string& item, int32_t value, const rt::String& name,
                              int32_t n) {
  auto it = paid().find(PaidKey{from.std(), item, value, name.isNull() ? std::string() : name.std(), name.isNull()});
  if (it == paid().end()) return false;
  const int64_t now = frame();
  int64_t available = 0;
  for (const Paid& p : it->second)
    if (p.frame >= now - 1) available += p.left;
  if (available < n) return false;
  for (Paid& p : it->second) {
    if (p.frame < now - 1) continue;
    const int32_t take = std::min(p.left, n);
    p.left -= take;
    n -= take;
  }
  return true;
}

void EventAuthority::checkGift(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::OItemEvent*>(&ev);
  if (!e || !e->object || !e->item) return;
  const rt::Ref<world::Object> o = e->object;
  rt::Ref<item::Inventory> inventory = event::OItemEvent::watchedInventory(o);
  if (!inventory) return;  // invalid: dropped unexecuted
  if (ownedBy(o, playerOf(from))) return;
  const int32_t held = heldOf(inventory, e->item, e->value, e->name);
  const int64_t delta = static_cast<int64_t>(e->count) - held;
  if (!anotherPlayer(o, from)) {
    // An NPC's jobs (gathering, hunting, mining, fishing, the drop-off at
    // the storehouse) run on the game that runs its area, wherever that
    // game's player stands.
    if (rt::as<npc::NPC>(o) && runsArea(o->getArea(), from)) return;
    // An NPC's, a storehouse's or a vehicle's inventory: what the sender's
    // game does there is a move between it and the sender's own inventory.
    near(ev, from, placeOf(o), kUseReach, "the object");
    // Taking out (into the sender's inventory, which its own events
    // report) is what a player may do with a store in reach.
    if (delta <= 0) return;
    // An NPC's own find (a miner picking up one ore while it holds
    // nothing) is the simulation of the game that runs its area.
    if (rt::as<npc::NPC>(o) && held == 0 && e->count == 1 && !inventory->hasItem()) return;
    // Putting in: only what left the sender's own inventory.
    if (!takePaid(from, e->item->id.std(), e->value, e->name, static_cast<int32_t>(delta)))
      refuseCode(ev, from, "an increase of the object's " + e->item->id.std() + " by " + std::to_string(delta) +
                               " that did not leave the sender's inventory");
    return;
  }
  const rt::Ref<Player> receiver = rt::as<Player>(o);
  if (!receiver) return;
  if (e->from != from) refuseCode(ev, from, "a change of another player's items that is no gift of the sender's");
  if (delta <= 0)
    refuseCode(ev, from, "another player's " + e->item->id.std() + " from " + std::to_string(held) + " to " +
                             std::to_string(e->count) + ": a gift only adds");
  if (!takePaid(from, e->item->id.std(), e->value, e->name, static_cast<int32_t>(delta)))
    refuseCode(ev, from, "a gift of " + std::to_string(delta) + " " + e->item->id.std() +
                             " that did not leave the sender's inventory");
  // From here on the sender's game has given the units up: whatever does
  // not reach the receiver goes back to the sender (`giveBack`), so
  // nothing is lost.
  const auto back = [&](int64_t n) {
    pending().push_back({from, receiver, e->item, e->value, e->name, static_cast<int32_t>(n)});
  };
  try {
    near(ev, from, placeOf(o), kUseReach, "the receiver");
  } catch (...) {
    back(delta);
    throw;
  }
  // What the receiving game could not carry (its step cost grows with every
  // unit above the capacity) is no gift: the part that fits goes on, the
  // rest goes back.
  const int64_t fits = event::OItemEvent::carriable(receiver, e->item);
  if (fits >= delta) return;
  back(delta - fits);
  if (fits <= 0)
    refuseCode(ev, from, std::to_string(delta) + " " + e->item->id.std() + " is more than the receiver can carry");
  e->count = static_cast<int32_t>(held + fits);
  if (PeerErrors::fold(from.std(), e->getCode()))
    RT_TRACE(rt::Dynamic(rt::String("Message Error: OItemEvent from " + from.std() + ": code " +
                                    std::to_string(e->getCode()) + ", a gift of " + std::to_string(delta) + " " +
                                    e->item->id.std() + " cut to the " + std::to_string(fits) +
                                    " the receiver can carry")));
}

int64_t EventAuthority::blowBound(const rt::Ref<Player>& sender, const rt::Ref<world::Object>& target) {
  if (!sender) return 0;
  // The strongest kind of damage a definition deals with a custom name's
  // modifier (a modifier may lower it; never below 0).
  int64_t weapon = 0;
  const auto consider = [&](const rt::Ref<item::ItemInfo>& info, const rt::String& name) {
    rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(info);
    if (!eq) return;
    const rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(name);
    const auto kind = [&](int32_t base, const char* attr) {
      return static_cast<int64_t>(base) + xmlInt(mod, attr);
    };
    weapon = std::max({weapon, kind(eq->attack, "attack"), kind(eq->cut, "cut"), kind(eq->spirit, "spirit"),
                       xmlInt(eq->xml, "reflect")});
  };
  if (sender->inventory && sender->inventory->items)
    for (const rt::String& key : sender->inventory->items->keys()) {
      const rt::Ref<item::ItemData> stack = sender->inventory->items->get(key);
      if (!stack || !stack->item) continue;
      consider(stack->item, rt::String());
      if (stack->nameMap)
        for (const rt::String& name : stack->nameMap->keys()) consider(stack->item, name);
    }
  if (sender->equipment && sender->equipment->slot_ids)
    for (const rt::String& slot : sender->equipment->slot_ids->items())
      if (const rt::Ref<item::Item> piece = sender->equipment->getItem(slot); piece && piece->info)
        consider(piece->info, piece->getCustomName());
  // A ranged weapon adds its ammunition's power to its own; the stat
  // counts once (a swing's).
  int64_t stat = 0;
  for (const char* name : {"attack", "cut", "spirit"})
    stat = std::max<int64_t>(stat, sender->statOrZero(rt::String(name)));
  int64_t power = 2 * weapon + stat;
  if (sender->vehicle) power = std::max<int64_t>(power, sender->vehicle->hitDamage);
  if (const rt::Ref<enemy::Enemy> foe = rt::as<enemy::Enemy>(target))
    power = std::min<int64_t>(power, std::max(0, foe->max_damage));
  // A critical hit on a weak element: three times (a blocked critical one
  // still takes 2).
  const int64_t most = 3 * std::max<int64_t>(power, 1);
  return most + most * kBlowMargin / 100 + kBlowSlack;
}

void EventAuthority::giveBack() {
  AcceptedPlace::tell();
  sendBackRefused();
  std::vector<Resync> told;
  told.swap(resyncs());
  for (const Resync& r : told) {
    rt::Ref<Server> host = Server::instance;
    if (!host || !r.creature || r.creature->__id < 0) continue;
    try {
      host->sendTo(r.user, rt::Dynamic(rt::make<event::OHealthEvent>(
                               r.creature, std::clamp(r.creature->health, 0, 0xFFFF), false)));
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Blow: telling " + r.user.std() + " a creature's health failed")));
    }
  }
  std::vector<GiveBack> due;
  due.swap(pending());
  for (const GiveBack& g : due) {
    const rt::Ref<Player> giver = playerOf(g.user);
    rt::Ref<item::Inventory> inventory = giver ? event::OItemEvent::watchedInventory(giver) : nullptr;
    if (!inventory || !g.item || g.count <= 0) continue;
    const int64_t held = heldOf(inventory, g.item, g.value, g.name);
    const int64_t total = std::min<int64_t>(held + g.count, event::OItemEvent::MAX_COUNT);
    // An absolute count, as every item event: applied here (the host's copy
    // of the giver) and sent to every game, the giver's own among them,
    // whose player takes it as the increase it is.
    auto back = rt::make<event::OItemEvent>(rt::Ref<world::Object>(giver), g.item, static_cast<int32_t>(total),
                                            g.value, g.name, rt::String());
    try {
      back->run(nullptr);
      rt::Ref<Server> host = Server::instance;
      if (host) host->sendEvent(back);
      // The giver's game added the whole gift to its copy of the receiver:
      // it alone hears what the receiver holds now (the others heard the
      // gift as applied, or nothing).
      if (rt::Ref<item::Inventory> theirs = event::OItemEvent::watchedInventory(g.receiver); theirs && host)
        host->sendTo(g.user, rt::Dynamic(rt::make<event::OItemEvent>(
                                 rt::Ref<world::Object>(g.receiver), g.item,
                                 std::min<int32_t>(heldOf(theirs, g.item, g.value, g.name), event::OItemEvent::MAX_COUNT),
                                 g.value, g.name, rt::String())));
      // One line per giver, then one at each tenfold count: a giver may
      // send a gift that cannot be taken as often as it likes.
      const int64_t n = ++givenBack()[g.user.std()];
      if (n == 1)
        RT_TRACE(rt::Dynamic(rt::String("Gift: " + std::to_string(total - held) + " " + g.item->id.std() +
                                        " given back to " + g.user.std() + " (the receiver could not take them)")));
      else if (tenfold(n))
        RT_TRACE(rt::Dynamic(rt::String("Gift: " + std::to_string(n) + " gifts given back to " + g.user.std() +
                                        " (folded)")));
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Gift: giving back to " + g.user.std() + " failed")));
    }
  }
}

void EventAuthority::checkRename(event::NetworkEvent& e, const rt::String& from) {
  rt::Ref<world::Object> o = objectOf(e);
  if (!o) return;
  if (anotherPlayer(o, from)) refuseCode(e, from, "a rename of another player's items");
  if (ownedBy(o, playerOf(from))) return;
  near(e, from, placeOf(o), kUseReach, "the object");
}

// ---- rates and ledgers ----

std::map<EventAuthority::PaidKey, std::vector<EventAuthority::Paid>>& EventAuthority::paid() {
  static std::map<PaidKey, std::vector<Paid>> m;
  return m;
}

std::vector<EventAuthority::Resync>& EventAuthority::resyncs() {
  static std::vector<Resync> due;
  return due;
}

std::map<std::pair<std::string, int32_t>, int64_t>& EventAuthority::lethal() {
  static std::map<std::pair<std::string, int32_t>, int64_t> m;
  return m;
}

std::map<std::string, int64_t>& EventAuthority::givenBack() {
  static std::map<std::string, int64_t> m;
  return m;
}

std::vector<EventAuthority::GiveBack>& EventAuthority::pending() {
  static std::vector<GiveBack> due;
  return due;
}

std::map<std::pair<std::string, int32_t>, EventAuthority::Window>& EventAuthority::rates() {
  static std::map<std::pair<std::string, int32_t>, Window> m;
  return m;
}

std::map<std::pair<std::string, std::string>, double>& EventAuthority::ran() {
  static std::map<std::pair<std::string, std::string>, double> m;
  return m;
}

int64_t EventAuthority::frame() {
  if (frameClock) return frameClock();
  rt::Ref<platform::Application> app = platform::Application::current();
  return app ? app->get_frameCount() : 0;
}

double EventAuthority::seconds() {
  if (secondsClock) return secondsClock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void EventAuthority::countRate(event::NetworkEvent& e, const rt::String& from, int32_t kind, int32_t n,
                               int32_t limit) {
  Window& w = rates()[{from.std(), kind}];
  const double now = seconds();
  // Two one-second buckets: the share of the last one still inside the
  // sliding second, and this one.
  if (now - w.start >= 2) {
    w.start = now;
    w.previous = 0;
    w.count = 0;
  } else if (now - w.start >= 1) {
    w.start += 1;
    w.previous = w.count;
    w.count = 0;
  }
  const double inLastSecond = w.previous * (1 - (now - w.start)) + w.count + n;
  if (inLastSecond > limit) {
    static const char* const kKinds[] = {"removals",    "placements",   "cells", "blows",   "state changes",
                                         "dug cells counted", "kills counted", "drops", "pickups", "save requests"};
    paceRefusal() = true;
    refuseCode(e, from, std::string("more ") + kKinds[kind] + " than " + std::to_string(limit) + " a second");
  }
  w.count += n;
}

void EventAuthority::reset() {
  paid().clear();
  pending().clear();
  givenBack().clear();
  rates().clear();
  ran().clear();
  resyncs().clear();
  lethal().clear();
  AcceptedPlace::reset();
  forgetRefused(rt::String());
}

void EventAuthority::forget(const rt::String& user) {
  const std::string name = user.std();
  for (auto it = paid().begin(); it != paid().end();)
    it = std::get<0>(it->first) == name ? paid().erase(it) : std::next(it);
  givenBack().erase(name);
  for (auto it = rates().begin(); it != rates().end();)
    it = it->first.first == name ? rates().erase(it) : std::next(it);
  for (auto it = ran().begin(); it != ran().end();)
    it = it->first.first == name ? ran().erase(it) : std::next(it);
  for (auto it = lethal().begin(); it != lethal().end();)
    it = it->first.first == name ? lethal().erase(it) : std::next(it);
  std::erase_if(resyncs(), [&](const Resync& r) { return r.user == user; });
  AcceptedPlace::forget(user);
  forgetRefused(user);
}

}  // namespace mining::network
