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
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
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
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

using namespace commands_c;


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
  // The building is the local player's action for the length of the
  // command; the flag is put back as it was when the command ends.
  orvexfl::transition::ActionKeyScope acting(true);
  Main::closeWindows(nullptr);

  if (!flagOn(x, "place")) {
    rt::Ref<world::Area> target = area;
    if (x.exists(kArea)) {
      auto p = rt::as<Player>(player);
      if (!p || !p->areas) rt::throwNullReference();
      target = p->areas->get(evalString(x.get(kArea), vars));
    }
    buildStructure(rt::as<Player>(player), target, rt::Dynamic(viewOf(x, nodePath())), nodePath(), vars, 0, 0);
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
  // Only a structure or a crop has a footprint to show under the cursor.
  if (!built.as<structure::StructureInfo>()) rt::throwString(rt::String("Not a structure or crop: ") + id);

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
