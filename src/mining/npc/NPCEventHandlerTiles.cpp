// The tile and structure commands of the game's event scripts: "setTile"
// and "spreadTiles" run the generator's tile elements on the live area,
// "tiles" stamps an image-coded tile map into it, "tile" shows a staged
// tile sprite in the area's display, and "structure" builds a structure at
// once or lets the player place it with the blueprint cursor.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <optional>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportC.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

using namespace commands_c;

namespace {

constexpr int32_t kTile = 16;

double pixels(double tiles) { return std::floor(kTile * tiles + 0.5); }

double numberOf(const rt::Dynamic& v) { return v.isNumber() ? v.toFloat() : 0; }

std::optional<double> realAttr(const rt::Xml& x, const char* name) {
  const rt::String text = x.get(rt::String(name));
  if (text.isNull()) return std::nullopt;
  return rt::parseFloat(text.view());
}


// The tile id of an element: "eval" as a text, else "id".
rt::String tileIdOf(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kEval("eval"), kId("id");
  return x.exists(kEval) ? NPCEventHandler::evalString(x.get(kEval), vars) : x.get(kId);
}

// The sprite a "tile" element stages, not yet on any layer: a still picture
// of one tile, or of a group of "tile" children composed into one sprite;
// at the element's tile position ("x", "y"; no "y" is row `defaultY`), with its
// "alpha", "scale" and "flip". Null when the single tile's id names no tile.
// Interim: the world types ("type"), the keyframe and glow wrappers
// ("lerp", "glow"), tile animations and tints come with the scene staging.
rt::Ref<platform::display::DisplayObject> stageTile(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars,
                                                    double defaultY) {
  static const rt::String kX("x"), kY("y"), kIf("if"), kAlpha("alpha");
  const double tx = x.exists(kX) ? numberOf(evaluated(x.get(kX), vars)) : 0;
  const double ty = x.exists(kY) ? numberOf(evaluated(x.get(kY), vars)) : defaultY;
  rt::Ref<platform::display::DisplayObject> sprite;
  if (flagOn(x, "group")) {
    auto group = rt::make<platform::display::Sprite>();
    for (const pugi::xml_node& n : x.node().children("tile")) {
      const rt::Ref<rt::Xml> child = x.wrap(n);
      if (child->exists(kIf)) {
        try {
          const rt::Dynamic holds = orvexfl::events::EventHandler::_execute(child->get(kIf), vars);
          if (!(holds.isBool() && holds.toBool())) continue;
        } catch (const rt::LimitExceeded&) {
          throw;
        } catch (...) {
          continue;
        }
      }
      const rt::String id = tileIdOf(*child, vars);
      if (id.isNull()) continue;
      rt::Ref<tiles::Tile> tile = tiles::Tile::get(id);
      if (!tile) continue;
      const int32_t col = evaluatedAttr(*child, "tile_x", vars).toInt();
      const int32_t row = evaluatedAttr(*child, "tile_y", vars).toInt();
      const double ox = numberOf(evaluatedAttr(*child, "offsetX", vars));
      const double oy = numberOf(evaluatedAttr(*child, "offsetY", vars));
      rt::Ref<platform::display::DisplayObject> icon = tiles::Tile::makeIcon(rt::Dynamic(tile), 0, 0, col, row);
      icon->set_x(icon->get_x() + pixels(ox));
      icon->set_y(icon->get_y() + pixels(oy));
      group->addChild(icon);
    }
    sprite = group;
  } else {
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileIdOf(x, vars));
    if (!tile) return nullptr;
    sprite = tiles::Tile::makeIcon(rt::Dynamic(tile));
  }
  sprite->set_x(pixels(tx));
  sprite->set_y(pixels(ty));
  if (x.exists(kAlpha)) sprite->set_alpha(NPCEventHandler::evalFloat(x.get(kAlpha), vars));
  if (auto s = realAttr(x, "scale")) {
    sprite->set_scaleX(*s);
    sprite->set_scaleY(*s);
  }
  if (flagOn(x, "flip")) sprite->set_scaleX(-sprite->get_scaleX());
  return sprite;
}

}  // namespace

rt::Ref<platform::display::DisplayObject> NPCEventHandler::addTile(const rt::Ref<world::Area>&,
                                                                   const rt::Ref<rt::Xml>& element,
                                                                   const rt::Ref<rt::DynStringMap>& vars, double y) {
  if (!element) return nullptr;
  return stageTile(*element, vars ? vars : orvexfl::events::EventHandler::createVariables(), y);
}

bool NPCEventHandler::_cmdSetTile(const rt::Xml& x) {
  if (!canAct()) return false;
  world::GenerateEventHandler::setTile(area, viewOf(x, nodePath()), intVar(vars, "offsetX"), intVar(vars, "offsetY"),
                                       vars);
  return false;
}

bool NPCEventHandler::_cmdSpreadTiles(const rt::Xml& x) {
  if (!canAct()) return false;
  world::GenerateEventHandler::spreadTiles(area, viewOf(x, nodePath()), intVar(vars, "offsetX"),
                                           intVar(vars, "offsetY"), vars);
  return false;
}

