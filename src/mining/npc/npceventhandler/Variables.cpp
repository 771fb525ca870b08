// The script variables bound to a player and an area, and the evaluation
// helpers the rest of the game uses.
#include "mining/npc/NPCEventHandler.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <optional>
#include <typeinfo>
#include <utility>

#include "ember/Interp.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::npc {

using handler_detail::attrOf;

namespace handler_detail {

// The command dispatcher names a wrong node by its type's number (1 for text),
// as the structure and tooltip readers do.
void requireElement(const rt::Xml& x) {
  if (!x.isElement())
    rt::throwString(rt::String("Bad node type, expected Element but found " + std::to_string(x.nodeType())));
}

int32_t tileOf(double pixel) { return rt::floatToInt(std::floor(pixel / 16 + 0.5)); }

rt::Ref<rt::Object> currentAreaOf(const rt::Ref<rt::Object>& player) {
  if (!player) return nullptr;
  if (auto p = rt::as<Player>(player)) return p->currentArea();
  if (auto o = rt::as<world::BaseObject>(player)) return o->get_area();
  // A player of another kind (an object a script set as the game's player)
  // is asked by name.
  const rt::Dynamic vehicle = rt::ByName::scriptField(rt::Dynamic(player), rt::Atom("vehicle"));
  if (auto v = vehicle.as<world::BaseObject>()) return v->get_area();
  return rt::ByName::scriptField(rt::Dynamic(player), rt::Atom("area")).as<rt::Object>();
}

bool isLocalInArea(const rt::Ref<rt::Object>& player) {
  return player && player == Main::getLocalPlayer() && currentAreaOf(player);
}

rt::Ref<ember::Interp> sharedInterpreter() {
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  return EventHandler::interp;
}

}  // namespace handler_detail

namespace {

// The player and tile functions of the script variables. Each holds the
// player and the area of the moment it was bound as traced references, so a
// map that an area keeps (its own variables) and the functions in it form a
// cycle the collector sees.
class PlayerFunction : public rt::Function {
 public:
  enum class Op {
    GetFlag, SetFlag, GetVar, SetVar, GetString, SetString, GetArea, Mine, BuildStructure,
    SetTile, SetBack, SetOre, SetTileUnsynced, SetBackUnsynced, SetOreUnsynced, InLocation, HasXmlElement
  };
  PlayerFunction(Op op, rt::Ref<rt::Object> player, rt::Ref<world::Area> area, rt::Ref<rt::DynStringMap> vars)
      : op(op), player(std::move(player)), area(std::move(area)), vars(std::move(vars)) {}

  Op op;
  rt::Ref<rt::Object> player;
  rt::Ref<world::Area> area;
  rt::Ref<rt::DynStringMap> vars;  // "hasXmlElement" only

  rt::Dynamic call(rt::Args a) override;

  void __traverse(rt::Tracer& t) override {
    rt::Function::__traverse(t);
    t.visit(player);
    t.visit(area);
    t.visit(vars);
  }
  void __clearRefs() override {
    rt::Function::__clearRefs();
    rt::Ref<rt::Object> p = std::exchange(player, nullptr);
    rt::Ref<world::Area> ar = std::exchange(area, nullptr);
    rt::Ref<rt::DynStringMap> v = std::exchange(vars, nullptr);
  }
  bool __holdsRefs() const override { return player || area || vars; }

