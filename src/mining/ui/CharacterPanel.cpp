/*
 * Lays out a player's summary panel and keeps it current: vital bars on top, weapon, defense and
 * mining lines under them, and experience, level and skill points along the bottom. The
 * constructor builds the sprites around empty texts; init then subscribes to the player's changes
 * and runs each refresh once, and destroy drops those subscriptions. The refreshes reach the
 * player through a weak reference, do nothing once it is gone, and write into the texts the
 * sprites were built on. Icons that follow an item's name are kept current by a handler stored in
 * the icon layer's userData, which has its own stage listeners.
 */
#include "mining/ui/CharacterPanel.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/Skills.hpp"
#include "mining/State.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/ui/CharacterBars.hpp"
#include "mining/ui/Fuel.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

const rt::String kStats("stats");
const rt::String kWeapon("weapon");
const rt::String kPickaxe("pickaxe");
const rt::String kArmor("armor");
// From here to `fishing`, one string serves both as the text id in the "stats" section and as the
// stat id given to getInt, so a line's label and its bonus stay paired.
const rt::String kDefense("defense");
const rt::String kMine("mine");
const rt::String kRange("range");
const rt::String kAttack("attack");
const rt::String kCut("cut");
const rt::String kFishing("fishing");
const rt::String kProjectile("projectile");
const rt::String kDash("-");
const rt::String kU("u");
const rt::Atom kSkillChange{"skill_change"};

// Height of one text line in whole pixels, rounded half up (11.5 gives 12). The sprite's own font
// wins over the default one; with no font at all the result is 0 and lines laid out with it would
// share one y.
int32_t lineUnit(const rt::Ref<orvexfl::TextSprite>& s) {
  rt::Ref<Mutable> fm = s && s->font ? s->font : orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = fm ? fm->get().as<orvex::text::Font>() : nullptr;
  return f ? static_cast<int32_t>(std::floor(f->lineHeight + 0.5)) : 0;
}

// Starts as an empty string, so a sprite built on it has a value to show before the first refresh.
rt::Ref<Mutable> emptyText() {
  auto m = rt::make<Mutable>();
  m->set(rt::Dynamic(rt::String("")));
  return m;
}

rt::Ref<orvexfl::TextSprite> label(const rt::Ref<Mutable>& text) {
  return rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0), 0, 1.0, nullptr);
}

rt::Ref<orvexfl::TextSprite> number(const rt::Ref<Mutable>& text, double width) {
  return rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(width, 2), 0, 1.0, nullptr);
}

// Joins the language text object itself, not a string read from it, with the colon.
rt::Ref<Mutable> withColon(const char* section, const rt::String& id) {
  return rt::make<orvex::common::mutables::Concat>(
      rt::Ref<Mutable>(orvex::common::Lang::getText(rt::String(section), id)), rt::String(":"));
}

// Whether the slot shows: no "flag" on its definition, or the player's state
// holds it. A slot the equipment does not define shows.
bool slotVisible(const Player& p, const rt::String& slot) {
  // Without equipment there are no slot definitions to consult, so the slot shows.
  if (!p.equipment) return true;
  const rt::String flag = p.equipment->getSlotFlag(slot);
  if (flag.isNull()) return true;
  // A slot that names a flag stays hidden when the player has no state or no flag set.
  return p.state && p.state->flags && p.state->flags->exists(flag);
}

// The equipped-item and in-use holders of a slot, both or neither.
bool holders(const Player& p, const rt::String& slot, rt::Ref<Mutable>& equipped, rt::Ref<Mutable>& used) {
  // slot_map gives one index that is used for both lists, so it is checked against the length of
  // each before either is read.
  const item::EquipmentSlots* eq = p.equipment.get();
  if (!eq || !eq->slot_map || !eq->slots || !eq->used || !eq->slot_map->exists(slot)) return false;
  const int32_t i = eq->slot_map->get(slot);
  if (i < 0 || i >= eq->slots->length() || i >= eq->used->length()) return false;
  // The outputs may be written even when the result is false, and init reuses the same two
  // variables for both slots, so callers read them only after true.
  equipped = eq->slots->get(i);
  used = eq->used->get(i);
  return equipped && used;
}

