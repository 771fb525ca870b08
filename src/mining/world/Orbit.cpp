/*
 * Turns a planet's orbit elements into a ring of surface positions, two registered area
 * definitions and an optional entry condition. The constructor takes the first element, loadAreas
 * adds further ones, and finish must follow the last of them, because it builds the sorted `area`
 * and `pos` arrays from the `areas` map. After that toOrbit looks up the way up from a surface
 * area, canEnterPlanet runs the parsed condition, and addConnections gives the orbit area its
 * exits. The script parser and interpreter are shared through EventHandler, so the interpreter's
 * variables are only borrowed.
 */
#include "mining/world/Orbit.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/FromOrbit.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/ToNav.hpp"
#include "mining/world/ToOrbit.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

namespace {

// Gives 0 both for an absent attribute and for text that does not parse as an integer.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

}  // namespace

Orbit::Orbit(rt::EmptyTag) {}

Orbit::Orbit(const rt::Ref<Planet>& owner, const rt::Ref<orvexfl::IXml>& view) : planet(owner) {
  if (!owner || !view) rt::throwString(rt::kNullObjectReference);
  // The size is read here only; an element merged later does not change width or height.
  width = intAttr(view, "width");
  height = intAttr(view, "height");
  areas = rt::make<rt::DynStringMap>();
  // Runs while `xml` is still null, so loadAreas only collects positions and skips its merge. With
  // `xml` assigned first, the element would be merged with itself.
  loadAreas(view);
  id = view->get(rt::String("id"));
  xml = view;
  if (!xml->exists(rt::String("looping"))) xml->set(rt::String("looping"), rt::String("true"));
  if (!xml->exists(rt::String("hasO2"))) xml->set(rt::String("hasO2"), rt::String("false"));
  xml->set(rt::String("planet"), owner->id);
  xml->set(rt::String("external"), rt::String(id.std() + ".station"));
  area = rt::make<rt::Array<rt::String>>();
  pos = rt::make<rt::Array<double>>();
}

