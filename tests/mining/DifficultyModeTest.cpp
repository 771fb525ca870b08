/*
 * Checks how difficulty modes are built from XML, found by id, listed by value and chosen as the
 * current one. The modes live in static state, so the fixture resets it before and after each
 * test, and definitions enter it through load by way of the define helper. The test of the saved
 * choice also opens a settings store in a temporary data home, which teardown closes and deletes.
 */
#include "mining/DifficultyMode.hpp"

#include <cstdlib>
#include <filesystem>

#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/Anon.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::DifficultyMode;

namespace {

class DifficultyModeTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    DifficultyMode::reset();
  }
  void TearDown() override {
    orvexfl::adv::AdvApp::settings = nullptr;
    if (!home_.empty()) {
      // The store is closed before the data home is switched and its directory deleted, so no open
      // store is left pointing into a removed directory.
      platform::SharedObject::closeAll();
      platform::System::setDataHome("");
      std::filesystem::remove_all(home_);
    }
    DifficultyMode::reset();
    ModelFixture::TearDown();
  }
  void openSettings() {
    char tmpl[] = "/tmp/cragmere-difficulty-XXXXXX";
    // mkdtemp overwrites the X characters in place, which is why the template is a writable array.
    // If it fails, home_ stays empty and TearDown has nothing to delete.
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::System::setDataHome(home_);
    orvexfl::adv::AdvApp::settings = platform::SharedObject::getLocal("settings", "cragmere");
  }
  static rt::Ref<DifficultyMode> define(const std::string& xml) { return DifficultyMode::load(element(xml)); }

  std::string home_;
};

TEST_F(DifficultyModeTest, WithoutDataTheBuiltInModeIsTheOnlyOne) {
  ASSERT_EQ(DifficultyMode::getCount(), 1);
  rt::Ref<DifficultyMode> m = DifficultyMode::getByIndex(0);
  EXPECT_EQ(m, DifficultyMode::DEFAULT);
  EXPECT_EQ(m, DifficultyMode::current);
  EXPECT_EQ(m->id.std(), "default");
  EXPECT_DOUBLE_EQ(m->value, 1);
  for (double f : {m->damageA, m->damageB, m->pointsA, m->pointsB, m->capacityA, m->capacityB, m->overweightB})
    EXPECT_DOUBLE_EQ(f, 1);
  EXPECT_DOUBLE_EQ(m->overweightA, 0.1);
  EXPECT_EQ(m->maxShieldBlock, 50);
  EXPECT_EQ(m->eatCooldown, 0);
  EXPECT_FALSE(DifficultyMode::getByIndex(1));
  EXPECT_FALSE(DifficultyMode::getByIndex(-1));
}

TEST_F(DifficultyModeTest, DefinitionReadsTheFirstChildOfEachName) {
  rt::Ref<DifficultyMode> m = define(R"(<difficultyMode id="hard" value="2.5" maxShieldBlock="30" eatCooldown="x">
      <damage a="1.5" b="2"/><damage a="9"/><capacity b="0.5"/><overweight a="0.3"/></difficultyMode>)");
  EXPECT_DOUBLE_EQ(m->value, 2.5);
  EXPECT_EQ(m->maxShieldBlock, 30);
  // The attribute "x" is not a number and reads as 0.
  EXPECT_EQ(m->eatCooldown, 0);
  // The second damage element is ignored, so a is 1.5 and not 9. A factor whose attribute or
  // element is absent stays 1, as capacityA and pointsA show.
  EXPECT_DOUBLE_EQ(m->damageA, 1.5);
  EXPECT_DOUBLE_EQ(m->damageB, 2);
  EXPECT_DOUBLE_EQ(m->capacityA, 1);
  EXPECT_DOUBLE_EQ(m->capacityB, 0.5);
  EXPECT_DOUBLE_EQ(m->overweightA, 0.3);
  EXPECT_DOUBLE_EQ(m->pointsA, 1);
  // An absent value attribute gives 0, unlike the built-in mode's 1.
  EXPECT_DOUBLE_EQ(rt::make<DifficultyMode>(element(R"(<difficultyMode id="v"/>)"))->value, 0);
  EXPECT_EQ(DifficultyMode::get("hard"), m);
  // An unknown id falls back to the default mode instead of null, so only exists can tell whether
  // an id is defined.
  EXPECT_EQ(DifficultyMode::get("unknown"), DifficultyMode::DEFAULT);
  EXPECT_EQ(DifficultyMode::get(rt::String()), DifficultyMode::DEFAULT);
  EXPECT_TRUE(DifficultyMode::exists("hard"));
  EXPECT_FALSE(DifficultyMode::exists("unknown"));
}