// Sets the sprite's red and green multipliers with blue fixed at 0, so (0, 0) turns it black.
// Returns early when the colour already matches, which lets refreshes call it freely without
// setting the transform again.
void setColour(const rt::Ref<orvexfl::TextSprite>& sprite, double red, double green) {
  if (!sprite) return;
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  if (ct->redMultiplier == red && ct->greenMultiplier == green && ct->blueMultiplier == 0) return;
  ct->redMultiplier = red;
  ct->greenMultiplier = green;
  ct->blueMultiplier = 0;
  sprite->setColorTransform(*ct);
}

// The item a tool uses (Player::getUseItem without a warning); the lookup
// runs only when the item's text names one, so a plain item costs nothing.
rt::Ref<item::Item> useItem(Player& p, const rt::Ref<item::Item>& used) {
  if (!used) return nullptr;
  const rt::String text = used->getCustomName();
  // Without a "u" parameter the item stands for itself and is returned as it is.
  if (text.isNull() || item::ItemInfo::getParameter(text, kU).isNull()) return used;
  return p.getUseItem(used, false);
}

// Current text behind a followed name: the `name` of an ItemMutable, else the string form of a
// plain Mutable's value. A null or other object gives a null string.
rt::String paramText(const rt::Ref<rt::Object>& name) {
  if (auto im = rt::as<item::ItemMutable>(name)) return im->name;
  if (auto m = rt::as<Mutable>(name)) return m->get().toString();
  return rt::String();
}

}  // namespace

// ---- icons -----------------------------------------------------------------

rt::Ref<tiles::Tile> CharacterPanel::iconTile(const rt::Ref<item::ItemInfo>& info, const rt::String& text) {
  // The text takes part in choosing the icon, so one item definition can yield different tiles. An
  // icon that is not a Tile comes back as null, which drawTile shows as an empty layer.
  if (!info) return nullptr;
  return rt::as<tiles::Tile>(info->getIcon(text));
}

void CharacterPanel::drawTile(const rt::Ref<orvexfl::TileLayer>& layer, const rt::Ref<tiles::Tile>& tile) {
  if (!layer) return;
  // beginDraw empties the layer (children and graphics) and starts a fresh batch.
  layer->beginDraw();
  // With a null tile the layer has still been emptied, which is how setIcon removes an icon.
  if (tile) tile->_render(nullptr, layer.get(), 0, 0, 0, 0);
  layer->endDraw();
}

// Shows an item's icon in a layer. With a name object the layer also gets an IconHandler that
// follows it; without one the icon is drawn and tinted once. The layer's userData is the handler's
// home, so a layer has at most one follower.
void CharacterPanel::setIcon(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& name,
                             const rt::Ref<orvexfl::TileLayer>& icon) {
  if (!icon) return;
  if (auto old = icon->userData.as<_CharacterPanel::IconHandler>()) {
    // The same item already followed: the follower keeps it current.
    if (info && name && old->eq == info && old->name == name) return;
    // The old handler is killed before it is dropped, so that its stage and name listeners cannot
    // draw the former item over the new one.
    old->kill();
    icon->userData = rt::Dynamic();
  }
  // No item: the old follower is already gone, so emptying the layer is enough.
  if (!info) {
    drawTile(icon, nullptr);
    return;
  }
  // The tile drawn here is also given to the handler, so its first updateTint tints the layer but
  // does not draw the same tile a second time.
  rt::Ref<tiles::Tile> tile = iconTile(info, paramText(name));
  drawTile(icon, tile);
  if (name)
    icon->userData = rt::Dynamic(rt::make<_CharacterPanel::IconHandler>(icon, info, name, tile));
  else
    info->tint(icon, rt::String());
}

