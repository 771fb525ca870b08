// The farm base: the slot list and its events, ticking the slots (never for
// no units or without power), the ripe-product pick, queries by index and id,
// the animal chooser's title, and walking the products of several slots.

#include "mining/structure/FarmBase.hpp"

#include <string>
#include <vector>

#include "mining/item/FarmItemIterator.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/WeakRef.hpp"

using farmtest::TestPen;
using mining::item::CropSlot;
using mining::structure::FarmBase;

namespace {

class FarmBaseTest : public farmtest::FarmFixture {
 protected:
  // The events the base dispatched, as "type" or "type:<slot index in own>".
  void listen(const rt::Ref<TestPen>& p) {
    for (rt::Atom type : {FarmBase::ITEM_CHANGE, FarmBase::CROP_ADDED, FarmBase::CROP_REMOVED})
      // The pen holds the listener, so the listener holds the pen weakly.
      p->addEventListener(type, rt::fn([this, weak = rt::WeakRef<TestPen>(p)](rt::Ref<rt::Event> e) {
        std::string said = e->type.str().std();
        rt::Ref<TestPen> pen = weak.lock();
        if (auto oe = rt::as<orvexfl::events::ObjectEvent>(e); oe && pen) {
          auto slot = oe->data.as<CropSlot>();
          for (size_t k = 0; k < pen->own.size(); ++k)
            if (pen->own[k].get() == slot.get()) said += ":" + std::to_string(k);
        }
        events.push_back(said);
      }));
  }
  std::vector<std::string> events;
};

TEST_F(FarmBaseTest, SlotsAreListedOnceAndEveryChangeIsAnnounced) {
  rt::Ref<TestPen> p = pen();
  listen(p);
  p->grow(cropInfo("wheat"));
  EXPECT_EQ(events, (std::vector<std::string>{"item_change", "crop_added:0"}));
  events.clear();
  // Adding it again answers the slot and says nothing.
  EXPECT_EQ(p->addSlot(p->own[0]).get(), p->own[0].get());
  EXPECT_EQ(p->getFarmItemCount(), 1);
  EXPECT_TRUE(events.empty());

  // The listed slot's crop change is one "item_change".
  p->own[0]->changeCrop(cropInfo("berries"));
  EXPECT_EQ(events, (std::vector<std::string>{"item_change"}));
  events.clear();

  p->removeSlot(p->own[0]);
  EXPECT_EQ(events, (std::vector<std::string>{"item_change", "crop_removed:0"}));
  events.clear();
  // Unlisted now: removing it again and its crop changes say nothing.
  p->removeSlot(p->own[0]);
  p->own[0]->changeCrop(cropInfo("wheat"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(p->getFarmItemCount(), 0);
}

TEST_F(FarmBaseTest, TicksReachEverySlotOnlyForUnitsAndWithPower) {
  struct Case {
    const char* attrs;
    int units;
    bool grows;
  } cases[] = {
      {"", 5, true},
      {"", 0, false},
      {"", -3, false},
      // Uses power and has none.
      {"powered='true'", 5, false},
      {"powered='true' generatePower='true'", 5, true},
  };
  for (const Case& c : cases) {
    rt::Ref<TestPen> p = pen(c.attrs);
    p->grow(cropInfo("wheat"));
    p->grow(cropInfo("berries"));
    p->FarmBase::handleTick(c.units);
    const int32_t full = 200;
    EXPECT_EQ(p->own[0]->items->get(0)->growth, c.grows ? full - c.units : full) << c.attrs << " " << c.units;
    EXPECT_EQ(p->own[1]->items->get(1)->growth, c.grows ? full - c.units : full) << c.attrs << " " << c.units;
  }
}

TEST_F(FarmBaseTest, QueriesByIndexAndId) {
  rt::Ref<TestPen> p = pen();
  EXPECT_FALSE(p->hasCrop(rt::String("wheat")));
  EXPECT_FALSE(p->canHarvest());
  for (const char* id : {"wheat", "berries", "wheat", "berries"}) p->grow(cropInfo(id));
  // An emptied slot is passed over.
  p->own[3]->changeCrop(nullptr);
  EXPECT_EQ(p->getFarmItemCount(), 4);
  EXPECT_EQ(p->getSlot(0).get(), p->own[0].get());
  EXPECT_EQ(p->getCrop(3).get(), p->own[3].get());
  EXPECT_FALSE(p->getSlot(-1));
  EXPECT_FALSE(p->getSlot(4));
  EXPECT_TRUE(p->hasCrop(rt::String("berries")));
  EXPECT_TRUE(p->hasAnimal(rt::String("wheat")));
  EXPECT_FALSE(p->hasCrop(rt::String("ghost")));
  EXPECT_FALSE(p->canHarvest());
  p->own[1]->items->get(1)->growth = 0;
  EXPECT_TRUE(p->canHarvest());
}

TEST_F(FarmBaseTest, TheBubblePicksARipeProductByItsShare) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  p->grow(cropInfo("ghost"));
  EXPECT_FALSE(p->getNextItem());
  EXPECT_EQ(random.draws, 0u);
  // Ripe: wheat, berry, straw and the product without an item (skipped, with
  // the lookup's message).
  for (const auto& slot : p->own) ripen(slot);
  struct Case {
    double r;
    const char* item;
  } cases[] = {{0, "wheat"}, {0.33, "wheat"}, {0.34, "berry"}, {0.66, "berry"}, {0.67, "straw"}, {0.999, "straw"}};
  for (const Case& c : cases) {
    random.queue({c.r});
    rt::Ref<mining::item::ItemInfo> got = p->getNextItem();
    ASSERT_TRUE(got) << c.r;
    EXPECT_EQ(got->id.std(), c.item) << c.r;
  }
  EXPECT_TRUE(traced("No Item found: mist"));
}

TEST_F(FarmBaseTest, TheAnimalChooserTitleComesFromTheDefinition) {
  orvex::common::Lang::loadLanguage(
      *model_test::element("<lang id='en'><section id='common'><text id='add_animal'>Add one</text></section>"
                           "<section id='pens'><text id='pick'>Pick a hen</text></section></lang>"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  orvex::common::Lang::updateCaches();
  EXPECT_EQ(pen("selectAnimal='pens.pick'")->getSelectAnimalTitle()->get().toString().std(), "Pick a hen");
  EXPECT_EQ(pen()->getSelectAnimalTitle()->get().toString().std(), "Add one");
}

TEST_F(FarmBaseTest, TheProductWalkGoesSlotBySlotAndSkipsEmptySlots) {
  rt::Ref<TestPen> p = pen();
  EXPECT_FALSE(p->getFarmItems()->hasNext());
  for (const char* id : {"wheat", "berries", "berries"}) p->grow(cropInfo(id));
  p->own[0]->changeCrop(nullptr);
  p->own[1]->changeCrop(nullptr);
  std::vector<mining::item::FarmItem*> got;
  for (auto it = p->getFarmItems(); it->hasNext();) got.push_back(it->next().get());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], p->own[2]->items->get(0).get());
  EXPECT_EQ(got[1], p->own[2]->items->get(1).get());
  // Any iterator over slots will do.
  auto single = rt::make<mining::item::FarmItemIterator>(
      rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(p->own[2]))));
  EXPECT_EQ(single->next().get(), got[0]);
  EXPECT_EQ(single->next().get(), got[1]);
  EXPECT_FALSE(single->hasNext());
  EXPECT_FALSE(single->next());
}

}  // namespace

RT_REGISTER(farmtest::TestPen, "tests.farm.TestPen", mining::structure::FarmBase)
void farmtest::TestPen::__reflect(rt::ClassBuilder<farmtest::TestPen>& b) {
  b.construct<rt::Ref<mining::structure::StructureInfo>, int32_t, int32_t>()
      .implements(mining::structure::IFarmUpgrade::__staticClass())
      .field("ticks", &farmtest::TestPen::ticks);
}