 private:
  // The player as a game player; a player of another kind answers by name.
  rt::Dynamic ask(const char* name, std::initializer_list<rt::Dynamic> args) {
    return rt::ByName::callReflected(rt::Dynamic(player), rt::Atom(name), args);
  }
  rt::Ref<world::Area> needArea() const {
    if (!area) rt::throwNullReference();
    return area;
  }
};

rt::String textArg(rt::Args a, size_t i) { return rt::arg(a, i).isNull() ? rt::String() : rt::arg(a, i).toString(); }

rt::Dynamic PlayerFunction::call(rt::Args a) {
  auto p = rt::as<Player>(player);
  if (!player) rt::throwNullReference();
  switch (op) {
    case Op::GetFlag:
      return p ? rt::Dynamic(p->getFlag(textArg(a, 0))) : ask("getFlag", {rt::arg(a, 0)});
    case Op::SetFlag:
      if (p) p->setFlag(textArg(a, 0), rt::arg(a, 1).toBool());
      else ask("setFlag", {rt::arg(a, 0), rt::arg(a, 1)});
      return rt::Dynamic();
    case Op::GetVar:
      return p ? rt::Dynamic(p->getVar(textArg(a, 0))) : ask("getVar", {rt::arg(a, 0)});
    case Op::SetVar:
      if (p) p->setVar(textArg(a, 0), rt::arg(a, 1).toInt());
      else ask("setVar", {rt::arg(a, 0), rt::arg(a, 1)});
      return rt::Dynamic();
    case Op::GetString:
      return p ? rt::Dynamic(p->getString(textArg(a, 0))) : ask("getString", {rt::arg(a, 0)});
    case Op::SetString:
      if (p) p->setString(textArg(a, 0), textArg(a, 1));
      else ask("setString", {rt::arg(a, 0), rt::arg(a, 1)});
      return rt::Dynamic();
    case Op::GetArea:
      return rt::Dynamic(NPCEventHandler::getArea(player, textArg(a, 0)));
    case Op::Mine:
      return rt::Dynamic(NPCEventHandler::mine(needArea(), rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(),
                                               rt::arg(a, 2), textArg(a, 3)));
    case Op::BuildStructure:
      return rt::Dynamic(NPCEventHandler::_buildStructure(rt::as<Player>(player), needArea(), textArg(a, 0),
                                                          rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt()));
    case Op::SetTile:
    case Op::SetBack:
    case Op::SetOre:
    case Op::SetTileUnsynced:
    case Op::SetBackUnsynced:
    case Op::SetOreUnsynced: {
      const bool announce = op == Op::SetTile || op == Op::SetBack || op == Op::SetOre;
      const int32_t layer = (op == Op::SetTile || op == Op::SetTileUnsynced) ? 0
                            : (op == Op::SetOre || op == Op::SetOreUnsynced) ? 1
                                                                              : 3;
      NPCEventHandler::setTile(needArea(), layer, announce, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(),
                               textArg(a, 2));
      return rt::Dynamic();
    }
    case Op::InLocation:
      return rt::Dynamic(Requirement::_inLocation(player, textArg(a, 0), rt::arg(a, 1).toInt(),
                                                  rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt(),
                                                  rt::arg(a, 4).toInt()));
    case Op::HasXmlElement:
      return rt::Dynamic(NPCEventHandler::hasXmlElement(vars, rt::arg(a, 0)));
  }
  return rt::Dynamic();
}

// The names clearPlayerVariables removes.
constexpr const char* kCleared[] = {"player", "area",   "getFlag", "setFlag", "getVar",    "setVar",    "getString",
                                    "setString", "getArea", "mine", "setTile", "setOre", "updateArea",
                                    "hasXmlElement"};

// A value as a whole number: an Int, or a decimal without fraction that an
// Int can hold; nothing otherwise.
std::optional<int32_t> wholeOf(const rt::Dynamic& v) {
  if (v.isInt()) return v.toInt();
  if (v.isFloat()) {
    const double d = v.toFloat();
    if (std::isfinite(d) && std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
      return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

// The text evaluated with the variables; a failure is reported and gives null.
rt::Dynamic variablesEvaluated(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  return orvexfl::events::EventHandler::eval(vars, text);
}

}  // namespace

rt::Ref<rt::DynStringMap> NPCEventHandler::createVariables(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
  if (player) setPlayerVariables(vars, player);
  return vars;
}

void NPCEventHandler::setPlayerVariables(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Object>& player) {
  if (!vars) rt::throwNullReference();
  rt::Ref<rt::Object> who = player ? player : Main::getLocalPlayer();
  if (!who) return;
  // The area: the player's (its vehicle's), else an area the map holds,
  // else the one shown.
  static const rt::String kArea("area");
  rt::Ref<world::Area> area = rt::as<world::Area>(handler_detail::currentAreaOf(who));
  bool fromMap = false;
  if (!area) {
    area = vars->get(kArea).as<world::Area>();
    fromMap = static_cast<bool>(area);
  }
  if (!area)
    if (auto r = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer)) area = r->area;
  static const rt::String kPlayer("player");
  vars->set(kPlayer, rt::Dynamic(who));
  if (area && !fromMap) vars->set(kArea, rt::Dynamic(area));
  using Op = PlayerFunction::Op;
  // The names are made once: every script variable map of a player (each
  // map load, structure, background) binds all of them.
  struct Bound {
    rt::String name;
    Op op;
  };
  static const Bound kBound[] = {
      {rt::String("getFlag"), Op::GetFlag},
      {rt::String("setFlag"), Op::SetFlag},
      {rt::String("getVar"), Op::GetVar},
      {rt::String("setVar"), Op::SetVar},
      {rt::String("getString"), Op::GetString},
      {rt::String("setString"), Op::SetString},
      {rt::String("getArea"), Op::GetArea},
      {rt::String("mine"), Op::Mine},
      {rt::String("buildStructure"), Op::BuildStructure},
      {rt::String("setTile"), Op::SetTile},
      {rt::String("setBack"), Op::SetBack},
      {rt::String("setOre"), Op::SetOre},
      {rt::String("setTileUnsynced"), Op::SetTileUnsynced},
      {rt::String("setBackUnsynced"), Op::SetBackUnsynced},
      {rt::String("setOreUnsynced"), Op::SetOreUnsynced},
      {rt::String("inLocation"), Op::InLocation},
      {rt::String("hasXmlElement"), Op::HasXmlElement},
  };
  // A map bound the first time gets room for all of them at once.
  if (!vars->exists(kBound[0].name)) vars->reserve(static_cast<size_t>(vars->size()) + std::size(kBound));
  // The functions last made for each name, shared by every map bound to the
  // same player and area while any map holds them: a function holds only
  // its player and area (but "hasXmlElement", which names its own map), so
  // another would be the same function. A load binds a hundred objects'
  // maps to one player and area.
  thread_local rt::WeakRef<PlayerFunction> lastMade[std::size(kBound)];
  for (size_t i = 0; i < std::size(kBound); ++i) {
    const Bound& b = kBound[i];
    const rt::Ref<rt::DynStringMap> own = b.op == Op::HasXmlElement ? vars : nullptr;
    // A map bound to this player and area before (an object's map, bound
    // again for every event it runs) keeps its functions.
    const rt::Dynamic* held = std::as_const(*vars).find(b.name);
    rt::Object* o = held ? held->object() : nullptr;
    if (o && typeid(*o) == typeid(PlayerFunction)) {
      const auto* f = static_cast<const PlayerFunction*>(o);
      if (f->op == b.op && f->player == who && f->area == area && f->vars == own) continue;
    }
    rt::Ref<PlayerFunction> f = own ? nullptr : lastMade[i].lock();
    if (!f || f->player != who || f->area != area) {
      f = rt::make<PlayerFunction>(b.op, who, area, own);
      if (!own) lastMade[i] = f;
    }
    vars->set(b.name, rt::Dynamic(f));
  }
}

void NPCEventHandler::clearPlayerVariables(const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars) rt::throwNullReference();
  for (const char* name : kCleared) vars->remove(rt::String(name));
}

rt::Ref<world::Area> NPCEventHandler::getArea(const rt::Ref<rt::Object>& player, const rt::String& id) {
  rt::Ref<world::Areas> areas;
  if (auto p = rt::as<Player>(player)) areas = p->areas;
  else areas = rt::ByName::reflectField(rt::Dynamic(player), rt::Atom("areas")).as<world::Areas>();
  if (!areas) rt::throwNullReference();
  return areas->get(id);
}

rt::String NPCEventHandler::mine(const rt::Ref<world::Area>& area, int32_t x, int32_t y, const rt::Dynamic& light,
                                 const rt::String& tile) {
  if (!area) rt::throwNullReference();
  const int32_t index = !tile.isNull() ? area->addTileIndex(tile) : tiles::TileMap::layerValue(area->cellAt(x, y), 0);
  return area->mine(x, y, index, light.isNull() ? 0 : light.toInt(), nullptr);
}

void NPCEventHandler::setTile(const rt::Ref<world::Area>& area, int32_t layer, bool announce, int32_t x, int32_t y,
                              const rt::String& tile) {
  orvexfl::transition::ActionKeyScope flag(announce && orvexfl::TouchAdapter::__is_action_key);
  world::GenerateEventHandler::_setTile(area, x, y, layer, tile);
}

bool NPCEventHandler::hasXmlElement(const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& elements) {
  if (!Iteration::hasNext(elements)) return false;
  const rt::Dynamic e = Iteration::next(elements);
  if (!ElementValue::exists(e, rt::String("if"))) return true;
  try {
    const rt::Dynamic v = _execute(ElementValue::attr(e, rt::String("if")), vars);
    return v.isBool() && v.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return false;
  }
}

double NPCEventHandler::evalFloat(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::Dynamic v = variablesEvaluated(text, vars);
  return v.isNumber() ? v.toFloat() : 0;
}

int32_t NPCEventHandler::evalInt(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars) return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  return wholeOf(variablesEvaluated(text, vars)).value_or(0);
}

