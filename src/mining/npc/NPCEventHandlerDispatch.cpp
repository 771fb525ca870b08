// The game command dispatcher: the 59 command names, each mapped to its
// branch; every other name goes to the engine's own elements. The whole
// dispatch runs inside one catch-all: an error is traced with its stack and
// the script goes on with the next element.
#include "mining/npc/NPCEventHandler.hpp"

#include <string_view>
#include <unordered_map>

#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

namespace {

using Branch = bool (NPCEventHandler::*)(const rt::Xml&);

struct Command {
  const char* name;
  // The command's branch; null while the command is not built yet.
  Branch branch;
};

// The commands in the order of their names. Commands without a branch are
// not built yet: they go through `notAvailable`.
constexpr Command kCommands[] = {
    {"achievement", nullptr},  {"addAnimation", nullptr}, {"appendArea", nullptr},  {"attack", nullptr},
    {"call", nullptr},         {"clock", nullptr},        {"closeWindows", nullptr}, {"complete", nullptr},
    {"credits", nullptr},      {"damage", nullptr},       {"dialogue", nullptr},    {"dig", nullptr},
    {"displayAction", nullptr}, {"equip", nullptr},       {"event", nullptr},       {"facing", nullptr},
    {"hide", nullptr},         {"hitEffect", nullptr},    {"invokeLater", nullptr}, {"item", nullptr},
    {"killEvents", nullptr},   {"lerp", nullptr},         {"light", nullptr},       {"locate", nullptr},
    {"menu", nullptr},         {"mine", nullptr},         {"move", nullptr},        {"music", nullptr},
    {"object", nullptr},       {"objects", nullptr},      {"pan", nullptr},         {"place", nullptr},
    {"play", nullptr},         {"projectile", nullptr},   {"quest", nullptr},       {"radar", nullptr},
    {"remove", nullptr},       {"removeObjects", nullptr}, {"removeStructures", nullptr}, {"return", nullptr},
    {"runAreaLoad", nullptr},  {"save", nullptr},         {"scene", nullptr},       {"score", nullptr},
    {"setTile", nullptr},      {"setTime", nullptr},      {"shake", nullptr},       {"show", nullptr},
    {"sound", nullptr},        {"spreadTiles", nullptr},  {"structure", nullptr},   {"teleport", nullptr},
    {"tile", nullptr},         {"tiles", nullptr},        {"title", nullptr},       {"unequip", nullptr},
    {"wait", nullptr},         {"weather", nullptr},      {"window", nullptr},
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 59, "the game has 59 event commands");

// Name -> entry of kCommands.
const std::unordered_map<std::string_view, const Command*>& table() {
  static const std::unordered_map<std::string_view, const Command*> map = [] {
    std::unordered_map<std::string_view, const Command*> m;
    for (const Command& c : kCommands) m.emplace(c.name, &c);
    return m;
  }();
  return map;
}

// A command whose branch is not built yet: logged, and the script goes on.
bool notAvailable(std::string_view name) {
  RT_TRACE(rt::Dynamic(rt::String("Event command \"" + std::string(name) + "\" is not available yet")));
  return false;
}

}  // namespace

const std::vector<std::string>& NPCEventHandler::commandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Command& c : kCommands) v.emplace_back(c.name);
    return v;
  }();
  return names;
}

bool NPCEventHandler::isCommandBuilt(const std::string& name) {
  auto it = table().find(name);
  return it != table().end() && it->second->branch != nullptr;
}

bool NPCEventHandler::_handleNode(const rt::Xml& x) {
  rt::Ref<NPCEventHandler> hold(this);
  try {
    handler_detail::requireElement(x);
    const std::string_view name = x.node().name();
    auto it = table().find(name);
    if (it == table().end()) return EventHandler::handleNode(x);
    if (!it->second->branch) return notAvailable(name);
    return (this->*(it->second->branch))(x);
  } catch (const rt::LimitExceeded&) {
    // A run out of budget ends the run, not the element.
    throw;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return false;
  }
}

}  // namespace mining::npc
