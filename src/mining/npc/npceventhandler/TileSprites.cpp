// The builders of staged tile sprites: `addTile` makes the sprite a "tile"
// element describes (a single tile, a group composed into one batch, or an
// ambient world type) and dresses it; `makeTile` makes the picture of one
// tile, still or animated. The "tile" command, structure overlays, vehicle
// sprites and the "show" command build their tile sprites here.
#include "mining/npc/NPCEventHandler.hpp"

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/types/Bird.hpp"
#include "mining/world/types/Random.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/RunBudget.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::npc {

using namespace commands_c;

namespace {

// Tiles to pixels: floor(16 v + 0.5), a half pixel going up; a value that is
// no finite number stands at 0.
double pixels(double tiles) {
  const double px = std::floor(tiles::Tile::SIZE * tiles + 0.5);
  return std::isfinite(px) ? px : 0;
}

// A script attribute as a number: `absent` when the attribute is absent;
// null, a result that is no number, NaN or a failing script (reported) give 0.
double scriptNumber(const rt::Xml& x, const rt::String& name, const rt::Ref<rt::DynStringMap>& vars,
                    double absent = 0) {
  if (!x.exists(name)) return absent;
  const rt::Dynamic v = evaluated(x.get(name), vars);
  const double n = v.isNumber() ? v.toFloat() : 0;
  return std::isnan(n) ? 0 : n;
}

// The same as a whole number, truncated toward zero.
int32_t scriptInt(const rt::Xml& x, const rt::String& name, const rt::Ref<rt::DynStringMap>& vars) {
  return rt::floatToInt(scriptNumber(x, name, vars));
}

// A literal decimal attribute (never a script), or nothing when absent.
std::optional<double> literalNumber(const rt::Xml& x, const rt::String& name) {
  const rt::String text = x.get(name);
  if (text.isNull()) return std::nullopt;
  return rt::parseFloat(text.view());
}

// The tile id of an element: "eval" through evalString (a plain id passes
// as it is), else "id".
rt::String tileIdOf(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kEval("eval"), kId("id");
  return x.exists(kEval) ? NPCEventHandler::evalString(x.get(kEval), vars) : x.get(kId);
}

// Whether a group child is drawn: no "if", or an "if" giving the boolean
// true. A failing condition skips the child without a report.
bool childShown(const rt::Xml& child, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kIf("if");
  if (!child.exists(kIf)) return true;
  try {
    const rt::Dynamic holds = orvexfl::events::EventHandler::_execute(child.get(kIf), vars);
    return holds.isBool() && holds.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return false;
  }
}

// A group: every shown "tile" child rendered into the batch of one tile
// layer, drawn once at the end.
rt::Ref<platform::display::DisplayObject> composeGroup(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kTileX("tile_x"), kTileY("tile_y"), kOffsetX("offsetX"), kOffsetY("offsetY");
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw(0, false);
  for (const pugi::xml_node& n : x.node().children("tile")) {
    const rt::Ref<rt::Xml> child = x.wrap(n);
    if (!childShown(*child, vars)) continue;
    const rt::String id = tileIdOf(*child, vars);
    if (id.isNull()) continue;
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(id);
    if (!tile) continue;
    const int32_t col = scriptInt(*child, kTileX, vars);
    const int32_t row = scriptInt(*child, kTileY, vars);
    const double ox = scriptNumber(*child, kOffsetX, vars);
    const double oy = scriptNumber(*child, kOffsetY, vars);
    tile->_render(nullptr, layer.get(), ox, oy, col, row);
  }
  layer->endDraw();
  return layer;
}

// The tint of a "tint"/"color"/"colorScale" element on the sprite's colour
// transform: the red, green and blue multipliers become channel x scale / 255;
// the alpha multiplier and the offsets stay.
void applyTint(const rt::Xml& x, platform::display::DisplayObject& sprite, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kTint("tint"), kColor("color"), kColorScale("colorScale");
  if (x.exists(kTint)) {
    const rt::Dynamic on = evaluated(x.get(kTint), vars);
    if (!(on.isBool() && on.toBool())) return;
  }
  if (!x.exists(kColor) && !x.exists(kColorScale)) return;
  double scale = literalNumber(x, kColorScale).value_or(1.5);
  if (std::isnan(scale)) scale = 1;
  const rt::String text = x.get(kColor);
  const int32_t color =
      text.isNull() ? 0 : static_cast<int32_t>(rt::parseInt("0x" + text.std()).value_or(0));
  rt::Ref<platform::geom::ColorTransform> ct = sprite.getColorTransform();
  ct->redMultiplier = ((color >> 16) & 0xff) * scale / 255;
  ct->greenMultiplier = ((color >> 8) & 0xff) * scale / 255;
  ct->blueMultiplier = (color & 0xff) * scale / 255;
  sprite.setColorTransform(*ct);
}

using WorldTypeMaker = rt::Ref<lerps::LerpSpriteBase> (*)(const rt::Ref<world::Area>&, const rt::Ref<tiles::Tile>&,
                                                          const rt::Ref<rt::Xml>&);

// The world types a scene tile may create, by class name.
const std::map<std::string, WorldTypeMaker>& worldTypes() {
  static const std::map<std::string, WorldTypeMaker> types{
      {"Bird",
       [](const rt::Ref<world::Area>& a, const rt::Ref<tiles::Tile>& t, const rt::Ref<rt::Xml>& e) {
         return rt::Ref<lerps::LerpSpriteBase>(rt::make<world::types::Bird>(a, t, e));
       }},
      {"Random",
       [](const rt::Ref<world::Area>& a, const rt::Ref<tiles::Tile>& t, const rt::Ref<rt::Xml>& e) {
         return rt::Ref<lerps::LerpSpriteBase>(rt::make<world::types::Random>(a, t, e));
       }},
  };
  return types;
}

}  // namespace

