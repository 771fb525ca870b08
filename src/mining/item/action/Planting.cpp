// Planting: the "plant" branch (a crop, an object or a structure steered to
// its cell with the planting cursor, after an optional cost prompt), making
// the planted thing, and giving back what a cancelled planting took.
#include "mining/item/Action.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/ActionPlant.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/SessionEvents.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/Buildable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "orvexfl/Window.hpp"
#include "runtime/ByName.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Std.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Frame.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace mining::item {

using action_detail::text;

namespace {

const rt::String kTrue("true"), kFalse("false"), kAlignTile("alignTile"), kOffsetX("offsetX"), kOffsetY("offsetY"),
    kIdle("idle"), kSingle("single"), kBlueprint("blueprint"), kEval("eval"), kCrop("crop"), kObject("object"),
    kStructure("structure"), kRemoveBushes("removeBushes"), kUnique("unique"), kMain("main"), kType("type"),
    kStoreHouse("storehouse"), kTile("tile"), kItemVar("item"), kValueVar("value"), kNameVar("name");

// An integer attribute; absent or not a number: 0.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml || !xml->exists(name)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(xml->get(name));
  return n.isNull() ? 0 : n.toInt();
}

// The structure definition an entry of the structure registry (or a crop
// definition) is placed as.
rt::Ref<structure::StructureInfo> placedAs(const rt::Ref<rt::Object>& entry) {
  // A crop is placed as the structure it names, which may be null. Anything that is neither a crop
  // nor a structure definition also ends as null, so callers must test the result.
  if (auto crop = rt::as<CropInfo>(entry)) return crop->structure;
  return rt::as<structure::StructureInfo>(entry);
}

// The crop definition of an id: the structure registry's entry when it is
// one, else the crop registry's; missing: "No Structure found: ".
rt::Ref<CropInfo> cropOf(const rt::String& id) {
  // A null id is answered quietly. Only an id that neither registry knows gets as far as the
  // report below.
  if (id.isNull()) return nullptr;
  // A crop that builds its own structure is the structure registry's entry;
  // a plain structure is no crop.
  if (rt::Ref<rt::Object> entry = structure::StructureInfo::_get(id)) return rt::as<CropInfo>(entry);
  if (rt::Ref<CropInfo> c = CropInfo::_get(id)) return c;
  structure::StructureInfo::get(id);  // the registry's report of the missing id
  return nullptr;
}

// The placing step of a definition planted through its structure's look:
// the planting cursor whose confirmation runs `place`.
rt::Ref<rt::Function> plantingStep(const action_detail::UseContext& u, const rt::Ref<structure::StructureInfo>& look,
                                   const rt::Ref<rt::Function>& place, const rt::Ref<rt::DynArray>& refund,
                                   bool removeBushes) {
  // With no look there is no step, and the plant branch takes a null step as its sign to return
  // false before any cost is asked for.
  if (!look) return nullptr;
  // The members of the context are copied into locals because the returned function captures by
  // value and may run long after this call, once a cost prompt has been answered. Capturing the
  // context reference instead could leave it dangling.
  rt::Ref<mining::Player> player = u.player;
  rt::Ref<ItemInfo> item = u.item;
  action_detail::Cells cells = u.cells;
  rt::Ref<orvexfl::IXml> xml = u.xml;
  rt::Dynamic window = u.window;
  return rt::nativeFunction([=](rt::Args) {
    rt::Ref<rt::Object> tiles = look->tile.as<rt::Object>();
    // Action::plant treats null tiles as "no cursor can be shown" and cancels the planting. The
    // empty tile keeps a structure without a tile plantable.
    if (!tiles) tiles = tiles::EmptyTile::get();
    // Cursor size and offsets come from the structure definition here, while plantObject measures
    // the tiles and reads the offsets from the element.
    Action::plant(player, tiles, look->getAnim(kIdle), item, cells->value, cells->name, place, xml, look->width,
                  look->height, window, Action::getStrucOffX(look), look->offsetY, refund, removeBushes);
    return rt::Dynamic();
  });
}

}  // namespace

// ---- the branch ----

