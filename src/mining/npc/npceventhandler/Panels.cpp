// The window types of the player's panels (equipment, inventory, character
// looks, contacts), the map and the navigation, the options, the quest log
// and the skill and stats windows. None of them answers through a callback:
// the script goes on when the panel closes (the contact list enters the
// chosen call's elements itself first).
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

namespace {

using orvex::common::Lang;
using Text = rt::Ref<orvex::common::mutables::Mutable>;

// The command's title, else the language text (section, id).
Text titleOr(const NPCEventHandler::WindowArgs& args, const char* section, const char* id) {
  if (args.title) return args.title;
  return Text(Lang::getText(rt::String(section), rt::String(id)));
}

// A panel of the player's own for a script that runs for no game player:
// nothing opens, after one warning.
rt::Ref<rt::Object> noPlayer(const rt::Xml& x, const char* type) {
  NPCEventHandler::warnMissing(x, type, "player");
  return nullptr;
}

rt::Ref<rt::Object> rootOf(const NPCEventHandler::WindowArgs& args) { return rt::Ref<rt::Object>(args.root); }

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::windowEquipment(const rt::Xml& x, WindowArgs& args) {
  if (!rt::as<mining::Player>(player)) return noPlayer(x, "equipment");
  return seam::WindowOpener::open("playerEquipment", {rt::Dynamic(player), rt::Dynamic(rootOf(args))});
}

rt::Ref<rt::Object> NPCEventHandler::windowInventory(const rt::Xml& x, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  if (!who) return noPlayer(x, "inventory");
  return seam::WindowOpener::open("weightInventory", {rt::Dynamic(who), rt::Dynamic(rootOf(args))});
}

rt::Ref<rt::Object> NPCEventHandler::windowCharacter(const rt::Xml& x, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  if (!who) return noPlayer(x, "character");
  // The looks change only when the player confirms them; the change goes to
  // the player without keeping it alive.
  return seam::WindowOpener::open(
      "characterColors", {rt::Dynamic(who->info), rt::Dynamic(rt::self(who.get(), &mining::Player::updateSprite)),
                          rt::Dynamic(who->colors), rt::Dynamic(who->offsets),
                          rt::Dynamic(titleOr(args, "create.character", "title"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowContacts(const rt::Xml&, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  rt::Dynamic contacts;
  if (who && who->state && who->state->contacts) contacts = rt::Dynamic(who->state->contacts->iterator());
  return seam::WindowOpener::open("contacts", {rt::Dynamic(rootOf(args)),
                                               rt::Dynamic(rt::Ref<orvexfl::events::EventHandler>(this)), contacts,
                                               rt::Dynamic(titleOr(args, "common", "contact_list"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowMap(const rt::Xml& x, WindowArgs& args) {
  rt::Ref<world::Area> shown =
      x.exists(rt::String("area")) ? evalGuarded(x, "area").as<world::Area>() : rt::Ref<world::Area>(area);
  if (!shown) {
    warnMissing(x, "map", "area");
    return nullptr;
  }
  // Centred on what the player rides, else on the player, half a tile up.
  double cx = 0, cy = 0;
  auto who = rt::as<world::BaseObject>(player);
  rt::Ref<world::BaseObject> centre = who;
  if (auto p = rt::as<mining::Player>(player); p && p->vehicle) centre = rt::Ref<world::BaseObject>(p->vehicle);
  if (centre)
    if (rt::Ref<platform::geom::Rectangle> b = centre->getBounds()) {
      cx = b->x + b->width / 2;
      cy = b->y + b->height / 2 - 8;
    }
  return seam::WindowOpener::open("map", {rt::Dynamic(rootOf(args)), rt::Dynamic(cx), rt::Dynamic(cy),
                                          rt::Dynamic(shown), rt::Dynamic(titleOr(args, "item.names", "map"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowNav(const rt::Xml& x, WindowArgs& args) {
  // Without a system (none named, or a value of another kind) the window
  // still opens with none, shows what it shows for no system, and the
  // script waits for it to close like for any other window.
  rt::Ref<world::SolarSystem> system = evalGuarded(x, "system").as<world::SolarSystem>();
  // Above every other window, whatever the element or the handler asks.
  args.layer = 3;
  return seam::WindowOpener::open("solarSystemNav",
                                  {rt::Dynamic(rootOf(args)), rt::Dynamic(system), rt::Dynamic(onPlanet(x))});
}

rt::Ref<rt::Object> NPCEventHandler::windowOptions(const rt::Xml&, WindowArgs& args) {
  // The in-game form, also from a script that runs on the title screen.
  return seam::WindowOpener::open("options", {rt::Dynamic(rootOf(args)), rt::Dynamic(true)});
}

rt::Ref<rt::Object> NPCEventHandler::windowQuests(const rt::Xml&, WindowArgs& args) {
  return seam::WindowOpener::open("questLog", {rt::Dynamic(player), rt::Dynamic(rootOf(args))});
}

rt::Ref<rt::Object> NPCEventHandler::windowSkill(const rt::Xml& x, WindowArgs& args) {
  if (!rt::as<mining::Player>(player)) return noPlayer(x, "skill");
  return seam::WindowOpener::open(
      "skills", {rt::Dynamic(rootOf(args)), rt::Dynamic(player), rt::Dynamic(titleOr(args, "skill", "allocate"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowStats(const rt::Xml& x, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  if (!who) return noPlayer(x, "stats");
  return seam::WindowOpener::open(
      "stats", {rt::Dynamic(rootOf(args)), rt::Dynamic(who), rt::Dynamic(titleOr(args, "stats", "view"))});
}

}  // namespace mining::npc