TEST_F(DifficultyModeTest, DataDefaultReplacesTheBuiltInAndTheCurrentMode) {
  // This reference keeps the built-in mode for the comparison below, since the definition replaces
  // DEFAULT.
  rt::Ref<DifficultyMode> builtIn = DifficultyMode::DEFAULT;
  rt::Ref<DifficultyMode> m = define(R"(<difficultyMode id="default" value="0.5"/>)");
  EXPECT_TRUE(traced("Overwrite Difficulty Mode: default"));
  EXPECT_NE(m, builtIn);
  EXPECT_EQ(DifficultyMode::DEFAULT, m);
  EXPECT_EQ(DifficultyMode::current, m);
  EXPECT_EQ(DifficultyMode::getCurrent(), m);
}

TEST_F(DifficultyModeTest, ListIsSortedByValueAndBuiltOncePerReset) {
  define(R"(<difficultyMode id="two" value="2"/>)");
  define(R"(<difficultyMode id="zero" value="0"/>)");
  ASSERT_EQ(DifficultyMode::getCount(), 3);
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) order.push_back(DifficultyMode::getByIndex(i)->id.std());
  EXPECT_EQ(order, (std::vector<std::string>{"zero", "default", "two"}));
  EXPECT_EQ(DifficultyMode::getIndex(DifficultyMode::get("two")), 2);
  rt::Ref<DifficultyMode> late = define(R"(<difficultyMode id="late" value="5"/>)");
  // The first getCount call built the list, so a mode defined afterwards is neither counted nor
  // given an index.
  EXPECT_EQ(DifficultyMode::getCount(), 3);
  EXPECT_EQ(DifficultyMode::getIndex(late), -1);
  DifficultyMode::reset();
  EXPECT_EQ(DifficultyMode::getCount(), 1);
}

TEST_F(DifficultyModeTest, ModifyScalesAndRaises) {
  struct Case {
    double v, a, b, out;
  };
  // The result is a * v^b. The last case fixes the order: 0.5 * 4^0.5 is 1, while raising the
  // scaled value, (0.5 * 4)^0.5, would give about 1.41.
  const Case cases[] = {{50, 1.5, 1, 75}, {50, 1, 2, 2500}, {17, 1, 1, 17}, {4, 0.5, 0.5, 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DifficultyMode::modify(c.v, c.a, c.b), c.out);
}

TEST_F(DifficultyModeTest, ChoosingAModeWritesTheSettingOnlyWhenItChanges) {
  openSettings();
  rt::Ref<DifficultyMode> hard = define(R"(<difficultyMode id="hard"/>)");
  // Choosing the mode that is already current must leave the setting unwritten.
  DifficultyMode::setCurrent(DifficultyMode::current);
  EXPECT_FALSE(orvexfl::adv::AdvApp::settings->data->has("difficulty"));
  DifficultyMode::setCurrent(hard);
  EXPECT_EQ(DifficultyMode::current, hard);
  EXPECT_EQ(orvexfl::adv::AdvApp::settings->data->get("difficulty").toString().std(), "hard");
  // A reload keeps the chosen mode by id.
  rt::Ref<DifficultyMode> again = define(R"(<difficultyMode id="hard" value="3"/>)");
  // The reload makes a new object, and current has to move to it because the ids match; otherwise
  // it would keep the replaced definition.
  EXPECT_EQ(DifficultyMode::current, again);
}

}  // namespace