namespace {

// Whether `text` is one name of the script language and no keyword: as a
// script it reads that name from the variables and does nothing else.
bool onlyAScriptName(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (const char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  static constexpr std::string_view kKeywords[] = {"break", "case",   "catch", "continue", "default", "do",
                                                   "else",  "for",    "function", "if",    "in",      "inline",
                                                   "new",   "return", "switch", "throw",   "try",     "var",
                                                   "while"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), text) == std::end(kKeywords);
}

}  // namespace

rt::String NPCEventHandler::evalString(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars,
                                       const rt::String& prefix, bool noneForNoValue) {
  if (!vars) return text;
  if (text.isNull()) return rt::String();
  const rt::String fallback = prefix.isNull() ? text : rt::String(prefix.std() + text.std());
  // A text that is one name the map does not hold (a definition's plain
  // tile or image id) names nothing: its evaluation could only fail on the
  // unknown name, so the fallback is given without running it (no error
  // thrown with its stack). Not once a script was stopped this session,
  // where a stopped place answers null instead.
  if (!ember::PlayBudget::tracking() && onlyAScriptName(text.view()) && !vars->exists(text)) return fallback;
  try {
    const rt::Dynamic v = _execute(text, vars);
    if (v.isString()) return v.toStringOrNull();
    if (v.isNull() && noneForNoValue) return rt::String();
    return fallback;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return fallback;
  }
}

rt::String NPCEventHandler::evalString2(const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars,
                                        const rt::String& fallback) {
  if (!expr) return fallback;
  rt::Ref<ember::Interp> in = handler_detail::sharedInterpreter();
  ember::VariablesScope scope(in, vars);
  try {
    // In play an expression that spends its budget is reported by the guard
    // under its text (the fallback) and gives the fallback.
    rt::String text;
    if (ember::PlayBudget::guard([&] { return orvexfl::events::EventHandler::evaluationPlace(fallback); },
                                 [&] { text = in->execute(expr).toStringOrNull(); }))
      return text;
    return fallback;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return fallback;
  }
}

}  // namespace mining::npc