namespace action_detail {

// Runs the area checks, picks one step by what the element names, then either hands that step to a
// cost prompt or calls it at once. True means that a prompt or the step was started, not that
// something now stands in the area. The cursor's callbacks do the planting later.
bool plant(const UseContext& u) {
  if (!Action::accessArea(u.player, true, allowedInVehicle(u.xml))) return false;
  if (!Action::checkAreaPlace(u.player)) return false;
  if (!_Action::AbstractBuild::checkAreaConstraints(u.player, u.xml)) return false;
  if (!u.xml) return false;
  // Null when the element has no plantCost child. The step then runs without a prompt.
  rt::Ref<rt::DynArray> reqs = Action::getPlantCost(u.xml);
  rt::Ref<world::Area> area = Action::playerArea(u.player);

  // Stays null unless the element has eval="true". The lambda below uses that as its switch
  // between evaluating an attribute and taking it literally.
  rt::Ref<rt::DynStringMap> vars;
  if (u.xml->get(kEval) == kTrue) {
    vars = orvexfl::events::EventHandler::createVariables();
    npc::NPCEventHandler::setPlayerVariables(vars, u.player);
    // These three are set after the player's variables, so they win over any of the same name.
    vars->set(kItemVar, rt::Dynamic(u.item));
    vars->set(kValueVar, rt::Dynamic(u.cells->value));
    vars->set(kNameVar, rt::Dynamic(u.cells->name));
  }
  // Captures by reference, so it must not outlive this call. It is used only while choosing the
  // step and is not stored in one.
  auto target = [&](const rt::String& name) {
    const rt::String t = u.xml->get(name);
    return vars ? npc::NPCEventHandler::evalString(t, vars) : t;
  };
  // Only the exact text "false" turns this off. An absent attribute counts as true.
  const bool removeBushes = u.xml->get(kRemoveBushes) != kFalse;
  rt::Ref<mining::Player> player = u.player;
  // What the cost prompt takes, filled when it is accepted: a cancelled
  // cursor gives exactly that back.
  auto taken = rt::make<rt::DynArray>();

  rt::Ref<rt::Function> step;
  // The first attribute present decides: crop, then object, then structure. A crop id that leads
  // nowhere does not fall through to the others. The step stays null and the branch returns false.
  if (u.xml->exists(kCrop)) {
    rt::Ref<CropInfo> crop = cropOf(target(kCrop));
    if (crop && crop->structure) {
      rt::Ref<ItemInfo> item = u.item;
      Cells cells = u.cells;
      // The confirmation passes the player, x and y in that order. The closure shares the taken
      // array instead of copying its contents, so it sees whatever the prompt put there after this
      // point.
      auto place = rt::nativeFunction([crop, item, cells, taken](rt::Args a) {
        rt::Ref<mining::Player> planter = rt::arg(a, 0).as<mining::Player>();
        // The null plan makes doPlant build the crop's structure directly, with no blueprint in
        // between.
        const rt::Dynamic made =
            Action::doPlant(crop, rt::Dynamic(), planter, rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt());
        // On a joined game the host may refuse the crop (another game planted
        // there first): then the seed and the cost come back, as a cancelled
        // planting gives them.
        if (auto s = made.as<structure::Structure>(); s && seam::Session::live().joined() && planter)
          seam::SessionEvents::noteCost(s, rt::nativeFunction([planter, item, cells, taken](rt::Args) {
            Action::cancelPlant(planter, item, cells->value, cells->name, taken);
            return rt::Dynamic();
          }));
        return rt::Dynamic();
      });
      step = plantingStep(u, crop->structure, place, taken, removeBushes);
    }
  } else if (u.xml->exists(kObject)) {
    // An unknown object id leaves the step null, just as an unknown crop does.
    if (rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(target(kObject))) {
      rt::Ref<ItemInfo> item = u.item;
      Cells cells = u.cells;
      rt::Ref<orvexfl::IXml> xml = u.xml;
      // Takes four arguments, not three: plantObject puts the object definition in front of the
      // player, x and y. A new Item is made from the used item's value and name for each placing.
      auto addStep = rt::nativeFunction([item, cells, xml, removeBushes](rt::Args a) {
        return Action::addObject(rt::make<Item>(item, cells->value, cells->name), xml, removeBushes,
                                 rt::arg(a, 0).as<world::ObjectInfo>(), rt::arg(a, 1).as<mining::Player>(),
                                 rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt());
      });
      // The taken array goes in as the refund list although it is still empty. It is read only
      // when the planting is cancelled, by which time an accepted prompt has filled it.
      step = Action::plantObject(u.item, u.cells->value, u.cells->name, u.player, info, u.xml, addStep, u.window,
                                 taken, removeBushes);
    }
  } else if (u.xml->exists(kStructure)) {
    rt::Ref<structure::StructureInfo> info = structure::StructureInfo::getStructure(target(kStructure));
    if (info) {
      // A storehouse is refused in an area that belongs to a vehicle. This and the next check
      // return before the prompt opens, so nothing has been charged at that point.
      const bool storehouse = info->attr("type") == kStoreHouse;
      if (storehouse && area && area->vehicle) {
        Action::showWarning(rt::Dynamic(text("warning", "no_place")));
        return false;
      }
      // Two separate limits share one warning: a main storehouse where the area already has a main
      // one, and an element with unique="true" where a structure of the same id already stands. A
      // storehouse whose main attribute is not "true" passes the first. Without an area neither
      // limit applies.
      if ((storehouse && info->attr("main") == kTrue && area && area->getMainStorehouse(false)) ||
          (u.xml->get(kUnique) == kTrue && area && area->getStructureById(info->id))) {
        Action::showWarning(rt::Dynamic(text("warning", "one_structure")));
        return false;
      }
      // Unlike a crop, a structure passes its item on as the plan, so doPlant puts down a
      // blueprint that the player then builds up.
      rt::Ref<ItemInfo> plan = u.item;
      auto place = rt::nativeFunction([info, plan](rt::Args a) {
        Action::doPlant(info, rt::Dynamic(plan), rt::arg(a, 0).as<mining::Player>(), rt::arg(a, 1).toInt(),
                        rt::arg(a, 2).toInt());
        return rt::Dynamic();
      });
      step = plantingStep(u, info, place, taken, removeBushes);
    }
  }
  // Catches every case that found nothing to plant: an unknown id, a crop without a structure, or
  // none of the three attributes.
  if (!step) return false;

  if (reqs && reqs->length() > 0) {
    // The step is handed to the prompt, not called here, so this function returns before any
    // cursor exists.
    auto prompt = mining::seam::WindowOpener::open(
        "buildPrompt", {rt::Dynamic(text("structure", "plant_cost")), uiContainer(), player,
                        rt::Dynamic(Action::itemLabel(u.item, u.cells->value, u.cells->name)),
                        rt::Dynamic(player->getInv(true)), rt::Dynamic(reqs), step, nullptr,
                        rt::Dynamic(text("common", "yes"))});
    // The prompt gets the same array object that the place and cancel callbacks hold. Giving it a
    // copy would leave their refund empty.
    rt::ByName::setWindowField(rt::Dynamic(prompt), rt::Atom("taken"), rt::Dynamic(taken));
    // Nothing was paid yet: cancelling the prompt gives back the planted item only.
    rt::Ref<ItemInfo> item = u.item;
    Cells cells = u.cells;
    rt::ByName::setWindowField(rt::Dynamic(prompt), rt::Atom("acceptCancelClose"), rt::Dynamic(true));
    // Set before the window is shown, so that no close can slip by without the item being
    // returned. The null list is what limits the refund to the item.
    rt::cast<orvexfl::Window>(prompt)->onClose = rt::nativeFunction([player, item, cells](rt::Args) {
      Action::cancelPlant(player, item, cells->value, cells->name, nullptr);
      return rt::Dynamic();
    });
    showOnUI(prompt);
    return true;
  }
  // Without a cost the taken array stays empty, so cancelling the cursor returns the item alone.
  step->call(rt::Args());
  return true;
}

}  // namespace action_detail

