/*
 * Draws item stacks from a weighted table that load builds at the first getLoot. loot and loot_cdf
 * grow in step, so an index drawn from the totals is also the index of the entry. getLootAttack
 * takes such a draw, converts the item and grants the achievement.
 */
#include "mining/LootHandler.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Math.hpp"

namespace mining {

rt::Ref<rt::Function> LootHandler::random;

LootHandler::LootHandler(rt::Dynamic it) : iterator(std::move(it)) {}

void LootHandler::load() {
  loot = rt::make<rt::Array<rt::Ref<item::ItemXmlCt>>>();
  loot_cdf = rt::make<rt::Array<double>>();
  double total = 0;
  while (!iterator.isNull() && Iteration::hasNext(iterator)) {
    rt::Ref<rt::Xml> e = Iteration::next(iterator).cast<rt::Xml>();
    rt::String countText = e->get("count");
    // A missing count means 1, while an unreadable one gives 0.
    int32_t count = countText.isNull() ? 1 : rt::parseInt(countText.view()).value_or(0);
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(e->get("id"));
    // An unknown id still takes a slot, as null, which keeps the two arrays aligned and lets its
    // weight count as a draw of nothing.
    loot->push(info ? rt::make<item::ItemXmlCt>(e, info, count) : nullptr);
    rt::String p = e->get("p");
    // Stores running totals: weights 1, 3 and a missing one give 1, 4, 5, so the second entry
    // holds 3 of 5 shares.
    total += p.isNull() ? 1.0 : rt::parseFloat(p.view());
    loot_cdf->push(total);
    // Tested after the push, so the stopping entry is still part of the table.
    if (e->get("stop").view() == "true") break;
  }
  // The iterator is used up by now; calling load again would replace the table with an empty one.
  iterator = rt::Dynamic();
}

rt::Ref<item::ItemXmlCt> LootHandler::getLoot(double bias) {
  if (!loot) load();
  if (loot->length() == 0) return nullptr;
  if (loot->length() == 1) return loot->get(0);
  double r = random ? random->call({}).toFloat() : rt::Math::random();
  // With r in [0, 1), a bias above 1 lowers it: 0.5 becomes 0.25 at bias 2.
  if (bias != 1) r = std::pow(r, bias);
  int32_t index = orvex::common::Utils::drawCDF(loot_cdf, r, true);
  return loot->get(index);
}

rt::Ref<item::ItemXmlCt> LootHandler::getLootAttack(const rt::Ref<world::Element>& element) {
  rt::Ref<item::ItemXmlCt> entry = getLoot(1);
  if (!entry) return nullptr;
  rt::Ref<item::ItemInfo> info = entry->item;
  if (info && element && element->loot) {
    if (const rt::String* to = element->loot->find(info->id)) {
      // A mapped id without a definition leaves the drawn item as it is.
      if (rt::Ref<item::ItemInfo> mapped = item::ItemInfo::get(*to)) info = mapped;
    }
  }
  if (entry->xml) {
    rt::String achievement = entry->xml->get("achievement");
    if (!achievement.isNull() && orvexfl::achievement::Achievements::instance)
      orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
  }
  if (!info || info == entry->item) return entry;
  // A converted drop gets a new stack, because the drawn entry belongs to the table and will be
  // handed out again.
  return rt::make<item::ItemXmlCt>(entry->xml, info, entry->count);
}

RT_REGISTER(LootHandler, "com.tamsinvoll.mining.LootHandler", rt::Object)
void LootHandler::__reflect(rt::ClassBuilder<LootHandler>& b) {
  b.ctor<rt::Dynamic>()
      .field("iterator", &LootHandler::iterator)
      .field("loot", &LootHandler::loot)
      .field("loot_cdf", &LootHandler::loot_cdf)
      .staticField("random", &LootHandler::random)
      .method("load", &LootHandler::load)
      .method("getLoot", &LootHandler::getLoot, rt::opt(1.0))
      .method("getLootAttack", &LootHandler::getLootAttack);
}

}  // namespace mining