namespace _CharacterPanel {

// The handler refers to its layer weakly while the layer's userData holds the handler, so the two
// do not keep each other alive.
IconHandler::IconHandler(const rt::Ref<orvexfl::TileLayer>& layer, const rt::Ref<item::ItemInfo>& e,
                         const rt::Ref<rt::Object>& n, const rt::Ref<tiles::Tile>& t)
    : l(layer), eq(e), name(n), tile(t) {
  if (!layer) return;
  added_ = rt::Subscription(layer, rt::Event::ADDED_TO_STAGE, rt::self(this, &IconHandler::init));
  removed_ = rt::Subscription(layer, rt::Event::REMOVED_FROM_STAGE, rt::self(this, &IconHandler::destroy));
  // A layer already on the stage will not announce being added, so the name listener is started
  // directly.
  if (layer->get_stage()) init();
}

// Runs each time the layer enters the stage. The refresh at the end catches name changes made
// while it was off the stage and nobody listened.
void IconHandler::init(const rt::Ref<rt::Event>&) {
  destroy();
  if (auto d = rt::as<rt::EventDispatcher>(name))
    name_ = rt::Subscription(d, Stat::UPDATED, rt::self(this, &IconHandler::updateTint));
  updateTint();
}

// Drops only the name listener. The added and removed listeners stay, so the handler wakes again
// when the layer returns to the stage.
void IconHandler::destroy(const rt::Ref<rt::Event>&) { name_.clear(); }

// Ends the handler for good: with the stage listeners cleared as well, nothing calls init again.
void IconHandler::kill() {
  destroy();
  added_.clear();
  removed_.clear();
}

// Applies the tint on every change of the name, but redraws only when the new text selects a
// different tile object, since drawing empties and rebuilds the layer.
void IconHandler::updateTint(const rt::Ref<rt::Event>&) {
  rt::Ref<orvexfl::TileLayer> layer = l.lock();
  if (!layer || !eq) return;
  const rt::String text = paramText(name);
  eq->tint(layer, text);
  rt::Ref<tiles::Tile> now = CharacterPanel::iconTile(eq, text);
  if (now == tile) return;
  tile = now;
  CharacterPanel::drawTile(layer, tile);
}

}  // namespace _CharacterPanel

// ---- the panel -------------------------------------------------------------

CharacterPanel::CharacterPanel(const rt::Ref<Player>& p, int32_t width, int32_t height) : player(p) {
  // Stops before slotVisible dereferences the player below.
  if (!p) rt::throwNullReference();
  auto vitals = rt::make<CharacterBars>(p, width, 3);
  bars = vitals;
  addChild(vitals);

  // Kept as a member because updateEquipment changes this label with the weapon's kind; the
  // defense and mining labels stay fixed. It also supplies the line height for the whole layout.
  weap = label(withColon("stats", kAttack));
  const int32_t lh = lineUnit(weap);
  const int32_t ix = width - tiles::Tile::SIZE - 6;
  int32_t y = 3 * lh + 3;

  // Places one line at the running y, which advances only for a line that shows, so a hidden line
  // leaves no gap. With a line height of 12 the first line sits at 39 and the next at 51; if the
  // weapon line is hidden, defense moves up to 39.
  auto statLine = [&](const rt::Ref<orvexfl::TextSprite>& text, const rt::Ref<orvexfl::TileLayer>& icon,
                      const rt::Ref<orvexfl::TextSprite>& num, bool shown) {
    text->set_x(3);
    text->set_y(y);
    icon->set_x(ix + 3);
    icon->set_y(y);
    num->set_x(0);
    num->set_y(y);
    if (!shown) return;
    addChild(text);
    addChild(icon);
    addChild(num);
    y += lh;
  };

  // The weapon line's parts are made even when its slot is hidden, just not added, so
  // updateEquipment can write to them regardless.
  attack = emptyText();
  attack_icon = rt::make<orvexfl::TileLayer>();
  attack_text = number(attack, ix);
  statLine(weap, attack_icon, attack_text, slotVisible(*p, kWeapon));

  defense = emptyText();
  defense_icon = rt::make<orvexfl::TileLayer>();
  defense_text = number(defense, ix);
  statLine(label(withColon("stats", kDefense)), defense_icon, defense_text, true);

  // The mining parts, in contrast, exist only when the slot shows; updateMine checks for them
  // before use.
  if (slotVisible(*p, kPickaxe)) {
    mine = emptyText();
    mine_icon = rt::make<orvexfl::TileLayer>();
    mine_text = number(mine, ix);
    statLine(label(withColon("stats", kMine)), mine_icon, mine_text, true);
  }
  // First free y under the stat lines; it moves up by one line height for each line left out.
  stat_button_y = y;

  // Adds a label and a number that share a row and a 3 pixel margin. Rows are measured from the
  // panel's bottom: at height 200 and line height 12, points sit at 188, level at 176 and
  // experience at 164.
  auto bottomRow = [&](const char* section, const char* id, const rt::Ref<Mutable>& value, int32_t rowY) {
    auto l = label(orvex::common::Lang::getText(rt::String(section), rt::String(id)));
    l->set_x(3);
    l->set_y(rowY);
    addChild(l);
    auto n = number(value, width - 6);
    n->set_x(3);
    n->set_y(rowY);
    addChild(n);
    return l;
  };

  points = emptyText();
  bottomRow("skill", "points", points, height - lh);

  level = emptyText();
  rt::Ref<orvexfl::TextSprite> levelLabel = bottomRow("common", "level", level, height - 2 * lh);
  // Drawn ahead of time so that its bounds can be read for placing the progress bar.
  levelLabel->draw();
  double extent = levelLabel->get_x();
  if (levelLabel->bounds) extent = levelLabel->get_x() + levelLabel->bounds->width.toFloat() * levelLabel->get_scaleX();
  progress = Fuel::createFuelBar(0);
  progress->set_x(levelLabel->get_x() + std::min(extent, 30.0) + 6);
  progress->set_y(height - 2 * lh + (lh - 2) * 0.5);
  addChild(progress);

  exp = emptyText();
  // Top edge of the bottom block, so the space between stat_button_y and this is left free by the
  // panel.
  bottom_rows_y = height - 3 * lh;
  bottomRow("common", "experience", exp, bottom_rows_y);
}

