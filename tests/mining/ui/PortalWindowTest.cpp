// The portal's destination list: which structures and objects of which
// areas it offers and at which tiles, how a journey pays its fuel (or is
// refused, burning nothing), that it answers once and then closes, and that
// an empty list can only be left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/support/QueueFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::PortalWindow;

class PortalWindowTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    player = local();
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    cave = rt::make<mining::world::Area>(rt::String("cave"));
    cave->init();
    player->areas->set(rt::String("field"), field);
    player->areas->set(rt::String("cave"), cave);
    gate = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<structure id="gate" width="16" height="32"/>)")), rt::String("data/")));
    mining::structure::StructureInfo::set(gate->id, gate);
  }
  void TearDown() override {
    player = nullptr;
    cave = nullptr;
    gate = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A gate standing with its left column at tile tx and its base on row ty.
  rt::Ref<mining::structure::Structure> stand(const rt::Ref<mining::world::Area>& area, int32_t tx, int32_t ty,
                                              const char* name = nullptr) {
    auto s = gate->create(tx * 16, ty * 16);
    if (name) s->name = rt::String(name);
    area->__addStructure(s, false);
    return s;
  }
  // A waystone object at tile (tx, ty).
  void waystone(const rt::Ref<mining::world::Area>& area, int32_t tx, int32_t ty) {
    auto info = rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<object id="waystone" width="16" height="16"/>)")), rt::String("data/")));
    area->addObject(rt::make<mining::world::Object>(info, tx * 16 + 3, ty * 16));
  }

  rt::Ref<PortalWindow> open(const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Object>& fuel, int32_t cost,
                             const char* object = nullptr) {
    auto chosen = rt::nativeFunction([this](rt::Args a) {
      auto area = rt::arg(a, 0).as<mining::world::Area>();
      answers.push_back((area ? area->id.std() : "?") + " " + rt::arg(a, 1).toString().std() + "," +
                        rt::arg(a, 2).toString().std());
      return rt::Dynamic();
    });
    auto w = rt::make<PortalWindow>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Travel"))),
                                    rt::Ref<rt::Object>(mining::Main::getContainer()), player, rt::String("gate"),
                                    object ? rt::String(object) : rt::String(), nullptr, nullptr, chosen, filter, fuel,
                                    cost);
    w->onClose = rt::nativeFunction([this](rt::Args) {
      answers.push_back("closed");
      return rt::Dynamic();
    });
    mining::Main::getContainer()->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  static std::vector<std::string> labels(const rt::Ref<PortalWindow>& w) {
    std::vector<std::string> out;
    for (const auto& d : w->destinations())
      out.push_back(d.label.std() + "@" + std::to_string(d.x) + "," + std::to_string(d.y));
    return out;
  }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::world::Area> cave;
  rt::Ref<mining::structure::StructureInfo> gate;
  std::vector<std::string> answers;
};

TEST_F(PortalWindowTest, ListsTheStructuresAndObjectsOfTheAcceptedAreas) {
  model_test::PlainButtonLooks looks;
  stand(field, 4, 2, "Home gate");
  stand(cave, -3, 7);
  stand(cave, 9, 7);
  waystone(cave, 5, 1);
  const std::string caveName = cave->getDisplay()->get().toString().std();
  struct Case {
    bool onlyCave;
    const char* object;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {false, nullptr,
       {"Home gate@4,2", caveName + " (-3, 7)@-3,7", caveName + " (9, 7)@9,7"}},
      {true, "waystone",
       {caveName + " (-3, 7)@-3,7", caveName + " (9, 7)@9,7", caveName + " (5, 1)@5,1"}},
  };
  for (const Case& c : cases) {
    rt::Ref<rt::Function> filter;
    if (c.onlyCave)
      filter = rt::nativeFunction([](rt::Args a) {
        auto area = rt::arg(a, 0).as<mining::world::Area>();
        return rt::Dynamic(area && area->id == rt::String("cave"));
      });
    auto w = open(filter, nullptr, 0, c.object);
    EXPECT_EQ(labels(w), c.expected);
    w->onCancel();
    model_test::settle(w);
  }
  // A filter answering anything but the boolean true leaves the area out.
  auto w = open(rt::nativeFunction([](rt::Args) { return rt::Dynamic(1); }), nullptr, 0);
  EXPECT_TRUE(w->destinations().empty());
  w->onCancel();
  model_test::settle(w);
}

TEST_F(PortalWindowTest, AJourneyPaysItsFuelOrIsRefusedWithoutBurningAnything) {
  model_test::PlainButtonLooks looks;
  stand(cave, 9, 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 5;
  fuel->maxFuel = 10;
  struct Case {
    int32_t cost;
    bool travels;
    int32_t fuelAfter;
  };
  for (Case c : {Case{8, false, 5}, Case{3, true, 2}, Case{0, true, 2}, Case{-4, true, 2}}) {
    answers.clear();
    fuel->burns.clear();
    auto w = open(nullptr, fuel, c.cost);
    EXPECT_EQ(w->choose(0), c.travels) << c.cost;
    EXPECT_EQ(fuel->fuel, c.fuelAfter) << c.cost;
    if (!c.travels) {
      EXPECT_TRUE(fuel->burns.empty());
      EXPECT_TRUE(answers.empty());  // still open, nothing answered
      EXPECT_TRUE(w->get_parent());
      w->onCancel();
    }
    model_test::settle(w);
    const std::vector<std::string> expected =
        c.travels ? std::vector<std::string>{"cave 9,7", "closed"} : std::vector<std::string>{"closed"};
    EXPECT_EQ(answers, expected) << c.cost;
    EXPECT_FALSE(w->choose(0));  // answered once
  }
}

TEST_F(PortalWindowTest, APaidJourneyWhoseFuelHolderHasGoneIsRefused) {
  model_test::PlainButtonLooks looks;
  stand(cave, 9, 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 5;
  auto w = open(nullptr, fuel, 3);
  fuel = nullptr;  // the holder goes while the list is open
  rt::collectCycles();
  EXPECT_FALSE(w->choose(0));
  EXPECT_TRUE(answers.empty());  // no free journey
  EXPECT_TRUE(w->get_parent());
  w->onCancel();
  model_test::settle(w);
  EXPECT_EQ(answers, std::vector<std::string>{"closed"});
}

TEST_F(PortalWindowTest, WithoutDestinationsItCanOnlyBeLeft) {
  model_test::PlainButtonLooks looks;
  auto w = open(nullptr, nullptr, 0);
  ASSERT_EQ(w->ids->length(), 1);
  EXPECT_FALSE(w->isEnabled(w->ids->get(0)));
  EXPECT_FALSE(w->choose(0));
  EXPECT_TRUE(answers.empty());
  w->onCancel();
  model_test::settle(w);
  EXPECT_EQ(answers, std::vector<std::string>{"closed"});
}

TEST_F(PortalWindowTest, AClosedListLeavesNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  model_test::PlainButtonLooks looks;
  stand(cave, 9, 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 100;
  testsupport::expectNoLiveGrowth([&] {
    answers.clear();
    auto w = open(nullptr, fuel, 1);
    w->choose(0);
    model_test::settle(w);
    w = nullptr;
    orvexfl::DeveloperConsole::clear();
  });
}

}  // namespace