// ---- planting ----

rt::Ref<rt::Function> Action::plantObject(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name,
                                          const rt::Ref<mining::Player>& player,
                                          const rt::Ref<world::ObjectInfo>& info, const rt::Ref<orvexfl::IXml>& xml,
                                          const rt::Ref<rt::Function>& callback, const rt::Dynamic& window,
                                          const rt::Ref<rt::DynArray>& reqs, bool removeBushes) {
  // Returns a function that opens the cursor, or null when the object cannot be previewed or the
  // player has no area. Nothing is shown until that function is called.
  if (!info || !player || !playerArea(player)) return nullptr;
  rt::Dynamic tiles;
  rt::String anim;
  // The preview depends on the kind of definition: an attackable shows its own tile in its idle
  // animation, an NPC the tile named in its xml, and anything else its icon with the "single"
  // animation.
  if (auto a = rt::as<world::AttackableInfo>(info)) {
    tiles = rt::Dynamic(tiles::Tile::get(a->tile));
    anim = a->getAnim(kIdle);
  } else if (auto n = rt::as<npc::NPCInfo>(info)) {
    tiles = rt::Dynamic(tiles::Tile::get(n->xml ? n->xml->get(kTile) : rt::String()));
    anim = kIdle;
  } else {
    tiles = info->createIcon();
    if (tiles.isNull()) return nullptr;
    anim = kSingle;
    // When the icon has a frame, the tiles are wrapped in a renderer that takes the frame's x and
    // y. Without one the icon is used as it is.
    if (rt::Ref<tiles::Frame> frame = info->getIconFrame().as<tiles::Frame>())
      tiles = rt::Dynamic(rt::make<tiles::render::TileOffsetRenderer>(tiles, frame->x, frame->y));
  }
  rt::Ref<rt::Object> preview = tiles.as<rt::Object>();
  // Also covers the first two cases, where the tile lookup may have given nothing.
  if (!preview) return nullptr;
  rt::Ref<rt::Function> placed = callback;
  rt::Ref<world::ObjectInfo> def = info;
  // Adapts the cursor's three arguments to the callback's four by putting the definition first. A
  // null callback makes the confirmation do nothing.
  auto onPlace = rt::nativeFunction([placed, def](rt::Args a) {
    if (!placed) return rt::Dynamic();
    return rt::callFunction(rt::Dynamic(placed), {rt::Dynamic(def), rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2)});
  });
  return rt::nativeFunction([=](rt::Args) {
    // The size is measured when the step runs, not when it is made.
    const int32_t width = orvexfl::TileDrawer::widthOf(tiles, 0, 0);
    const int32_t height = orvexfl::TileDrawer::heightOf(tiles, 0, 0);
    return rt::Dynamic(plant(player, preview, anim, item, value, name, onPlace, xml, width, height, window,
                             intAttr(xml, kOffsetX), intAttr(xml, kOffsetY), reqs, removeBushes));
  });
}