void CharacterPanel::init(const rt::Ref<rt::Event>&) {
  // Clears first so that a repeated init does not add a second set of entries to slots_, which is
  // appended to and not overwritten.
  destroy(nullptr);
  rt::Ref<Player> p = player.lock();
  if (!p) return;

  exp_ = rt::Subscription(p, Player::ADD_EXP, rt::self(this, &CharacterPanel::updateExperience));
  // Each group refreshes once after subscribing, because changes made before the subscription were
  // not heard.
  updateExperience(nullptr);

  rt::Ref<Mutable> equipped, used;
  if (holders(*p, kWeapon, equipped, used)) {
    weaponUsed_ = rt::Subscription(used, Stat::UPDATED, rt::self(this, &CharacterPanel::updateEquipment));
    weaponSlot_ = rt::Subscription(equipped, Stat::UPDATED, rt::self(this, &CharacterPanel::updateEquipment));
  }
  // The weapon line's bonus comes from the stats, so a stat change must refresh it even when the
  // weapon stays the same.
  if (p->stats) stats_ = rt::Subscription(p->stats, Stat::UPDATED, rt::self(this, &CharacterPanel::updateEquipment));
  updateEquipment(nullptr);

  if (p->equipment && p->equipment->slot_ids && p->equipment->slots) {
    // Defense listens to the cell of every slot, not just the armor slot that supplies the icon.
    // Slots without a cell are skipped.
    for (const rt::String& id : *p->equipment->slot_ids) {
      rt::Ref<Mutable> cell = p->equipment->get(id);
      if (cell) slots_.emplace_back(cell, Stat::UPDATED, rt::self(this, &CharacterPanel::updateDefense));
    }
  }
  if (p->stats)
    defenseStat_ = rt::Subscription(p->stats->get(kDefense), Stat::UPDATED,
                                    rt::self(this, &CharacterPanel::updateDefense));
  updateDefense(nullptr);

  if (holders(*p, kPickaxe, equipped, used)) {
    mineUsed_ = rt::Subscription(used, Stat::UPDATED, rt::self(this, &CharacterPanel::updateMine));
    mineSlot_ = rt::Subscription(equipped, Stat::UPDATED, rt::self(this, &CharacterPanel::updateMine));
  }
  updateMine(nullptr);

  // Skill levels announce on the player's skills; a player that passes the
  // event on is heard as well (the refresh is idempotent).
  skills_ = rt::Subscription(p, kSkillChange, rt::self(this, &CharacterPanel::updatePoints));
  if (p->skills)
    skillsOwn_ = rt::Subscription(p->skills, kSkillChange, rt::self(this, &CharacterPanel::updatePoints));
  updatePoints(nullptr);
}

