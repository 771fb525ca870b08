/*
 * Decides where a thing may be put and draws what stands in the way. `Plant::canPlace`, for one,
 * clears the highlight lists when it may show something, then sends its position through the
 * "constraint" elements, which may each run a script, refuse, or move the position for the
 * elements after them. The scripts of one check share a variable map that is built at the first
 * element, so what one script writes can reach the next. Refusals end as a warning text or as
 * tinted sprites in the area's renderer, which animate without further calls.
 */
#include "mining/item/ActionAbstractBuild.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::item::_Action {

using orvexfl::events::EventHandler;
namespace pd = placement_detail;

namespace {

const rt::String kEnabled("enabled"), kFail("fail"), kX("x"), kY("y"), kTileX("tile_x"), kTileY("tile_y"),
    kWidth("width"), kHeight("height"), kConstraint("constraint"), kAreaConstraint("areaConstraint"),
    kConstraints("constraints"), kOr("or"), kTrue("true"), kFalse("false"), kCenterX("centerX"), kFlip("flip");

// The child elements of one name, as plain elements, in document order.
template <class F>
void eachNamed(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, F&& f) {
  if (!xml) return;
  Iteration::forEach(xml->elementsNamed(name), [&](const rt::Dynamic& v) {
    // Entries that are not `rt::Xml` are skipped, so `f` gets a real element and needs no null
    // check.
    if (auto* e = dynamic_cast<rt::Xml*>(v.object())) f(*e);
  });
}

// An attribute's script evaluated with the variables; a failure is
// reported and gives null.
rt::Dynamic evalAttr(const rt::Xml& e, const rt::String& name, const rt::Ref<rt::DynStringMap>& vars) {
  return EventHandler::eval(vars, e.get(name));
}

// The "fail" text of an element: its text reference resolved.
rt::Dynamic failText(const rt::String& reference) {
  return rt::Dynamic(orvex::common::Lang::getTextFromTitle(reference));
}

// The highlight's look: alpha 0, then to 0.5 over 10 frames and held.
void animateHighlight(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  sprite->set_alpha(0);
  // The callback is stored with the sprite's own lerp, so it holds the sprite weakly; a strong
  // reference there would make the sprite keep itself alive.
  rt::WeakRef<lerps::LerpSpriteBase> weak(sprite.get());
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 10, rt::fn([weak]() { Action::hold(weak.lock()); }));
}

}  // namespace

AbstractBuild::AbstractBuild(rt::Ref<mining::Player> p, rt::Ref<orvexfl::IXml> x)
    : player(std::move(p)), xml(std::move(x)) {}

int32_t AbstractBuild::getWidth() { RT_ABSTRACT(); }
int32_t AbstractBuild::getHeight() { RT_ABSTRACT(); }
rt::Ref<AbstractBuild::Point> AbstractBuild::canPlace(bool, int32_t, int32_t, bool) { RT_ABSTRACT(); }
void AbstractBuild::onPlace(int32_t, int32_t) { RT_ABSTRACT(); }

void AbstractBuild::showWarning(bool, const rt::Dynamic& text, int32_t, int32_t) { Action::showWarning(text); }

rt::Ref<rt::DynStringMap> AbstractBuild::scriptVars(const rt::Ref<mining::Player>& player) {
  // The map is new on each call, so variables set by the scripts of one check do not carry over
  // into another.
  rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  return vars;
}

void AbstractBuild::runElementScript(const rt::Xml& element, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Xml> first = element.firstChild();
  // A first child that is an element carries no script (its value cannot
  // be read as text); the constraint's attributes still apply.
  if (!first || first->isElement()) return;
  const rt::String text = first->get_nodeValue();
  if (text.isNull()) return;
  // The script's result is dropped. Its effect lies in what it writes into `vars`, which is why
  // the callers run it before they evaluate the element's attributes with the same map.
  EventHandler::eval(vars, orvex::common::Lang::escape(text));
}

bool AbstractBuild::checkAreaConstraints(const rt::Ref<mining::Player>& player, const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return true;
  rt::Ref<rt::DynStringMap> vars;
  bool ok = true;
  eachNamed(xml, kAreaConstraint, [&](const rt::Xml& c) {
    // Returning from the lambda leaves only the current element, not the loop. The `ok` flag turns
    // the remaining elements into no-ops, so after the first failure no later script runs and no
    // second warning appears.
    if (!ok) return;
    if (!vars) vars = scriptVars(player);
    runElementScript(c, vars);
    // An element without "enabled" cannot refuse; it is there for its script alone.
    if (!c.exists(kEnabled)) return;
    const rt::Dynamic v = evalAttr(c, kEnabled, vars);
    // Only a boolean true passes. Null, which is also what a script error gives, a number such as
    // 1 or the text "true" all count as a refusal.
    if (v.isBool() && v.rawBool()) return;
    if (c.exists(kFail)) Action::showWarning(failText(c.get(kFail)));
    ok = false;
  });
  return ok;
}

