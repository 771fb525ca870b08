// The crop watcher: what grows in a growth slot, its growth, its harvests
// and, for an animal, its name, each sent only while this game acts; a crop's
// growth slot has no name listener.
#include <gtest/gtest.h>

#include <functional>

#include "mining/item/Animal.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/network/WatchCrop.hpp"
#include "mining/network/event/CropNameEvent.hpp"
#include "mining/network/event/CropPercentEvent.hpp"
#include "mining/network/event/HarvestEvent.hpp"
#include "mining/network/support/WatcherFixture.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Pen.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

using mining::item::Animal;
using mining::item::CropSlot;
using mining::network::WatchCrop;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;

// The test fires the same four events by hand at an animal's slot and at a plain crop slot, and
// compares the codes that come out. A new watcher is made for each case and stopped at its end,
// which matters because the animal's slot is used twice.
class WatchCropTest : public nettest::WatcherFixture {};

TEST_F(WatchCropTest, EachGrowthEventBecomesItsCropEventOnlyWhileThisGameActs) {
  auto pen = make<mining::structure::Pen>("<structure id='coop' type='pen' width='48' height='32' animals='2'/>");
  rt::Ref<CropSlot> animal = pen->getSlot(1);
  ASSERT_TRUE(rt::as<Animal>(animal));
  // The plain slot belongs to the same pen and is watched under the same index, so the kind of
  // slot is the only difference between the first two cases.
  auto crop = rt::make<CropSlot>(rt::Ref<mining::structure::Structure>(pen));
  auto events = [](const rt::Ref<CropSlot>& slot) {
    slot->dispatchEvent(rt::make<rt::Event>(CropSlot::UPDATE_CROP));
    slot->dispatchEvent(rt::make<orvexfl::events::IntEvent>(CropSlot::UPDATE_PERCENT, 40));
    // The harvest carries a string and not an item, so the event must go out with its item left
    // null.
    slot->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CropSlot::HARVEST, rt::Dynamic(rt::String("x"))));
    // The name event is fired at the crop as well. The missing 54 in its case therefore shows that
    // nothing listens there, not that nothing happened.
    slot->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Animal::UPDATE_NAME, rt::Dynamic(rt::String("Bess"))));
  };
  struct Case {
    const char* name;
    rt::Ref<CropSlot> slot;
    bool acting;
    Strings expected;
  };
  const Case cases[] = {
      {"an animal", animal, true, {"51", "52", "53", "54"}},
      {"a crop: no name", crop, true, {"51", "52", "53"}},
      {"from the network", animal, false, {}},
  };
  for (const Case& c : cases) {
    sent.clear();
    auto w = rt::make<WatchCrop>(pen, c.slot, 1, send);
    {
      ActionKeyScope flag(c.acting);
      events(c.slot);
    }
    EXPECT_EQ(kinds(w->unbuilt), c.expected) << c.name;
    // Only the acting animal yields four events. They stand in the order of firing, so the fixed
    // positions below are valid in this case alone.
    if (c.expected.size() == 4) {
      EXPECT_EQ(rt::as<mining::network::event::CropPercentEvent>(sent[1])->percent, 40);
      EXPECT_FALSE(rt::as<mining::network::event::HarvestEvent>(sent[2])->item) << "not a harvested item";
      EXPECT_EQ(rt::as<mining::network::event::CropNameEvent>(sent[3])->name.std(), "Bess");
      for (const auto& e : sent) EXPECT_EQ(rt::as<mining::network::event::CropNetworkEvent>(e)->index, 1);
    }
    const size_t before = kinds(w->unbuilt).size();
    w->stop();
    {
      // The flag is set even for the case that stands for the network, so the silence after stop
      // cannot be due to a clear flag.
      ActionKeyScope flag(true);
      events(c.slot);
    }
    EXPECT_EQ(kinds(w->unbuilt).size(), before) << c.name << ": after stop";
  }
}

}  // namespace
