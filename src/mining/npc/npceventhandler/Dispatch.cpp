// The game command dispatcher: the 59 command names, each mapped to its
// branch; every other name goes to the engine's own elements. The whole
// dispatch runs inside one catch-all: an error is traced with its stack and
// the script goes on with the next element.
#include "mining/npc/NPCEventHandler.hpp"

#include <string_view>
#include <unordered_map>

#include "mining/npc/npceventhandler/Internal.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

namespace {

using Branch = bool (NPCEventHandler::*)(const rt::Xml&);

// One row of the dispatch table: an element name and the member function that runs it. Lookup goes
// through a hash map built from the rows, so their order affects only the list commandNames
// returns.
struct Command {
  // Must outlive the lookup map, whose string_view keys point at these characters; the string
  // literals used here do.
  const char* name;
  // Returns true when the script has to wait for something to continue it, and false when it goes
  // on at once.
  Branch branch;
};

// The commands in the order of their names.
constexpr Command kCommands[] = {
    {"achievement", &NPCEventHandler::_cmdAchievement},
    {"addAnimation", &NPCEventHandler::_cmdAddAnimation},
    {"appendArea", &NPCEventHandler::_cmdAppendArea},
    {"attack", &NPCEventHandler::_cmdAttack},
    {"call", &NPCEventHandler::_cmdCall},
    {"clock", &NPCEventHandler::_cmdClock},
    {"closeWindows", &NPCEventHandler::_cmdCloseWindows},
    {"complete", &NPCEventHandler::_cmdComplete},
    {"credits", &NPCEventHandler::_cmdCredits},
    {"damage", &NPCEventHandler::_cmdDamage},
    {"dialogue", &NPCEventHandler::_cmdDialogue},
    {"dig", &NPCEventHandler::_cmdDig},
    {"displayAction", &NPCEventHandler::_cmdDisplayAction},
    {"equip", &NPCEventHandler::_cmdEquip},
    {"event", &NPCEventHandler::_cmdEvent},
    {"facing", &NPCEventHandler::_cmdFacing},
    {"hide", &NPCEventHandler::_cmdHide},
    {"hitEffect", &NPCEventHandler::_cmdHitEffect},
    {"invokeLater", &NPCEventHandler::_cmdInvokeLater},
    {"item", &NPCEventHandler::_cmdItem},
    {"killEvents", &NPCEventHandler::_cmdKillEvents},
    {"lerp", &NPCEventHandler::_cmdLerp},
    {"light", &NPCEventHandler::_cmdLight},
    {"locate", &NPCEventHandler::_cmdLocate},
    {"menu", &NPCEventHandler::_cmdMenu},
    {"mine", &NPCEventHandler::_cmdMine},
    {"move", &NPCEventHandler::_cmdMove},
    {"music", &NPCEventHandler::_cmdMusic},
    {"object", &NPCEventHandler::_cmdObject},
    {"objects", &NPCEventHandler::_cmdObjects},
    {"pan", &NPCEventHandler::_cmdPan},
    {"place", &NPCEventHandler::_cmdPlace},
    {"play", &NPCEventHandler::_cmdPlay},
    {"projectile", &NPCEventHandler::_cmdProjectile},
    {"quest", &NPCEventHandler::_cmdQuest},
    {"radar", &NPCEventHandler::_cmdRadar},
    {"remove", &NPCEventHandler::_cmdRemove},
    {"removeObjects", &NPCEventHandler::_cmdRemoveObjects},
    {"removeStructures", &NPCEventHandler::_cmdRemoveStructures},
    {"return", &NPCEventHandler::_cmdReturn},
    {"runAreaLoad", &NPCEventHandler::_cmdRunAreaLoad},
    {"save", &NPCEventHandler::_cmdSave},
    {"scene", &NPCEventHandler::_cmdScene},
    {"score", &NPCEventHandler::_cmdScore},
    {"setTile", &NPCEventHandler::_cmdSetTile},
    {"setTime", &NPCEventHandler::_cmdSetTime},
    {"shake", &NPCEventHandler::_cmdShake},
    {"show", &NPCEventHandler::_cmdShow},
    {"sound", &NPCEventHandler::_cmdSound},
    {"spreadTiles", &NPCEventHandler::_cmdSpreadTiles},
    {"structure", &NPCEventHandler::_cmdStructure},
    {"teleport", &NPCEventHandler::_cmdTeleport},
    {"tile", &NPCEventHandler::_cmdTile},
    {"tiles", &NPCEventHandler::_cmdTiles},
    {"title", &NPCEventHandler::_cmdTitle},
    {"unequip", &NPCEventHandler::_cmdUnequip},
    {"wait", &NPCEventHandler::_cmdWait},
    {"weather", &NPCEventHandler::_cmdWeather},
    {"window", &NPCEventHandler::_cmdWindow},
};
// Counts the rows at compile time, so adding or removing a command stops the build until this
// number is changed too. A repeated name is not detected.
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 59, "the game has 59 event commands");

// Name -> entry of kCommands.
const std::unordered_map<std::string_view, const Command*>& table() {
  static const std::unordered_map<std::string_view, const Command*> map = [] {
    std::unordered_map<std::string_view, const Command*> m;
    // Taken by reference so that &c is the address of the row in kCommands, which lives as long as
    // the program; a loop copy would leave dangling pointers. With a duplicate name, emplace keeps
    // the first row.
    for (const Command& c : kCommands) m.emplace(c.name, &c);
    return m;
  }();
  return map;
}

}  // namespace

namespace handler_detail {

// The false result lets a branch return this call directly as its own outcome.
bool notAvailable(const rt::Xml& x) {
  RT_TRACE(rt::Dynamic(rt::String("Event command \"" + std::string(x.node().name()) + "\" is not available yet")));
  return false;
}

}  // namespace handler_detail

// Built once on the first call, in table order, so the returned reference stays valid. Element
// names handled by the engine are not in it.
const std::vector<std::string>& NPCEventHandler::commandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Command& c : kCommands) v.emplace_back(c.name);
    return v;
  }();
  return names;
}

// Passes on the result of whichever handler ran: "menu" reaches _cmdMenu, which gives true while a
// choice list or dialogue box is left to continue the script.
bool NPCEventHandler::_handleNode(const rt::Xml& x) {
  // Keeps the handler alive until the call ends, even if the command drops the other references to
  // it. It stands outside the try so that it also covers the catch blocks.
  rt::Ref<NPCEventHandler> hold(this);
  try {
    // Inside the try on purpose: a node that is no element throws here and is traced like a
    // failing command.
    handler_detail::requireElement(x);
    const std::string_view name = x.node().name();
    auto it = table().find(name);
    // The qualified name calls the base version directly, without virtual dispatch. Matching is
    // exact, so "Menu" lands here while "menu" does not.
    if (it == table().end()) return EventHandler::handleNode(x);
    return (this->*(it->second->branch))(x);
  } catch (const rt::LimitExceeded&) {
    // A run out of budget ends the run, not the element.
    throw;
  } catch (...) {
    // The exception value has to be read inside the catch block, while the exception is still the
    // current one.
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    // A failed command never makes the script wait, but whatever it changed before throwing stays
    // changed.
    return false;
  }
}

}  // namespace mining::npc