bool NPCEventHandler::_cmdTile(const rt::Xml& x) {
  static const rt::String kName("name");
  if (!canAct() || !area || !area->renderer) return false;
  rt::Ref<platform::display::DisplayObject> sprite = addTile(area, x.wrap(x.node()), vars);
  if (!sprite) return false;
  if (x.exists(kName)) vars->set(x.get(kName), rt::Dynamic(sprite));
  renderer::AreaRenderer& shown = *area->renderer;
  rt::Ref<platform::display::Sprite> layer =
      flagOn(x, "back") ? shown.back : (flagOn(x, "onTop") || flagOn(x, "top")) ? shown.over_objects : shown.tiles;
  if (!layer) return false;
  if (flagOn(x, "behind")) layer->addChildAt(sprite, 0);
  else layer->addChild(sprite);
  return false;
}

bool NPCEventHandler::_cmdTiles(const rt::Xml& x) {
  static const rt::String kFrom("from"), kX("x"), kY("y"), kEmpty("empty");
  if (!canAct() || !x.exists(kFrom)) return false;
  const rt::String path = EventHandler::resolve(nodePath(), x.get(kFrom));
  rt::Ref<platform::display::BitmapData> image = orvexfl::Assets::getBitmapData(path);
  // A missing image has been reported by the loader; nothing is stamped.
  if (!image || !area) return false;
  const int32_t tx = evalInt(x.get(kX), vars);
  const int32_t ty = evalInt(x.get(kY), vars);
  const int32_t empty = world::GenerateEventHandler::parseEmpty(x.get(kEmpty));
  world::Generate::addTileMap(area, image, viewOf(x, nodePath()), tx, ty, empty, vars);
  return false;
}

bool NPCEventHandler::_cmdStructure(const rt::Xml& x) {
  static const rt::String kArea("area");
  if (!flagOn(x, "forceSpawn") && !canAct()) return false;
  // The building is the local player's action; the dispatcher's caller puts
  // the flag back after the command.
  orvexfl::TouchAdapter::__is_action_key = true;
  Main::closeWindows(nullptr);

  if (!flagOn(x, "place")) {
    rt::Ref<world::Area> target = area;
    if (x.exists(kArea)) {
      auto p = rt::as<Player>(player);
      if (!p || !p->areas) rt::throwNullReference();
      target = p->areas->get(evalString(x.get(kArea), vars));
    }
    buildStructure(player, target, rt::Dynamic(viewOf(x, nodePath())), nodePath(), vars, 0, 0);
    if (auto o = rt::as<world::BaseObject>(player)) o->onPositionChanged();
    return false;
  }

  const rt::String id = idOf(x, vars);
  rt::Dynamic build, built;
  if (structure::StructureInfo::structures && !id.isNull())
    if (const auto* s = structure::StructureInfo::structures->find(id)) build = built = rt::Dynamic(*s);
  // A crop is placed as its structure, whether it builds it itself (its
  // entry in the structure registry) or not.
  if (auto crop = build.as<item::CropInfo>()) built = rt::Dynamic(crop->structure);
  if (build.isNull() && !id.isNull())
    if (rt::Ref<item::CropInfo> c = item::CropInfo::_get(id)) {
      build = rt::Dynamic(c);
      built = rt::Dynamic(c->structure);
    }
  if (build.isNull()) {
    if (!id.isNull() && !id.empty()) {
      RT_TRACE(rt::Dynamic(rt::String("No Structure found: ") + id));
      Main::error = true;
    }
    rt::throwString(rt::String("No structure found: ") + (id.isNull() ? rt::String("null") : id));
  }

  rt::Ref<NPCEventHandler> self(this);
  rt::Ref<rt::Xml> element(const_cast<rt::Xml*>(&x));
  auto onPlaced = handler_detail::captured({rt::Dynamic(self), rt::Dynamic(element)},
                                           [](const rt::DynArray& c, rt::Args a) {
                                             auto h = c.get(0).as<NPCEventHandler>();
                                             auto e = c.get(1).as<rt::Xml>();
                                             if (h && e) h->runEvent(rt::Dynamic(e->elementsNamed(rt::String("onPlace"))),
                                                                     rt::arg(a, 0));
                                             return rt::Dynamic();
                                           });
  rt::Ref<rt::Function> onCancelled;
  if (flagNotOff(x, "canCancel"))
    onCancelled = handler_detail::captured({rt::Dynamic(self), rt::Dynamic(element)},
                                           [](const rt::DynArray& c, rt::Args) {
                                             auto h = c.get(0).as<NPCEventHandler>();
                                             auto e = c.get(1).as<rt::Xml>();
                                             if (h && e)
                                               h->runEvent(rt::Dynamic(e->elementsNamed(rt::String("onCancel"))),
                                                           rt::Dynamic());
                                             return rt::Dynamic();
                                           });
  auto onFinished = handler_detail::captured({rt::Dynamic(self)}, [](const rt::DynArray& c, rt::Args) {
    auto h = c.get(0).as<NPCEventHandler>();
    if (!h) return rt::Dynamic();
    if (auto o = rt::as<world::BaseObject>(h->player)) o->onPositionChanged();
    h->handleNext();
    return rt::Dynamic();
  });
  const int32_t frames = handler_detail::nearestFrames(handler_detail::framesOf(x));
  auto placer = rt::as<Player>(player);
  if (!item::Action::placeStructure(placer, build.as<rt::Object>(), built.as<structure::StructureInfo>(),
                                    viewOf(x, nodePath()), vars, onPlaced, onCancelled, onFinished, frames)) {
    // The placement could not start: the placement has called on-cancelled
    // and on-finished already, and on-finished went on with the script.
    return true;
  }
  return true;
}

}  // namespace mining::npc