rt::String NPCEventHandler::worldTypeName(const rt::String& type) {
  if (type.isNull()) return rt::String();
  std::string name = type.std();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return rt::String(name);
}

rt::Ref<lerps::LerpSpriteBase> NPCEventHandler::makeWorldType(const rt::String& type, const rt::Ref<world::Area>& area,
                                                              const rt::Ref<tiles::Tile>& tile,
                                                              const rt::Ref<rt::Xml>& element) {
  if (!area || !tile) return nullptr;
  const rt::String name = worldTypeName(type);
  if (name.isNull()) return nullptr;
  const auto found = worldTypes().find(name.std());
  return found == worldTypes().end() ? nullptr : found->second(area, tile, element);
}

rt::Ref<platform::display::DisplayObject> NPCEventHandler::makeTile(const rt::Ref<tiles::Tile>& tile,
                                                                    const rt::Ref<rt::Xml>& element,
                                                                    const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kOffsetX("offsetX"), kOffsetY("offsetY"), kAnimation("animation"),
      kAnimationEval("animationEval"), kFps("fps"), kStartFrame("startFrame"), kTileX("tile_x"), kTileY("tile_y");
  if (!element) return tiles::Tile::makeIcon(rt::Dynamic(tile));
  const rt::Xml& x = *element;
  const double ox = scriptNumber(x, kOffsetX, vars);
  const double oy = scriptNumber(x, kOffsetY, vars);
  if (x.exists(kAnimation) || x.exists(kAnimationEval)) {
    const rt::String id = x.exists(kAnimationEval) ? evalString(x.get(kAnimationEval), vars) : x.get(kAnimation);
    // A rate that is no number (NaN included) is no rate: a still frame.
    double fps = x.exists(kFps) ? evalFloat(x.get(kFps), vars) : 5.0;
    if (std::isnan(fps)) fps = 0;
    auto view = rt::make<orvexfl::XmlPath>(element, rt::String(""));
    rt::Ref<platform::display::DisplayObject> sprite = structure::Structure::makeRenderer(
        nullptr, view, rt::Dynamic(tile), id, fps, true, vars, nullptr, ox, oy);
    if (x.exists(kStartFrame))
      if (auto player = rt::as<tiles::render::TileAnimationRenderer>(sprite)) {
        // A fraction of the animation's length, wrapping past either end; an
        // animation without a usable length, or a share past any length (an
        // infinite one), shows its first frame.
        const double at = scriptNumber(x, kStartFrame, vars);
        const double max = player->getMaxFrame();
        const double frame = std::isfinite(max) && max > 0 ? at * max : 0;
        player->setFrame(std::isfinite(frame) ? frame : 0, true);
      }
    return sprite;
  }
  const int32_t col = scriptInt(x, kTileX, vars);
  const int32_t row = scriptInt(x, kTileY, vars);
  return tiles::Tile::makeIcon(rt::Dynamic(tile), ox, oy, col, row);
}

rt::Ref<platform::display::DisplayObject> NPCEventHandler::addTile(const rt::Ref<world::Area>& area,
                                                                   const rt::Ref<rt::Xml>& element,
                                                                   const rt::Ref<rt::DynStringMap>& given, double y) {
  static const rt::String kX("x"), kY("y"), kType("type"), kAlpha("alpha"), kScale("scale");
  if (!element) return nullptr;
  const rt::Xml& x = *element;
  const rt::Ref<rt::DynStringMap> vars = given ? given : orvexfl::events::EventHandler::createVariables();
  double tx = scriptNumber(x, kX, vars);
  double ty = x.exists(kY) ? scriptNumber(x, kY, vars) : (std::isnan(y) ? 0 : y);
  rt::Ref<platform::display::DisplayObject> sprite;
  if (flagOn(x, "group")) {
    sprite = composeGroup(x, vars);
  } else {
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileIdOf(x, vars));
    if (!tile) return nullptr;
    if (x.exists(kType) && area) {
      if (rt::Ref<lerps::LerpSpriteBase> ambient = makeWorldType(x.get(kType), area, tile, element)) {
        // A world type stands at the centre of its cell.
        sprite = ambient;
        tx += 0.5;
        ty += 0.5;
      }
    }
    if (!sprite) sprite = makeTile(tile, element, vars);
  }
  sprite->set_x(pixels(tx));
  sprite->set_y(pixels(ty));
  if (flagOn(x, "lerp")) {
    auto wrapper = rt::make<lerps::LerpSpriteFL>();
    wrapper->addChild(sprite);
    sprite = wrapper;
  }
  if (rt::as<lerps::LerpSpriteBase>(sprite)) {
    handleAnimations(sprite, element);
  } else if (flagOn(x, "glow")) {
    auto glow = rt::make<orvexfl::GlowSprite>();
    glow->addChild(sprite);
    sprite = glow;
  }
  if (x.exists(kAlpha)) {
    const double alpha = evalFloat(x.get(kAlpha), vars);
    sprite->set_alpha(std::isnan(alpha) ? 0 : alpha);
  }
  if (std::optional<double> s = literalNumber(x, kScale)) {
    const double scale = std::isnan(*s) ? 1 : *s;
    sprite->set_scaleX(scale);
    sprite->set_scaleY(scale);
  }
  if (flagOn(x, "flip")) sprite->set_scaleX(-sprite->get_scaleX());
  applyTint(x, *sprite, vars);
  return sprite;
}

}  // namespace mining::npc
