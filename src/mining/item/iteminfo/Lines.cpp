/*
 * Draws an item's info panel into a container, section by section from top to bottom. innerAddInfo
 * keeps one running y that each section draws at and moves down, and its final value tells the
 * caller how tall the panel is. Content comes from the definition's attributes, child elements and
 * fields, the player, and script variables, which must be filled before the sections that evaluate
 * expressions and conditions. An addInfo attribute makes the method call itself on another item,
 * with a per-thread list of items in progress to stop loops.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/iteminfo/Internal.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/QuestInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace mining::item {

using namespace iteminfo_detail;

// Fills the placeholders of templ and draws the result after the label. With current 3 and max 10,
// a template of {current}/{max} reads 3/10. Unlike addLine it draws its row for a zero or negative
// value too, and a null templ gives an empty text after the label.
double ItemInfo::addMod(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                        const rt::Dynamic& templ, int32_t value, int32_t time, int32_t max, int32_t current) {
  rt::Ref<Mutable> t = asText(templ);
  std::string s = t ? t->get().toString().std() : std::string();
  auto fill = [&s](const std::string& key, const std::string& v) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + v.size())) s.replace(at, key.size(), v);
  };
  fill("{time}", std::to_string(time));
  fill("{max}", std::to_string(max));
  fill("{current}", std::to_string(current));
  fill("{mod}", twoDigits(value, true).std());
  return _addLine(c, width, x, y, label, rt::String(s));
}

namespace {

// Resumes the search behind each inserted value, so a value that contains the key itself is not
// replaced again and the loop ends. The key must not be empty, because an empty key matches at
// every position.
std::string replaceAll(std::string s, const std::string& key, const std::string& v) {
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + v.size())) s.replace(at, key.size(), v);
  return s;
}

rt::String current(const rt::Ref<Mutable>& t) { return t ? t->get().toString() : rt::String(); }

// An icon and a text line 10 pixels to its right; y grows by one line.
double iconLine(const rt::Ref<platform::display::DisplayObjectContainer>& c, double x, double y,
                const rt::Ref<platform::display::DisplayObject>& icon, const rt::Ref<Mutable>& line, int32_t colour) {
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), colour, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + ItemInfo::lineHeight();
}

rt::Ref<platform::display::DisplayObject> tileIcon(const rt::String& name) {
  return ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(name)));
}

// The requirements an element's children stand for: each child with an "id"
// is one of the child's kind (its element name), "count" defaulting to 1.
rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> requirementsOf(const rt::Dynamic& view) {
  auto out = rt::make<rt::Array<rt::Ref<npc::Requirement>>>();
  if (view.isNull()) return out;
  rt::Dynamic it = ElementValue::elements(view);
  while (!it.isNull() && Iteration::hasNext(it)) {
    rt::Dynamic e = Iteration::next(it);
    const rt::String id = viewAttr(e, "id");
    if (id.isNull()) continue;
    // A missing count means 1, but a count that is not a number reads as 0 through intOf, and
    // costLines skips such an entry. A child element named item with count 3 becomes a requirement
    // of type "item" for 3 pieces.
    const rt::String count = viewAttr(e, "count");
    out->push(rt::make<npc::Requirement>(rt::Dynamic(ElementValue::nodeName(e)).toString(), rt::String(), id,
                                         count.isNull() ? 1 : intOf(count), false));
  }
  return out;
}

}  // namespace

// Sections run in display order, since each one starts where the last left y. value is subtracted
// from the durability near the end, while parameters feeds the lookups of mod, familiar, element
// and light. Both are passed on unchanged to an addInfo item.
double ItemInfo::innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                              const rt::String& parameters, bool flag, const rt::Dynamic&) {
  static thread_local std::vector<const ItemInfo*> drawing;  // the "addInfo" chain being drawn
  const rt::Dynamic self(rt::Ref<ItemInfo>(this));
  const rt::Dynamic view(xml);
  rt::Ref<Main> main = Main::current();
  rt::Ref<rt::Object> player = main ? main->player : nullptr;
  auto hasAction = [&](const char* a) { return hasActionId(rt::String(a)); };
  // Captures y by reference, so each call draws at the current height and moves it on; the order
  // of calls is the order on screen.
  auto block = [&](const rt::String& t) { y = addFormattedText(c, width, x, y, t); };
  auto desc = [&](const char* key) { block(current(text("item.descriptions", rt::String(key)))); };

  // 1. Consumed effects, or the stamina a use costs.
  if (hasAction("eat") || hasAction("applyMod")) {
    struct Row {
      const char* field;
      const char* tile;
      int32_t amount;
      bool percent;
      int32_t colour;
    };
    const Row rows[] = {{"health", "health", health, health_p, 0x770000},
                        {"stamina", "stamina", stamina, stamina_p, 0x006600},
                        {"oxygen", "oxygen", oxygen, oxygen_p, 0x444444},
                        {"storage", nullptr, storage, storage_p, 0x444444}};
    for (const Row& r : rows) {
      if (r.amount == 0) continue;
      std::string rest = " ";
      // Negative amounts bring their own minus from to_string, so 5 with percent reads +5% and -3
      // without it reads -3.
      if (r.amount > 0) rest += "+";
      rest += std::to_string(r.amount);
      if (r.percent) rest += "%";
      rt::Ref<platform::display::DisplayObject> icon;
      rt::Ref<Mutable> label;
      if (r.tile) {
        label = text("common", rt::String(r.field));
        icon = tileIcon(rt::String(r.tile));
      } else {
        // eatStorage serves both as the text key and as the tile name, unless a status bar
        // definition of that name supplies a tile of its own.
        const rt::String n = get_attr("eatStorage");
        label = text("common", n);
        rt::String tileName = n;
        if (ui::StatusBars::barDefs)
          if (const rt::Ref<ui::BarDef>* bar = ui::StatusBars::barDefs->find(n.isNull() ? rt::String("") : n))
            if (*bar && !(*bar)->tile.isNull()) tileName = (*bar)->tile;
        rt::Ref<tiles::Tile> t = tiles::Tile::get(tileName);
        if (t && !tileName.isNull() && tiles::TileAnimation::find(tileName))
          icon = rt::make<tiles::render::StaticPlayAnimation>(t, tileName, 10, true, nullptr);
        else
          icon = _createIcon(rt::Dynamic(t));
        if (t && t->getTileHeight(0, 0) >= 16) {
          icon->set_scaleX(0.5);
          icon->set_scaleY(0.5);
        }
      }
      y = iconLine(c, x, y, icon, rt::make<orvex::common::mutables::Concat>(label, rt::String(rest)), r.colour);
    }
  } else if (stamina > 0 && isTrue(get_attr("use_stamina"))) {
    // Without a player (menus, the title screen) the raw stamina shows.
    const rt::Ref<mining::Player> p = rt::as<mining::Player>(player);
    // Items with an eat or applyMod action do not reach this branch, because the same stamina
    // field is shown above as an effect for them.
    const int32_t s = p ? getStamina(p) : stamina;
    y = iconLine(c, x, y, tileIcon(rt::String("stamina")),
                 rt::make<orvex::common::mutables::Concat>(text("common", rt::String("stamina_per_use")),
                                                           rt::String(" ") + rt::String::fromInt(s)),
                 0);
  }

  // 2. Stat buffs.
  for (const rt::Dynamic& st : viewChildren(view, "stat")) {
    const rt::String s = viewAttr(st, "id");
    // time wins over max when a stat has both. The chosen word is also the key of the template in
    // "stats"; with neither, mode is null and the value is drawn as a plain line.
    const char* mode = !viewAttr(st, "time").isNull() ? "time" : !viewAttr(st, "max").isNull() ? "max" : nullptr;
    int32_t cur = 0;
    if (mode && std::string_view(mode) == "max")
      if (auto p = asRef<Player>(player))
        if (p->stats) cur = p->stats->getPermaInt(s);
    rt::Ref<platform::display::DisplayObject> icon = tileIcon(rt::String("stat.") + s);
    rt::Ref<platform::geom::ColorTransform> ct = icon->getColorTransform();
    // Factors above 1 brighten red and green and the one below 1 dims blue, so channel values of
    // 100 become about 143, 127 and 63 and the icon turns golden.
    ct->redMultiplier = 347.0 / 242;
    ct->greenMultiplier = 307.0 / 242;
    ct->blueMultiplier = 153.0 / 242;
    icon->setColorTransform(*ct);
    icon->set_x(x);
    icon->set_y(y);
    c->addChild(icon);
    // The text column begins one tile to the right of the icon's x and loses that width, so its
    // right edge stays at x + width.
    const double sx = x + tiles::Tile::SIZE, sw = width - tiles::Tile::SIZE;
    if (!mode)
      y = addLine(c, sw, sx, y, rt::Dynamic(text("stats", s)), intOf(viewAttr(st, "value")), true);
    else
      y = addMod(c, sw, sx, y, rt::Dynamic(text("stats", s)), rt::Dynamic(text("stats", rt::String(mode))),
                 intOf(viewAttr(st, "value")), intOf(viewAttr(st, "time")), intOf(viewAttr(st, "max")), cur);
  }

  // 3. Description.
  rt::Ref<Mutable> description = hasDescription() ? getDescription() : nullptr;
  // Sections 6 and 7 compare their texts with this object, so that a text already shown here is
  // not drawn twice.
  if (description) block(current(description));

  // 4. Script variables.
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  // The player's variables go in first, so the item's own this, name and value replace those of
  // the same name. The set is used by the eval descriptions, the action conditions and the object
  // names below.
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  vars->set(rt::String("this"), self);
  vars->set(rt::String("name"), rt::Dynamic(parameters));
  vars->set(rt::String("value"), rt::Dynamic(value));

  // 5. Extra descriptions.
  for (const rt::Dynamic& d : viewChildren(view, "description")) {
    // eval takes precedence over text, and its result is again a title reference, not the text to
    // show. A null reference, or one that Lang does not resolve, draws nothing.
    rt::String ref = viewAttr(d, "eval");
    if (!ref.isNull())
      ref = npc::NPCEventHandler::evalString(ref, vars);
    else
      ref = viewAttr(d, "text");
    if (ref.isNull()) continue;
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(ref)) block(current(t));
  }

  // 6. Action lines.
  auto costLines = [&](const rt::Dynamic& ax, const char* name, const char* key) {
    rt::Dynamic cost = firstChild(ax, name);
    if (cost.isNull()) return;
    rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> reqs = requirementsOf(cost);
    for (const rt::Ref<npc::Requirement>& r : reqs->items()) {
      if (!r || r->type != std::string_view("item") || r->count <= 0) continue;
      rt::Ref<ItemInfo> d = get(r->id);
      if (!d) continue;
      std::string t = current(text("item.descriptions", rt::String(key))).std() + ": " +
                      d->getDisplay(rt::Dynamic(), false).std();
      if (r->count != 1) t += " x" + std::to_string(r->count);
      block(rt::String(t));
    }
  };
  for (size_t i = 0, n = actions ? static_cast<size_t>(actions->length()) : 0; i < n; ++i) {
    const rt::Ref<Action> action = actionAt(i);
    if (!action || !action->conditionMet(vars)) continue;
    // An action without an element of its own reads its attributes and costs from the item's
    // definition.
    const rt::Dynamic ax = action->xml ? rt::Dynamic(action->xml) : view;
    const std::string aid = action->id.isNull() ? std::string() : action->id.std();
    if (aid == "build" || aid == "upgrade") {
      // A build action names its structure in the structure attribute, an upgrade in the upgrade
      // attribute. The label's key is the action id plus an s, so builds or upgrades.
      rt::Ref<structure::StructureInfo> s =
          structure::StructureInfo::getStructure(viewAttr(ax, aid == "build" ? "structure" : "upgrade"));
      if (!s) {
        raiseMissing();
        continue;
      }
      // The structure's shown name, its id standing in when it has none.
      rt::Ref<Mutable> name = s->getName();
      y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String(aid + "s"))),
                   name ? name->get().toString() : s->id);
      y = ui::QuestInfo::addRequirements(c, mining::Main::getLocalPlayer(), nullptr, requirementsOf(ax), x + 16, y,
                                          width - 16);
    } else if (aid == "plant") {
      const rt::String an = action->name;
      rt::Ref<Mutable> title;
      // A special action name gives the line its title, first as a title reference and then as a
      // key in "actions"; no name, or the name plant, uses the common plants text.
      if (!an.isNull() && an != std::string_view("plant")) {
        title = Lang::getTextFromTitle(an);
        if (!title) title = text("actions", an);
      } else {
        title = text("item.descriptions", rt::String("plants"));
      }
      rt::Ref<Mutable> what;
      // The first attribute present decides, in the order structure, object, crop; if it leads to
      // nothing, the later ones are not tried and the line is dropped. The planting cost is
      // handled either way.
      if (!viewAttr(ax, "structure").isNull()) {
        if (rt::Ref<structure::StructureInfo> s = structure::StructureInfo::getStructure(viewAttr(ax, "structure"))) {
          rt::Ref<Mutable> name = s->getName();
          what = name ? name : rt::Ref<Mutable>(rt::make<Static>(rt::Dynamic(s->id)));
        } else {
          raiseMissing();
        }
      } else if (!viewAttr(ax, "object").isNull()) {
        if (rt::Ref<world::ObjectInfo> o = world::ObjectInfo::_get(viewAttr(ax, "object")))
          if (!o->getDisplayId().isNull()) what = o->getDisplayName(vars);
      } else if (!viewAttr(ax, "crop").isNull()) {
        if (rt::Ref<CropInfo> crop = CropInfo::get(viewAttr(ax, "crop"))) what = asText(crop->getName());
      }
      if (what) y = _addLine(c, width, x, y, rt::Dynamic(title), current(what));
      costLines(ax, "plantCost", "plant_cost");
    } else if (aid == "place") {
      costLines(ax, "placeCost", "place_cost");
    } else {
      // The comparison below is by identity, not by wording: a description is skipped when it is
      // the very object drawn in section 3.
      rt::Ref<Mutable> d = rt::as<Mutable>(action->getDescription());
      if (d && d.get() != description.get()) block(current(d));
    }
  }

  // 7. Object description.
  const rt::String object = get_attr("object");
  if (!object.isNull() && Lang::hasText("item.descriptions", object)) {
    rt::Ref<Mutable> t = text("item.descriptions", object);
    if (t.get() != description.get()) block(current(t));
  }

  // 8. Familiar.
  rt::Dynamic fam = firstChild(view, "familiar");
  if (!fam.isNull())
    if (rt::Ref<familiar::FamiliarType> type = familiar::FamiliarType::getType(viewAttr(fam, "id"), parameters))
      y = type->addInfo(c, width, x, y, value, parameters);

  // 9. Hidden things.
  const rt::Ref<orvexfl::IXml> mod = getMod(parameters);
  const rt::String modHidden = mod ? mod->get(rt::String("viewHidden")) : rt::String();
  // A mod's viewHidden decides even when it is false, so it can switch off the item's own true.
  const rt::String hidden = !modHidden.isNull() ? modHidden : get_attr("viewHidden");
  if (isTrue(hidden)) desc("view_hidden");

  // 10 - 16. Flight, flags, damage, projectile, reflect and capture.
  if (!get_attr("flight_height").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("flight"))), intOf(get_attr("flight_height")),
                false, false);
  if (isTrue(get_attr("hide"))) desc("hide");
  if (isTrue(get_attr("critical"))) desc("critical");
  if (!get_attr("damage").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("damage"))), intOf(get_attr("damage")));
  if (isTrue(get_attr("noKill"))) desc("no_kill");
  if (!get_attr("projectile").isNull())
    if (rt::Ref<ItemInfo> p = get(get_attr("projectile")))
      block(rt::String(replaceAll(current(text("item.descriptions", rt::String("fires"))).std(), "{projectile}",
                                  p->getDisplay(rt::Dynamic(), false).std())));
  if (!get_attr("reflect").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String("reflect"))),
                intOf(get_attr("reflect")));
  if (!get_attr("capture").isNull()) {
    if (get_attr("captureType") == std::string_view("spirit"))
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("capture_type"))),
                   current(text("common", rt::String("spirits"))));
    // Read as a float, unlike damage and reflect, so a fractional capture such as 2.5 keeps its
    // fraction, rounded to two digits by addLine.
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("capture"))), floatOf(get_attr("capture")));
    if (rt::Ref<world::Element> e = _getElement(parameters))
      block(rt::String(replaceAll(current(text("item.descriptions", rt::String("element_trap"))).std(), "{element}",
                                  "[tile=" + e->icon.std() + "]")));
  }

  // 17 - 21. Hit effects, element, light, jumping and the running cost.
  if (!dynamic_cast<const Equipment*>(this)) y = addHitEffects(c, width, x, y);
  if (rt::Ref<world::Element> e = _getElement(parameters)) {
    const rt::String key = rt::String("element.") + e->id;
    if (Lang::hasText("item.descriptions", key)) block(current(text("item.descriptions", key)));
  }
  if (getLight(parameters)) desc("light");
  if (isTrue(get_attr("canJump"))) desc("jump");
  if (equipCost)
    y = equipCost->addInfo(c, static_cast<int32_t>(width), static_cast<int32_t>(x), static_cast<int32_t>(y));

  // 22 - 24. Under water, coins and fertilizer.
  if (isTrue(get_attr("underwater"))) {
    // The u parameter can name another item; if that resolves to a definition, the underwater text
    // is left out.
    if (!get(getParameter(parameters, rt::String("u")))) desc("underwater");
  }
  if (!get_attr("coins").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("coins"))), intOf(get_attr("coins")));
  // The attribute counts hundredths, so 150 shows as 1.5. Dividing by 100.0 rather than 100 keeps
  // the fraction.
  if (!get_attr("fertilizer").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("structure", rt::String("fertilizer"))),
                intOf(get_attr("fertilizer")) / 100.0);

  // 25. Durability row: label, optional icon, used / full right-aligned.
  rt::Ref<Mutable> d = getDurabilityName();
  // The row needs both a label and a positive durability; a missing attribute reads as 0 and so
  // gives no row.
  const int32_t most = intOf(get_attr("durability"));
  if (d && most > 0) {
    const std::string shown = current(d).std();
    rt::Ref<Mutable> label = !shown.empty() && shown.back() == ':'
                                 ? d
                                 : rt::Ref<Mutable>(rt::make<orvex::common::mutables::Concat>(d, rt::String(":")));
    auto labelSprite = rt::make<orvexfl::TextSprite>(label, placer(), 0, 1, nullptr);
    labelSprite->set_x(x);
    labelSprite->set_y(y);
    rt::Ref<platform::display::DisplayObject> icon;
    // An explicit durabilityIcon wins. Otherwise the power icon is chosen by object identity, so
    // it appears when the label is the same text object that Lang returns for power.
    if (!get_attr("durabilityIcon").isNull())
      icon = tileIcon(get_attr("durabilityIcon"));
    else if (d.get() == text("common", rt::String("power")).get())
      icon = tileIcon(rt::String("power"));
    if (icon) {
      labelSprite->set_x(x + 10);
      icon->set_x(x);
      icon->set_y(y);
      c->addChild(icon);
    }
    c->addChild(labelSprite);
    // The left number is what remains, with value as the amount used up: durability 100 and value
    // 30 give 70 over 100.
    auto numbers = rt::make<Static>(rt::Dynamic(orvex::common::Utils::largeNumberFormat(most - value) +
                                                rt::String("/") + orvex::common::Utils::largeNumberFormat(most)));
    // Starts at the same x and y as the label but is aligned within the full width, so both share
    // one line and y grows just once for them.
    auto numberSprite = rt::make<orvexfl::TextSprite>(numbers, placer(2, width), 0, 1, nullptr);
    numberSprite->set_x(x);
    numberSprite->set_y(y);
    c->addChild(numberSprite);
    y += lineHeight();
  }

  // 26. Added info, followed once per chain: a definition already being drawn
  // further up is not drawn again.
  if (!get_attr("addInfo").isNull())
    if (rt::Ref<ItemInfo> a = get(get_attr("addInfo"))) {
      // this is not in the list yet, so it is compared separately. If A adds B and B adds A, the
      // list holds A while B is drawn, and B's link back is traced instead of followed.
      const bool cycle = a.get() == this || std::find(drawing.begin(), drawing.end(), a.get()) != drawing.end();
      if (cycle) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: addInfo of ") + id + rt::String(" leads back to ") + a->id));
      } else {
        drawing.push_back(this);
        // The destructor removes the entry however the block is left, an exception included.
        // Without that the thread's list would keep the item, and later panels would treat it as
        // still being drawn.
        struct Pop {
          std::vector<const ItemInfo*>& v;
          ~Pop() { v.pop_back(); }
        } pop{drawing};
        // The added item draws its sections here, ahead of this item's weight row. It receives the
        // same value, so its durability row subtracts the same amount.
        y = a->innerAddInfo(c, width, x, y, value, parameters, flag, rt::Dynamic());
      }
    }

  // 27. Weight.
  if (weight > 0) {
    auto line = rt::make<orvex::common::mutables::Concat>(text("stats", rt::String("weight")),
                                                          rt::String(": ") + twoDigits(weight));
    auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), 0, 1, nullptr);
    sprite->set_x(x);
    sprite->set_y(y);
    c->addChild(sprite);
    y += lineHeight();
  }
  return y;
}

}  // namespace mining::item