void AbstractBuild::setPositionVars(const rt::Ref<rt::DynStringMap>& vars, int32_t x, int32_t y) {
  vars->set(kX, rt::Dynamic(x));
  vars->set(kY, rt::Dynamic(y));
  // The tile variables are derived from the pixel ones, so the four are written together;
  // otherwise a script could see a moved "x" beside a stale "tile_x".
  vars->set(kTileX, rt::Dynamic(pd::tileRound(x)));
  vars->set(kTileY, rt::Dynamic(pd::tileRound(y)));
}

rt::Ref<AbstractBuild::Point> AbstractBuild::checkPlaceConstraints(bool adjust, int32_t x, int32_t y, bool show) {
  int32_t cx = x, cy = y;
  // Without xml this is false and the loop below visits nothing, so the position comes back
  // unchanged.
  const bool orMode = xml && xml->get(kConstraints) == kOr;
  rt::Ref<rt::DynStringMap> vars;
  bool decided = false;  // a result is known before the last element
  rt::Ref<Point> result;
  eachNamed(xml, kConstraint, [&](const rt::Xml& c) {
    if (decided) return;
    // Built at the first element only, so a definition without constraints costs no variable
    // setup. Width and height are set once, as a move does not change them.
    if (!vars) {
      vars = scriptVars(player);
      setPositionVars(vars, cx, cy);
      vars->set(kWidth, rt::Dynamic(getWidth()));
      vars->set(kHeight, rt::Dynamic(getHeight()));
    }
    runElementScript(c, vars);
    if (c.exists(kEnabled)) {
      const rt::Dynamic v = evalAttr(c, kEnabled, vars);
      if (!(v.isBool() && v.rawBool())) {
        if (show && c.exists(kFail)) showWarning(adjust, failText(c.get(kFail)), cx, cy);
        // In and-mode one refusal settles the check. In or-mode the next alternative is tried,
        // although this one's "fail" text has already been shown if `show` is set.
        if (!orMode) decided = true;  // refused: result stays null
        return;
      }
    }
    const bool hasX = c.exists(kX), hasY = c.exists(kY);
    // Both scripts read the variables from before the move, because these are updated only after
    // both have run. At (32, 48), x="x + 16" with y="x" gives (48, 32), not (48, 48). The next
    // element then sees x = 48.
    if (hasX) cx = evalAttr(c, kX, vars).toInt();
    if (hasY) cy = evalAttr(c, kY, vars).toInt();
    if (hasX || hasY) setPositionVars(vars, cx, cy);
    if (orMode) {
      result = rt::make<Point>(cx, cy);
      decided = true;
    }
  });
  // Covers two outcomes: null for a refusal in and-mode, and the position of the first passing
  // alternative in or-mode.
  if (decided) return result;
  // Or-mode needs one element that passes, so it refuses even when there are no "constraint"
  // children. The text comes from the parent element, and the position is still the one passed in,
  // since only a passing alternative can move it.
  if (orMode) {
    if (show && xml && xml->exists(kFail)) showWarning(adjust, failText(xml->get(kFail)), cx, cy);
    return nullptr;
  }
  return rt::make<Point>(cx, cy);
}

void AbstractBuild::reset() {
  // New arrays replace the old ones, so whoever still holds an earlier list keeps its contents.
  __objects = rt::make<rt::DynArray>();
  __structures = rt::make<rt::DynArray>();
}

bool AbstractBuild::listed(const rt::Ref<rt::DynArray>& list, const rt::Dynamic& value) {
  if (!list) return false;
  for (int32_t i = 0, n = list->length(); i < n; ++i)
    if (list->get(i).object() == value.object()) return true;
  return false;
}

rt::Ref<world::Area> AbstractBuild::placeArea() const {
  if (!player) return nullptr;
  // Can be null, so the callers test the result before they use it.
  return rt::as<world::Area>(player->currentArea());
}