// Only subscriptions are dropped. The remembered shown values stay valid because the texts keep
// their content too, so a later init rewrites the weapon and defense numbers only if they changed.
void CharacterPanel::destroy(const rt::Ref<rt::Event>&) {
  exp_.clear();
  weaponUsed_.clear();
  weaponSlot_.clear();
  stats_.clear();
  slots_.clear();
  defenseStat_.clear();
  mineUsed_.clear();
  mineSlot_.clear();
  skills_.clear();
  skillsOwn_.clear();
}

// Writes the base value and the bonus side by side, with the bonus setting the colour: 12 and 3
// give "12+3" in green, 12 and -2 give "12-2" in red, 12 and 0 give a plain black "12". The minus
// sign comes from the number itself.
void CharacterPanel::writeNumber(const rt::Ref<Mutable>& text, const rt::Ref<orvexfl::TextSprite>& sprite,
                                 int32_t value, int32_t bonus) {
  if (text) {
    rt::String s = bonus > 0 ? rt::String(std::to_string(value) + "+" + std::to_string(bonus))
                             : rt::String(std::to_string(value) + (bonus < 0 ? std::to_string(bonus) : ""));
    text->set(rt::Dynamic(s));
  }
  if (bonus > 0)
    setColour(sprite, 0, 0.3);
  else if (bonus < 0)
    setColour(sprite, 0.3, 0);
  else
    setColour(sprite, 0, 0);
}

// Shows a dash, and resets the colour so that the tint of an earlier bonus does not stay on it.
void CharacterPanel::writeNone(const rt::Ref<Mutable>& text, const rt::Ref<orvexfl::TextSprite>& sprite) {
  setColour(sprite, 0, 0);
  if (text) text->set(rt::Dynamic(kDash));
}

// Records what is shown before writing it, so that updateEquipment compares against the real
// content of the line even after a direct call.
void CharacterPanel::setEquip(int32_t value, int32_t bonus) {
  weaponShown_ = {true, false, value, bonus};
  writeNumber(attack, attack_text, value, bonus);
}

// Refreshes the weapon line in three stages: the icon, the weapon's kind and base value (cached),
// then the label and number. The icon shows the item in the slot, while kind and value come from
// the item that one uses, which may be another.
void CharacterPanel::updateEquipment(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<item::Item> used = p->equipment ? p->equipment->getItemUsed(kWeapon) : nullptr;
  // Something in the slot that is not equipment gets no icon.
  rt::Ref<item::ItemInfo> usedInfo = used && rt::as<item::Equipment>(used->info) ? used->info : nullptr;
  setIcon(usedInfo, used ? rt::Ref<rt::Object>(used->name) : nullptr, attack_icon);

  // The kind and the value come from the item and its text alone: they are
  // worked out again only when either changed.
  rt::Ref<item::Item> u = useItem(*p, used);
  const rt::String text = u ? u->getNameStr() : rt::String();
  // Null is compared separately so that a missing text and an empty one count as different.
  // weaponKnown_ forces the first pass, when no item and no text would otherwise look unchanged.
  if (u != weaponItem_.lock() || !(text == weaponText_) || text.isNull() != weaponText_.isNull() || !weaponKnown_) {
    weaponItem_ = u;
    weaponText_ = text;
    weaponKnown_ = true;
    weaponKind_ = Kind::None;
    weaponValue_ = 0;
    if (auto e = u ? rt::as<item::Equipment>(u->info) : nullptr) {
      const bool projectile = e->xml && Iteration::hasNext(e->xml->elementsNamed(kProjectile));
      // The first match wins, in the order range, attack, cut, fishing: an item with range 5 and
      // attack 8 shows range 5. A projectile element makes it a ranged weapon even at range 0; the
      // other kinds need a value of at least 1.
      if (projectile || e->getRange(text) >= 1) {
        weaponKind_ = Kind::Range;
        weaponValue_ = e->getRange(text);
      } else if (e->getAttack(text) >= 1) {
        weaponKind_ = Kind::Attack;
        weaponValue_ = e->getAttack(text);
      } else if (e->getCut(text) >= 1) {
        weaponKind_ = Kind::Cut;
        weaponValue_ = e->getCut(text);
      } else if (e->getFishing(text) >= 1) {
        weaponKind_ = Kind::Fishing;
        weaponValue_ = e->getFishing(text);
      }
    }
  }
  if (weaponKind_ == Kind::None) {
    // The dash is already there, so nothing is written.
    if (weaponShown_.known && weaponShown_.none) return;
    weaponShown_ = {true, true, 0, 0};
    writeNone(attack, attack_text);
    return;
  }
  // None has returned above, so the last branch can only be fishing.
  const rt::String* stat = weaponKind_ == Kind::Range    ? &kRange
                           : weaponKind_ == Kind::Attack ? &kAttack
                           : weaponKind_ == Kind::Cut    ? &kCut
                                                         : &kFishing;
  // Builds a new label only when the kind changes. An empty slot never gets here, so its dash
  // stands beside the last kind's label.
  if (weaponKind_ != labelKind_) {
    labelKind_ = weaponKind_;
    weap->setText(withColon("stats", *stat));
  }
  // The bonus is read on every call and kept out of the item cache, since it can change while the
  // weapon does not.
  const int32_t bonus = p->stats ? p->stats->getInt(*stat) : 0;
  if (weaponShown_.known && !weaponShown_.none && weaponShown_.value == weaponValue_ && weaponShown_.bonus == bonus)
    return;
  setEquip(weaponValue_, bonus);
}