// Opens the planting cursor and returns it, or null when there is no player or nothing to draw it
// with. One rule object decides where planting is allowed and carries out the confirmed placing,
// while cancelling goes to cancelPlant.
rt::Ref<rt::Object> Action::plant(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tiles,
                                  const rt::String& anim, const rt::Ref<ItemInfo>& item, int32_t value,
                                  const rt::String& name, const rt::Ref<rt::Function>& onPlace,
                                  const rt::Ref<orvexfl::IXml>& xml, int32_t width, int32_t height,
                                  const rt::Dynamic& window, double offsetX, int32_t offsetY,
                                  const rt::Ref<rt::DynArray>& reqs, bool removeBushes) {
  if (!player) return nullptr;
  auto rule = rt::make<_Action::Plant>(player, onPlace, xml, width, height, item);
  action_detail::StartPos start = action_detail::startNextTo(*player, width);
  int32_t x = start.x, y = start.y;
  // The rule may move the start to a better point. If it offers none, the cursor still opens at
  // the position next to the player.
  if (rt::Ref<_Action::AbstractBuild::Point> p = rule->canPlace(true, x, y, false)) {
    x = p->x;
    y = p->y;
  }
  action_detail::closeWindow(window);
  action_detail::clearOverlap(*player);
  const bool alignTile = xml && xml->get(kAlignTile) == kTrue;
  // Rounds x to the nearest multiple of 16, halves going up: 39 becomes 32, 40 becomes 48. Only x
  // is rounded here.
  if (alignTile) x = rt::floatToInt(std::floor(x / 16.0 + 0.5) * 16.0);
  rt::Ref<world::Area> area = playerArea(player);
  if (!area || !area->renderer || !tiles) {
    // No cursor can be shown: the planting ends as a cancelled one, so what
    // was taken for it is not lost.
    cancelPlant(player, item, value, name, reqs);
    return nullptr;
  }
  // The test and place callbacks share ownership of the rule, which keeps it alive after this
  // function returns.
  rt::Ref<_Action::AbstractBuild> held = rule;
  auto test = rt::nativeFunction([held](rt::Args a) {
    return rt::Dynamic(held->canPlace(false, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toBool()));
  });
  auto place = rt::nativeFunction([held](rt::Args a) {
    held->onPlace(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt());
    return rt::Dynamic();
  });
  // Holds the list by reference, so it gives back what the list contains at the moment of
  // cancelling.
  auto cancel = rt::nativeFunction([player, item, value, name, reqs](rt::Args) {
    cancelPlant(player, item, value, name, reqs);
    return rt::Dynamic();
  });
  rt::WeakRef<mining::Player> weak(player);
  auto refresh = rt::nativeFunction([weak](rt::Args) {
    if (rt::Ref<mining::Player> p = weak.lock()) p->overlapChanged();
    return rt::Dynamic();
  });
  return rt::make<BlueprintPos>(area->renderer, tiles, anim, alignTile, x, y, width, height, offsetX, offsetY, test,
                                place, cancel, refresh, removeBushes);
}