void AbstractBuild::showErrorTile(int32_t tx, int32_t ty) {
  rt::Ref<world::Area> area = placeArea();
  if (!area || !area->renderer) return;
  auto square = rt::make<lerps::LerpSprite>();
  auto g = square->get_graphics();
  g->beginFill(0xFFFFFF, 0.75);
  g->drawRect(0, 0, pd::kTile, pd::kTile);
  square->set_x(tx * pd::kTile);
  square->set_y(ty * pd::kTile);
  // The multipliers keep red and drop green and blue, which turns the white square red.
  square->setColorTransform(*rt::make<platform::geom::ColorTransform>(1, 0, 0));
  animateHighlight(square);
  area->renderer->addChild(square);
}

void AbstractBuild::_showErrorStructure(const rt::Ref<structure::StructureInfo>& info, int32_t x, int32_t y) {
  if (!info) return;
  rt::Ref<world::Area> area = placeArea();
  if (!area || !area->renderer) return;
  const int32_t w = info->width, h = info->height;
  rt::Ref<lerps::LerpSpriteBase> highlight;
  double px = x + info->offsetX;
  int32_t sheetW = 0;
  if (pd::drawsNothing(*info)) {
    auto box = rt::make<lerps::LerpSprite>();
    auto g = box->get_graphics();
    g->beginFill(0xFF0000, 0.75);
    g->drawRect(0, 0, w, h);
    highlight = box;
  } else {
    const rt::Ref<rt::Object> sheet = pd::sheetOf(*info);
    highlight = rt::make<tiles::render::StaticPlayAnimation>(sheet, Action::getStructAnim(info), 10.0, true, nullptr);
    sheetW = pd::sheetWidth(sheet);
    // Centres the sheet on the structure's width, rounded to whole pixels: width 48 with a sheet
    // of 32 shifts by 8, and width 33 with a sheet of 16 shifts by floor(8.5 + 0.5) = 9. Only an
    // explicit "false" turns this off; a missing attribute centres.
    if (!(info->attr("centerX") == kFalse)) px += std::floor((w - sheetW) * 0.5 + 0.5);
  }
  // The definition's overlays go on the highlight as they would on the
  // structure (conditions see the definition as "this").
  structure::Structure::_addOverlay(info->xml, info, area, nullptr, highlight);
  highlight->set_x(px);
  // `y` is the top of the base row, so the bottom edge lies one tile below it. A structure one
  // tile high starts at `y`, and each further tile of height moves the top up by one.
  highlight->set_y(y + info->offsetY - h + pd::kTile);
  renderer::AreaRenderer::updateLoop(highlight, area);
  if (info->attr("flip") == kTrue) {
    // A negative scale mirrors around the sprite's own x, so a sheet 32 wide at 100 would cover 68
    // to 100. Adding the sheet width brings it back to 100 to 132.
    highlight->set_scaleX(-1);
    highlight->set_x(highlight->get_x() + sheetW);
  }
  // Full red with green and blue at 40 percent: a white pixel becomes (255, 102, 102), so the
  // picture stays recognisable under the tint.
  highlight->setColorTransform(*rt::make<platform::geom::ColorTransform>(1, 0.4, 0.4));
  animateHighlight(highlight);
  area->renderer->addChild(highlight);
}

}  // namespace mining::item::_Action

RT_REGISTER(mining::item::_Action::AbstractBuild, "com.tamsinvoll.mining.item._Action.AbstractBuild", rt::Object)
void mining::item::_Action::AbstractBuild::__reflect(rt::ClassBuilder<AbstractBuild>& b) {
  using C = AbstractBuild;
  // The strings are the names by which members are reached dynamically. `placeArea`, `listed`,
  // `scriptVars` and `runElementScript` are not registered and can be called from C++ only.
  b.ctor<rt::Ref<mining::Player>, rt::Ref<orvexfl::IXml>>()
      .field("player", &C::player)
      .field("xml", &C::xml)
      .field("__objects", &C::__objects)
      .field("__structures", &C::__structures)
      .method("getWidth", &C::getWidth)
      .method("getHeight", &C::getHeight)
      .method("showWarning", &C::showWarning)
      .method("canPlace", &C::canPlace)
      .method("onPlace", &C::onPlace)
      .method("reset", &C::reset)
      .method("checkPlaceConstraints", &C::checkPlaceConstraints)
      .method("_showErrorStructure", &C::_showErrorStructure)
      .method("showErrorTile", &C::showErrorTile)
      .staticMethod("checkAreaConstraints", &C::checkAreaConstraints);
}