void CharacterPanel::updateDefense(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // The total is treated as including the stat bonus, which is subtracted again for display: a
  // total of 15 with bonus 4 reads "11+4", and 8 with bonus -2 reads "10-2".
  const int32_t total = p->getDefense(nullptr, false, false, false);
  const int32_t bonus = p->stats ? p->stats->getInt(kDefense) : 0;
  // A zero total shows a dash even if a base and a negative bonus cancelled out to reach it.
  if (total == 0) {
    if (!(defenseShown_.known && defenseShown_.none)) {
      defenseShown_ = {true, true, 0, 0};
      writeNone(defense, defense_text);
    }
  } else if (!(defenseShown_.known && !defenseShown_.none && defenseShown_.value == total - bonus &&
               defenseShown_.bonus == bonus)) {
    defenseShown_ = {true, false, total - bonus, bonus};
    writeNumber(defense, defense_text, total - bonus, bonus);
  }
  // The icon is refreshed apart from the number, because another armor can give the same defense.
  rt::Ref<item::Item> used = p->equipment ? p->equipment->getItemUsed(kArmor) : nullptr;
  setIcon(used ? used->info : nullptr, used ? rt::Ref<rt::Object>(used->name) : nullptr, defense_icon);
}

void CharacterPanel::updateMine(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<item::Item> used = p->equipment ? p->equipment->getItemUsed(kPickaxe) : nullptr;
  const int32_t bonus = p->stats ? p->stats->getInt(kMine) : 0;
  // Without the mining line there is no layer to draw into: the icon step
  // is skipped with the text and colour.
  if (mine_icon) setIcon(used ? used->info : nullptr, used ? rt::Ref<rt::Object>(used->name) : nullptr, mine_icon);
  // With the pickaxe slot hidden at construction there is no number to write.
  if (!mine || !mine_text) return;
  rt::Ref<item::Item> u = useItem(*p, used);
  // A used item that is no equipment has no mining power: "-" as for none.
  auto e = u ? rt::as<item::Equipment>(u->info) : nullptr;
  if (!e) {
    writeNone(mine, mine_text);
    return;
  }
  // The power is that of the item the tool uses, read with that item's own text; the icon above
  // remains the equipped tool's.
  writeNumber(mine, mine_text, e->getMine(u->getNameStr()), bonus);
}