void Orbit::loadAreas(const rt::Ref<orvexfl::IXml>& view) {
  if (!view) return;
  const rt::Dynamic it = view->elementPathsNamed(rt::String("area"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<orvexfl::IXml> e = orvex::common::iteratorNext(it).as<orvexfl::IXml>();
    if (!e) continue;
    const rt::String x = e->get(rt::String("x"));
    const std::optional<int32_t> p = x.isNull() ? std::nullopt : rt::parseInt(x.view());
    // An unusable "x" still records the id, with a null position: finish then sorts it at 0, while
    // toOrbit offers no way up from it.
    areas->set(e->get(rt::String("id")), p ? rt::Dynamic(*p) : rt::Dynamic());
  }
  // The present view goes first and so keeps precedence over the new element.
  if (xml) xml = rt::make<orvexfl::XmlDual>(xml, view);
}

int32_t Orbit::cmpN(const rt::Ref<AreaPos>& a, const rt::Ref<AreaPos>& b) {
  if (a->pos > b->pos) return 1;
  if (a->pos < b->pos) return -1;
  return 0;
}

void Orbit::finish() {
  area = rt::make<rt::Array<rt::String>>();
  pos = rt::make<rt::Array<double>>();
  std::vector<rt::Ref<AreaPos>> sorted;
  for (const auto& [key, value] : areas->entriesDyn())
    sorted.push_back(rt::make<AreaPos>(key.toStringOrNull(), value.isNull() ? 0 : value.toInt()));
  // A stable sort keeps areas that share a position in the order the map listed them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rt::Ref<AreaPos>& a, const rt::Ref<AreaPos>& b) { return cmpN(a, b) < 0; });
  if (!sorted.empty()) {
    for (const auto& e : sorted) {
      area->push(e->area);
      pos->push(e->pos);
    }
    // Closes the ring so that the last area also has a successor. With width 1000, a at 100 and b
    // at 400, `area` becomes a, b, a and `pos` becomes 100, 400, 1000.
    area->push(sorted.front()->area);
    pos->push(width);
  }
  Generate::set(xml);

  // Attribute values are kept as written (the data's texts are not unescaped), so they are set, not printed.
  rt::Ref<rt::Xml> station = rt::Xml::parseElement(
      rt::String("<orbit><init><runAreaLoad/></init><onLoad><music/></onLoad></orbit>"));
  // Skips null values, so an attribute the orbit lacks stays absent from the station too.
  auto put = [&](const char* name, const rt::String& value) {
    if (!value.isNull()) station->set(rt::String(name), value);
  };
  auto copy = [&](const char* name) { put(name, xml->get(rt::String(name))); };
  put("looping", rt::String("true"));
  put("id", rt::String(id.std() + ".station"));
  put("type", rt::String("none"));
  copy("background");
  put("planet", planet->id);
  put("powered", rt::String("true"));
  put("shouldLight", rt::String("false"));
  copy("width");
  copy("height");
  put("interior", rt::String("true"));
  copy("name");
  const rt::String tune = xml->get(rt::String("stationMusic"));
  const rt::Dynamic onLoad(station->elementsNamed(rt::String("onLoad")));
  // Takes the first onLoad without asking for one, since the template above contains it; its first
  // child is the music element to fill in.
  rt::Ref<rt::Xml> music = onLoad.isNull() ? nullptr : orvex::common::iteratorNext(onLoad).as<rt::Xml>();
  if (music) music = music->firstElement();
  if (music) {
    music->set(rt::String("id"), tune.isNull() ? rt::String("orbit") : tune);
    music->set(rt::String("seconds"), rt::String("1"));
  }
  auto stationView = rt::make<orvexfl::XmlPath>(station, rt::String("data/"));
  Generate::set(stationView);

  // Cleared first, so a repeated finish without a condition, or with one that fails to parse, does
  // not keep the previous script. Both definitions are already registered when a parse error
  // leaves this method.
  enterPlanet = nullptr;
  if (xml->exists(rt::String("canEnterPlanet"))) {
    using orvexfl::events::EventHandler;
    if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
    enterPlanet =
        EventHandler::parser->parseString(orvex::common::Lang::escape(xml->get(rt::String("canEnterPlanet"))));
  }
}

bool Orbit::canEnterPlanet(const rt::Ref<rt::Object>& player) {
  if (!enterPlanet) return true;
  using orvexfl::events::EventHandler;
  try {
    rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
    if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<ember::Interp> interp = EventHandler::interp;
    // Puts the interpreter's earlier variables back when the block is left, by return or by
    // exception. It captures them before the next line replaces them; otherwise a script already
    // using the shared interpreter would go on with this player's variables.
    struct Restore {
      rt::Ref<ember::Interp> interp;
      rt::Ref<rt::DynStringMap> vars;
      ~Restore() { interp->variables = vars; }
    } restore{interp, interp->variables};
    interp->variables = vars;
    const rt::Dynamic v = ember::ScriptRunner::run(*interp, enterPlanet, rt::String("canEnterPlanet"));
    return v == rt::Dynamic(true);
  } catch (...) {
    // A failure while preparing the variables also ends here and refuses entry, not only one in
    // the script itself.
    return false;
  }
}

rt::Ref<ToOrbit> Orbit::toOrbit(const rt::String& areaId) {
  if (areaId.isNull() || !areas || !areas->exists(areaId)) return nullptr;
  const rt::Dynamic at = areas->get(areaId);
  if (at.isNull()) return nullptr;
  const int32_t x = at.toInt();
  // The first entry whose position is not less than x.
  int32_t i = 0;
  while (i < pos->length() && pos->get(i) < x) ++i;
  // The next position along the ring. With `pos` 100, 400, 1000, an area at 100 gives 400 and one
  // at 400 gives 1000, the closing entry. The 0 serves when no entry follows, as before finish has
  // filled `pos`.
  const int32_t next = i + 1 < pos->length() ? static_cast<int32_t>(std::floor(pos->get(i + 1))) : 0;
  return rt::make<ToOrbit>(rt::Ref<Orbit>(this), x, next);
}

void Orbit::addConnections(const rt::Ref<Area>& a) {
  if (!a) rt::throwString(rt::kNullObjectReference);
  // Each exit is filled only when empty, so exits set beforehand survive and a second call changes
  // nothing.
  if (!a->up) a->up = ToNav::get();
  if (!a->down) a->down = rt::make<FromOrbit>(rt::Ref<Orbit>(this));
  // Both side exits name the area itself with the ends swapped, 0 to width on the left and width
  // to 0 on the right, which joins the two edges into a loop.
  if (!a->left) a->left = rt::make<Connection>(0, width, a->id, true);
  if (!a->right) a->right = rt::make<Connection>(width, 0, a->id, true);
}

}  // namespace mining::world

RT_REGISTER(mining::world::Orbit, "com.tamsinvoll.mining.world.Orbit", rt::Object)
void mining::world::Orbit::__reflect(rt::ClassBuilder<Orbit>& b) {
  using C = Orbit;
  b.ctor<rt::Ref<Planet>, rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("planet", &C::planet)
      .field("width", &C::width)
      .field("height", &C::height)
      .field("areas", &C::areas)
      .field("area", &C::area)
      .field("pos", &C::pos)
      .field("xml", &C::xml)
      .field("enterPlanet", &C::enterPlanet)
      .method("loadAreas", &C::loadAreas)
      .method("finish", &C::finish)
      .method("canEnterPlanet", &C::canEnterPlanet)
      .method("toOrbit", &C::toOrbit)
      .method("addConnections", &C::addConnections)
      .staticMethod("cmpN", &C::cmpN);
}
