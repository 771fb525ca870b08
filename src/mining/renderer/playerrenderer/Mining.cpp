/*
 * Turns a step against a solid tile into digging progress, and pumps water away. doMine gets the
 * target cell from _move, refreshes the pickaxe's dig pattern and calls _mine for the target
 * first, then for the pattern cells. _mine weighs the tool's strength against the tile's cost,
 * starts the tool animation and advances the cell's break frames. At the last frame the tile is
 * taken out, applyOre runs the ore's effects and the player is told of the dig.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "mining/DigEvent.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/ItemAnimationRenderer.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"

#include <cmath>
#include <type_traits>

namespace mining::renderer {

using namespace playerrenderer_detail;

namespace {

// Plays a sound id as an effect at its registered volume (nothing for an id
// without a loaded sound).
void playSound(const rt::String& id) {
  if (!id.isNull() && !id.empty()) SoundSink::playSound(id);
}

}  // namespace

rt::Ref<ItemAnimationRenderer> PlayerRenderer::itemLayer(const rt::String& slot) const {
  if (!sprite || !sprite->items || slot.isNull()) return nullptr;
  const rt::Ref<ItemAnimationRenderer>* layer = sprite->items->find(slot);
  return layer ? *layer : nullptr;
}

double PlayerRenderer::spriteFps() const { return sprite && sprite->fps > 0 ? sprite->fps : DEFAULT_FPS; }

// Parses the pattern when the definition changes and reuses it for later steps. The lists are
// cleared before the xml test, so a definition without xml has no extra cells rather than those of
// the former pickaxe.
void PlayerRenderer::readDigPattern(const rt::Ref<item::Equipment>& definition) {
  // patternOf_ is weak: once the old definition is destroyed it locks to null, so a new one at the
  // same address isn't mistaken for it.
  if (patternOf_.lock() == definition) return;
  patternOf_ = definition;
  digAll_.clear();
  digHoriz_.clear();
  digVert_.clear();
  const rt::Ref<orvexfl::IXml> xml = definition ? definition->xml : nullptr;
  if (!xml) return;
  static const rt::String dig("dig"), horiz("horiz"), vert("vert"), ax("x"), ay("y");
  auto offsets = [&](const rt::Dynamic& it, std::vector<std::pair<int32_t, int32_t>>& out) {
    eachElement(it, [&](const auto& e) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, rt::Xml>) {
        if (e.get_nodeName() == dig) out.emplace_back(attrInt(e, ax), attrInt(e, ay));
      } else {
        if (e->nodeName() == dig) out.emplace_back(attrInt(e, ax), attrInt(e, ay));
      }
    });
  };
  offsets(xml->elementsNamed(dig), digAll_);
  // Only the first "horiz" and the first "vert" element count.
  auto inner = [&](const rt::String& name, std::vector<std::pair<int32_t, int32_t>>& out) {
    const rt::Dynamic first = firstNamed(xml, name);
    if (rt::Ref<rt::Xml> x = first.as<rt::Xml>()) {
      offsets(rt::Dynamic(x->elementsNamed(dig)), out);
    } else if (rt::Ref<orvexfl::IXml> ix = first.as<orvexfl::IXml>()) {
      offsets(ix->elementsNamed(dig), out);
    }
  };
  inner(horiz, digHoriz_);
  inner(vert, digVert_);
}

void PlayerRenderer::doPump() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return;
  // Adding 0.5 before floor picks the nearest tile: xPos 23 gives 1 and xPos 24 gives 2.
  const int32_t x = static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5));
  const int32_t y = static_cast<int32_t>(std::floor(p->yTile / 16.0 + 0.5));
  // Only water standing on a back wall is pumped: open water below the
  // area's water level has none.
  const int32_t cell = area->cellAt(x, y);
  if (tiles::TileMap::layerValue(cell, 3) < 0 || (((cell >> 16) & 0xFF) & world::Area::FLAG_WATER) == 0) return;
  // Pumping the same cell again earns no experience until another cell has been pumped.
  if (x != last_pump_x || y != last_pump_y) {
    p->addExp(2);
    last_pump_x = x;
    last_pump_y = y;
  }
  {
    ActionKey raised;
    area->removeWater(x, y);
  }
  setItemAnimation(p->doPump(), rt::String(), false, true);
}

// The order is achievement, damage, hit effect, script. _mine has already called area->mine by
// then, so the script runs after the dig and not before it.
void PlayerRenderer::applyOre(const rt::Ref<Player>& p, const rt::String& ore, const rt::Ref<orvexfl::IXml>& xml) {
  static const rt::String ACHIEVEMENT("achievement"), ELEMENT("element"), DAMAGE("damage"), HIT_SFX("hit_sfx"),
      ATTACK("attack");
  if (xml->exists(ACHIEVEMENT) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(xml->get(ACHIEVEMENT), true);
  rt::Ref<world::Element> el = xml->exists(ELEMENT) ? world::Element::get(xml->get(ELEMENT)) : nullptr;
  if (xml->exists(DAMAGE)) {
    // The sound depends on health really being lost, so damage reduced to nothing is silent.
    if (p->loseHealth(attrInt(xml, DAMAGE), 0, rt::Dynamic(p), el, 0.0) > 0)
      playSound(xml->exists(HIT_SFX) ? xml->get(HIT_SFX) : ATTACK);
  }
  p->hitEffect(world::ObjectInfo::getHitEffectI(rt::Dynamic(p), el, rt::Dynamic(xml)), rt::Dynamic(), rt::Dynamic());
  // The ore's child elements are an event script run for the player.
  const rt::Dynamic children = xml->elements();
  if (!children.isNull() && Iteration::hasNext(children)) {
    // The elements are fetched anew, so the script gets an iterator that the hasNext probe hasn't
    // touched.
    auto node = rt::make<orvexfl::ENode>(xml->elements(), xml->getPathForAttr(rt::String("id")));
    npc::NPCEventHandler::runAll(
        rt::make<npc::NPCEventHandler>(rt::Dynamic(node), p, rt::Dynamic(ore), nullptr, nullptr, rt::Dynamic()));
  }
}

void PlayerRenderer::doMine(const rt::Ref<item::Item>& pickaxe, int32_t x, int32_t y, double time, double used,
                            int32_t dx, int32_t dy) {
  if (!pickaxe) return;
  rt::Ref<item::Equipment> definition = rt::as<item::Equipment>(pickaxe->info);
  if (!definition) return;
  readDigPattern(definition);
  // Patterns are written for a positive scale and for moving sideways or down. An offset of x -1
  // at target x 10 digs 9 at positive scale and 11 at negative; going up flips y in the same way.
  const int32_t hs = signOf(get_scaleX());
  const int32_t vs = dy < 0 ? -1 : 1;
  // The target goes first and is the only primary cell, so the dig event and the last_dig values
  // never name a pattern cell.
  _mine(pickaxe, definition, x, y, time, used, true);
  for (const auto& [ox, oy] : digAll_) _mine(pickaxe, definition, x + ox * hs, y + oy * vs, time, used, false);
  for (const auto& [ox, oy] : dx != 0 ? digHoriz_ : digVert_)
    _mine(pickaxe, definition, x + ox * hs, y + oy * vs, time, used, false);
}

void PlayerRenderer::_mine(const rt::Ref<item::Item>& pickaxe, const rt::Ref<item::Equipment>& definition, int32_t x,
                           int32_t y, double time, double used, bool primary) {
  static const rt::String PICKAXE("pickaxe"), ACTION("action"), MINE("mine"), MINE_LOOP("mineLoop"), LOOP("loop"),
      SFX("sfx"), SWING("swing"), HIDE_OFFHAND("hideOffhand"), SHIELD("shield"), DIG("dig");
  rt::Ref<Player> p = player.lock();
  if (!p || !pickaxe || !definition || !p->equipment) return;
  // Tested for every cell, because the script or events of a cell just dug may have changed the
  // equipment.
  if (p->equipment->getItemUsed(PICKAXE) != pickaxe) return;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return;
  const int32_t index = area->getTileId(x, y, 0);
  rt::Ref<tiles::Tile> tile = index < 0 ? nullptr : area->getTile(x, y, 0);
  if (!tile) return;
  const int32_t cost = world::Area::getMineCost(tile, true);
  const rt::String customName = pickaxe->getNameStr();
  int32_t strength = definition->mine + p->statOrZero(MINE);
  if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName)) strength += attrInt(mod, MINE);
  // diff separates three cases: below -1 the player idles, -1 and 0 show the digging without
  // progress, and 1 or more wears the tile down. A cost of 5 thus needs strength 4 to swing at and
  // 6 to get past the progress test.
  const int32_t diff = strength - cost;
  if (diff < -1 || !p->canMineTile(definition, rt::Dynamic(tile), x, y, cost)) {
    playIdle();
    return;
  }
  const rt::Ref<orvexfl::IXml>& xml = definition->xml;
  if (anim_id != ACTION) {
    rt::String loop;
    if (xml) loop = xml->exists(MINE_LOOP) ? xml->get(MINE_LOOP) : xml->get(LOOP);
    if (xml && xml->exists(SFX)) {
      playSound(xml->get(SFX));
    } else if (xml) {
      playSound(orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(xml), SWING));
    }
    useTool(definition, nullptr, pickaxe->name, PICKAXE);
    next_loop = loop;
    if (attrTrue(xml, HIDE_OFFHAND)) {
      if (auto layer = itemLayer(SHIELD)) layer->set_alpha(0);
    }
  }
  if (primary) {
    // The event marks the start on a new cell. Coming back to the cell dug last sends none, and
    // neither does changing cells while digging is still set.
    if (!digging && (x != last_dig_x || y != last_dig_y)) {
      static const rt::Atom DIG_TYPE("dig");
      p->dispatchEvent(rt::make<DigEvent>(DIG_TYPE, definition, nullptr,
                                          pickaxe->name ? pickaxe->getNameStr() : rt::String(), PICKAXE, x, y));
    }
    digging = true;
    last_dig_x = x;
    last_dig_y = y;
  }
  if (diff < 1) return;
  rt::Ref<AreaRenderer> view = area->renderer;
  if (!view) return;
  rt::Ref<BreakBrick> brick = view->getBrickBreak(x, y);
  if (!brick) return;
  // Only the time left after walking up to the tile counts. With diff 2, a break power of 1 and
  // 0.5 left, (2 + 1 - 1) * 0.5 adds one frame.
  const double increment = (diff + p->getBreakPower(definition, false) - 1) * (time - used);
  brick->setFrame(brick->frame + increment);
  // The margin absorbs rounding from many fractional increments, so a tile that is due doesn't
  // need one more step.
  if (brick->frame < brick->getMaxFrame() - 0.001) return;

  view->endBrickBreak(x, y, false);
  p->getBreakPower(definition, true);
  // Set before the callbacks below, because setAnimation reads and resets it: the next animation
  // change then puts off clearing the tool instead of doing it at once.
  isMining = true;
  // index and tile were read before the cell changes, so onDig and mineTile can still be given
  // what was removed.
  const rt::String ore = area->mine(x, y, index, p->getLightRange(), p);
  world::Area::onDig(p, tile);
  if (!ore.isNull()) {
    if (rt::Ref<orvexfl::IXml> oreXml = world::Area::getOre(ore)) applyOre(p, ore, oreXml);
  }
  rt::Ref<item::ItemCt> loot;
  if (!ore.isNull()) {
    if (rt::Ref<item::ItemInfo> info = item::ItemInfo::_get(ore)) loot = rt::make<item::ItemCt>(info, 1);
  }
  p->mineTile(pickaxe, rt::Dynamic(tile), x, y, loot, cost);
}

}  // namespace mining::renderer