// With a plan it puts down a blueprint, and without one it builds the structure at once. Returns
// the object made, or a null value on failure, so a caller that needs a structure must check the
// type.
rt::Dynamic Action::doPlant(const rt::Ref<rt::Object>& info, const rt::Dynamic& plan,
                            const rt::Ref<mining::Player>& player, int32_t x, int32_t y) {
  rt::Ref<world::Area> area = playerArea(player);
  if (!plan.isNull()) {
    // A blueprint that grows into the thing as the player builds it.
    rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(kBlueprint);
    if (!def) return rt::Dynamic();
    rt::Ref<world::BlueprintObject> b = rt::as<world::BlueprintObject>(def->create(rt::Dynamic(x), rt::Dynamic(y)));
    if (!b) return rt::Dynamic();
    b->setBlueprint(plan.as<ItemInfo>());
    // The blueprint stands for what is planted, whatever the item's own
    // build action names.
    if (rt::Ref<structure::StructureInfo> s = placedAs(info)) {
      // Done after setBlueprint so that these values replace what the item supplied. If info leads
      // to no structure, the blueprint keeps what it has.
      b->structure = s;
      b->_width = s->width;
      b->_height = s->height;
    }
    if (area) area->addObject(b);
    b->startBuild(player);
    return rt::Dynamic(b);
  }
  if (!area || !info) return rt::Dynamic();
  rt::Ref<structure::Structure> made;
  // A definition that can build itself comes first. Only others are reduced to the structure they
  // are placed as.
  if (auto* buildable = dynamic_cast<structure::Buildable*>(info.get()))
    made = buildable->build(player, area, x, y, nullptr, nullptr);
  else if (rt::Ref<structure::StructureInfo> s = placedAs(info))
    made = s->build(player, area, x, y, nullptr, nullptr);
  if (!made) return rt::Dynamic();
  // Fades the new structure in from transparent. One whose renderer is of another kind simply
  // appears.
  if (auto sprite = rt::as<lerps::LerpSpriteBase>(made->renderer)) {
    sprite->set_alpha(0);
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(1), 15);
  }
  return rt::Dynamic(made);
}

// Gives back one unit of the item with its value and name, then the listed cost. The list is null
// when the cost prompt was closed before paying.
void Action::cancelPlant(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                         const rt::String& name, const rt::Ref<rt::DynArray>& reqs) {
  if (!player) return;
  if (item && player->inventory) player->inventory->addItems(item, 1, value, name);
  action_detail::refund(*player, reqs);
}

// Reads only the first matching child; further ones are ignored. A null tag means "plantCost", and
// null is returned when there is no such child.
rt::Ref<rt::DynArray> Action::getPlantCost(const rt::Ref<orvexfl::IXml>& xml, const rt::String& tag) {
  if (!xml) return nullptr;
  const rt::Dynamic it = xml->elementPathsNamed(tag.isNull() ? rt::String("plantCost") : tag);
  if (!Iteration::hasNext(it)) return nullptr;
  return requirementsOf(Iteration::next(it).as<orvexfl::IXml>());
}

}  // namespace mining::item
