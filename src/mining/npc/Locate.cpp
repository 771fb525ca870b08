#include "mining/npc/Locate.hpp"

#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Iteration.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

#include <cmath>

RT_REGISTER(mining::npc::Locate, "com.tamsinvoll.mining.npc.Locate", mining::npc::DefaultNPCIdle)

void mining::npc::Locate::__reflect(rt::ClassBuilder<Locate>& b) {
  DefaultNPCIdle::reflectJob(b);
  b.field("loc", &Locate::loc)
      .field("getLocation", &Locate::getLocation)
      .field("handleLocation", &Locate::handleLocation)
      .field("canSleep", &Locate::canSleep)
      .field("remoteHandleLocation", &Locate::remoteHandleLocation)
      .field("allowWander", &Locate::allowWander)
      .staticMethod("parse", &Locate::parse)
      .method("_playIdle", &Locate::_playIdle)
      .method("finishPath", &Locate::finishPath)
      .method("fakeFinishPath", &Locate::fakeFinishPath)
      .method("isAwake", &Locate::isAwake)
      .method("handleAway", &Locate::handleAway);
}

namespace mining::npc {

namespace {

using orvexfl::events::EventHandler;

constexpr int32_t kWholeAreaLeft = -1000000;
constexpr int32_t kWholeAreaRight = 1000000;

// The text of the first child element `name` as written; null when there is
// no such element. An element that holds no text first (nothing, or an
// element) throws.
rt::String scriptText(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return rt::String();
  const rt::Dynamic it = xml->elementsNamed(name);
  if (!Iteration::hasNext(it)) return rt::String();
  rt::Ref<rt::Xml> e = Iteration::next(it).as<rt::Xml>();
  if (!e) return rt::String();
  rt::Ref<rt::Xml> first = e->firstChild();
  if (!first) rt::throwString("<" + name.std() + "> holds no script");
  if (first->isElement()) rt::throwString("<" + name.std() + "> holds an element where its script should be");
  return first->get_nodeValue();
}

rt::Ref<ember::Expr> parseText(const rt::String& text) {
  auto& parser = EventHandler::parser;
  if (!parser) parser = rt::make<ember::Parser>();
  return parser->parseString(text);
}

// The text as written (the failure reports escape it as the event scripts
// do) or null; the tree is that of the escaped text, as texts of the data
// are read. A script that cannot be read or parsed is traced.
rt::String readScript(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, rt::Ref<ember::Expr>& tree) {
  tree = nullptr;
  try {
    const rt::String text = scriptText(xml, name);
    if (text.isNull()) return text;
    tree = parseText(orvex::common::Lang::escape(text));
    return text;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    tree = nullptr;
    return rt::String();
  }
}

// A script's result as a list of integers, or null when it is no list.
rt::Ref<rt::Array<int32_t>> toInts(const rt::Dynamic& v) {
  rt::ArrayBase* a = dynamic_cast<rt::ArrayBase*>(v.object());
  if (!a) return nullptr;
  auto out = rt::make<rt::Array<int32_t>>();
  const int32_t n = a->length();
  for (int32_t i = 0; i < n; ++i) out->push(a->getDyn(i).toInt());
  return out;
}

}  // namespace

Locate::Locate(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  rt::Ref<orvexfl::IXml> source = xml;
  if (!source && npc && npc->info) source = npc->info->xml;
  static const rt::String kAllowWander("allowWander"), kTrue("true");
  allowWander = source && source->get(kAllowWander) == kTrue;
  getLocationText_ = readScript(source, rt::String("getLocation"), getLocation);
  handleLocationText_ = readScript(source, rt::String("handleLocation"), handleLocation);
  canSleepText_ = readScript(source, rt::String("canSleep"), canSleep);
  remoteHandleLocationText_ = readScript(source, rt::String("remoteHandleLocation"), remoteHandleLocation);
  // How its scripts are named when their budget runs out in play: the
  // NPC's definition, then the job element when they come from one.
  static const rt::String kId("id");
  if (source) scriptFolder_ = source->getPathForAttr(kId);
  std::string owner = "npc";
  if (npc && npc->info && !npc->info->id.isNull()) owner += " '" + npc->info->id.std() + "'";
  if (xml) owner += " > " + xml->nodeName().std();
  scriptOwner_ = rt::String(owner);
}

rt::Ref<ember::Expr> Locate::parse(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  rt::Ref<ember::Expr> tree;
  readScript(xml, name, tree);
  return tree;
}

rt::Dynamic Locate::run(const rt::Ref<ember::Expr>& script, const char* name, const rt::String& text, bool trace,
                        bool& threw) {
  threw = false;
  rt::Ref<NPC> n = getNPC();
  if (!script || !n) return rt::Dynamic();
  // A failed job runs none of its scripts again.
  if (failed) {
    threw = true;
    return rt::Dynamic();
  }
  auto& interp = EventHandler::interp;
  if (!interp) interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> held = interp;
  ember::VariablesScope scope(held, n->vars);
  rt::RunBudget* outer = rt::RunBudget::current();
  rt::Dynamic value;
  auto where = [&] {
    return EventHandler::scriptPlace(scriptFolder_, rt::String(scriptOwner_.std() + " > " + name));
  };
  try {
    if (ember::PlayBudget::guard(where, [&] { value = held->execute(script); })) return value;
  } catch (...) {
    threw = true;
    if (trace) {
      // The report is charged to an outer run only: this run's own allowance
      // may be what ran out.
      rt::RunBudget::Use report(outer);
      reportScriptFailure(text);
    }
    return rt::Dynamic();
  }
  // In play its budget ran out (the guard reported it, once per script) or
  // the script is switched off: the job stands idle as after any failure of
  // its scripts, with no second report.
  threw = true;
  if (trace) standIdle();
  return rt::Dynamic();
}

bool Locate::atLocation() {
  if (!loc || loc->length() < 2) return false;
  rt::Ref<NPC> n = getNPC();
  if (!n) return false;
  const int32_t w = npcLoop();
  auto fold = [w](int32_t x) {
    if (w <= 0) return x;
    x %= w;
    return x < 0 ? x + w : x;
  };
  const int32_t nx = static_cast<int32_t>(std::floor(n->xPos / 16.0 + 0.5));
  const int32_t ny = static_cast<int32_t>(std::floor(n->yTile / 16.0 + 0.5));
  return fold(nx) == fold(loc->get(0)) && ny == loc->get(1);
}

bool Locate::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->getArea() || !getLocation) return true;
  loc = nullptr;
  {
    // What the location script changes reaches the other players.
    orvexfl::TouchAdapter::__is_action_key = true;
    struct Off {
      ~Off() { orvexfl::TouchAdapter::__is_action_key = false; }
    } off;
    bool threw = false;
    rt::Ref<rt::Array<int32_t>> found = toInts(run(getLocation, "getLocation", getLocationText_, true, threw));
    if (!threw && found && found->length() > 1) loc = found;
  }
  // A failing location script leaves the job standing idle.
  if (failed) return true;
  if (loc) {
    if (atLocation() || !pathfind(loc->get(0), loc->get(1))) {
      loc = nullptr;
      return true;
    }
    return playIdle(r);
  }
  if (allowWander) return wander(r, kWholeAreaLeft, kWholeAreaRight, 1);
  loc = nullptr;
  return true;
}

bool Locate::finishPath(const rt::Ref<NPCRenderer>& r) {
  if (!loc || !atLocation()) return DefaultNPCIdle::finishPath(r);
  loc = nullptr;
  if (!handleLocation || !r) return playIdle(r);
  const rt::String before = r->animation;
  bool threw = false;
  run(handleLocation, "handleLocation", handleLocationText_, true, threw);
  if (failed) return true;
  if (r->animation != before) return false;
  return playIdle(r);
}

bool Locate::fakeFinishPath(const rt::Ref<NPCRenderer>& r) {
  if (!remoteHandleLocation || !r) return true;
  const rt::String before = r->animation;
  bool threw = false;
  run(remoteHandleLocation, "remoteHandleLocation", remoteHandleLocationText_, false, threw);
  if (threw) return true;
  return r->animation == before;
}

bool Locate::isAwake() {
  if (DefaultNPCIdle::isAwake()) return true;
  if (!canSleep) return false;
  bool threw = false;
  const rt::Dynamic v = run(canSleep, "canSleep", canSleepText_, true, threw);
  return !threw && v.isBool() && !v.toBool();
}

void Locate::handleAway(const rt::Ref<NPC>&, double) {}

}  // namespace mining::npc