void CharacterPanel::updateExperience(const rt::Ref<rt::Event>& event) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const int32_t x = p->experience;
  const int32_t n = p->levelFromExperience(x);
  // Level n starts at floor(40 * 1.5^n) - 40 experience, so the first levels begin at 0, 20, 50
  // and 95. With x = 35 and n = 1 the bounds are 20 and 50 and the bar stands at 0.5.
  // levelFromExperience has to follow the same curve for the fraction to stay between 0 and 1.
  const int32_t base = static_cast<int32_t>(std::floor(40 * std::pow(1.5, n))) - 40;
  const int32_t next = static_cast<int32_t>(std::floor(40 * std::pow(1.5, n + 1))) - 40;
  // The comparison prevents a division by zero when both bounds are equal.
  const double f = next > base ? static_cast<double>(x - base) / (next - base) : 0;
  // A null event marks a direct refresh, such as the one in init, and passes 0 where a real
  // experience event passes 5.
  if (progress) progress->setProgress(f, event ? 5 : 0);
  // Levels count from 0 inside and from 1 on screen.
  level->set(rt::Dynamic(rt::String(std::to_string(n + 1))));
  exp->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat2(x) + rt::String("/") +
                       orvex::common::Utils::largeNumberFormat2(next)));
}

void CharacterPanel::updatePoints(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const int32_t total = p->getMaxSkillPoints();
  const int32_t spent = p->skills ? p->skills->points : 0;
  // Shows free points over the total, with free held at 0 or above: 7 spent of 5 reads "0/5". A
  // player without skills has spent none.
  const int32_t free = std::max(0, total - spent);
  points->set(rt::Dynamic(rt::String(std::to_string(free) + "/" + std::to_string(total))));
}

}  // namespace mining::ui

// Registers the panel under its runtime name, with InitSprite as its base class; the member
// strings below are the names reflection finds them by.
RT_REGISTER(mining::ui::CharacterPanel, "com.tamsinvoll.mining.ui.CharacterPanel", orvexfl::InitSprite)
void mining::ui::CharacterPanel::__reflect(rt::ClassBuilder<CharacterPanel>& b) {
  using T = CharacterPanel;
  // `player` is exposed through a getter with no setter, as the member behind it is a weak
  // reference. The refreshes default their event to null, so a caller can run them without one.
  b.ctor<rt::Ref<Player>, int32_t, int32_t>()
      .property("player", &T::get_player, nullptr)
      .field("progress", &T::progress)
      .field("level", &T::level)
      .field("exp", &T::exp)
      .field("attack", &T::attack)
      .field("defense", &T::defense)
      .field("mine", &T::mine)
      .field("weap", &T::weap)
      .field("attack_icon", &T::attack_icon)
      .field("defense_icon", &T::defense_icon)
      .field("mine_icon", &T::mine_icon)
      .field("attack_text", &T::attack_text)
      .field("defense_text", &T::defense_text)
      .field("mine_text", &T::mine_text)
      .field("points", &T::points)
      .field("stat_button_y", &T::stat_button_y)
      .field("bottom_rows_y", &T::bottom_rows_y)
      .field("bars", &T::bars)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("updateExperience", &T::updateExperience, rt::opt(nullptr))
      .method("updatePoints", &T::updatePoints, rt::opt(nullptr))
      .method("updateEquipment", &T::updateEquipment, rt::opt(nullptr))
      .method("updateDefense", &T::updateDefense, rt::opt(nullptr))
      .method("updateMine", &T::updateMine, rt::opt(nullptr))
      .method("setEquip", &T::setEquip)
      .staticMethod("setIcon", &T::setIcon)
      .staticMethod("iconTile", &T::iconTile);
}

RT_REGISTER(mining::ui::_CharacterPanel::IconHandler, "com.tamsinvoll.mining.ui._CharacterPanel.IconHandler",
            rt::Object)
void mining::ui::_CharacterPanel::IconHandler::__reflect(rt::ClassBuilder<IconHandler>& b) {
  using T = IconHandler;
  // The layer is likewise read-only and reached through a getter, since the handler holds it
  // weakly.
  b.ctor<rt::Ref<orvexfl::TileLayer>, rt::Ref<item::ItemInfo>, rt::Ref<rt::Object>, rt::Ref<tiles::Tile>>()
      .property("l", &T::get_l, nullptr)
      .field("eq", &T::eq)
      .field("name", &T::name)
      .field("tile", &T::tile)
      .method("init", &T::init, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("kill", &T::kill)
      .method("updateTint", &T::updateTint, rt::opt(nullptr));
}
