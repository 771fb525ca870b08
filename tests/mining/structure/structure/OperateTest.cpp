// Operating a structure (message, "operate" event, the kind's action), the
// remove button of a kind's window, picking hidden and spirit structures, and
// whether a structure that uses power can work.

#include "mining/world/ItemObject.hpp"
#include "mining/structure/support/StructurePlayFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/Window.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

using mining::structure::Structure;
using structuretest::Booth;

namespace {

class StructureOperateTest : public structuretest::StructurePlayFixture {};

TEST_F(StructureOperateTest, OnlyAMessageForThePlayerLetsItBeOperatedAndTheEventRunsFirst) {
  texts(R"(<text id="use">Use</text>)");
  struct Case {
    const char* body;
    bool remote;  // operated by another player than the game's own
    std::vector<std::string> want;
  } cases[] = {
      {"", false, {}},  // no text under its name: no message
      {R"(<tooltip if="false" id="use"/>)", false, {}},
      {R"(<tooltip id="use"/>)", false, {"operated"}},  // no "operate": at once
      {R"(<tooltip id="use"/><operate><action>note('operate')</action></operate>)", false, {"operate", "operated"}},
      // an event that never completes never reaches the action
      {R"(<tooltip id="use"/><operate><action>note('a')</action><stop/></operate>)", false, {"a"}},
      // the script is the game's own player's; another player gets the action alone
      {R"(<tooltip id="use"/><operate><action>note('operate')</action></operate>)", true, {"operated"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    notes.clear();
    auto b = booth(std::string(R"(<structure id="stall" width="16" height="16">)") + c.body + "</structure>");
    b->prepareOperate(c.remote ? remote() : me);
    EXPECT_EQ(notes, c.want);
  }
}

TEST_F(StructureOperateTest, TheRemoveButtonNeedsAText) {
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="common"><text id="take_down">Take down</text></section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto window = rt::make<rt::Object>();
  for (const char* attrs : {"", R"(removeButton="common>missing")", R"(removeButton="nothing")"}) {
    auto b = booth(std::string(R"(<structure id="stall" width="16" height="16" )") + attrs + "/>");
    EXPECT_EQ(b->makeWindow(window, me), window) << attrs;
  }
  EXPECT_EQ(mining::world::ItemObject::collected->length(), 0);

  auto b = booth(R"(<structure id="stall" width="16" height="16" removeButton="common>take_down"/>)");
  field->addStructure(b, nullptr);
  EXPECT_EQ(b->makeWindow(window, me), window);
  ASSERT_EQ(mining::world::ItemObject::collected->length(), 1);
  rt::Ref<rt::Anon> button = mining::world::ItemObject::collected->get(0);
  EXPECT_EQ(button->get("window").as<rt::Object>(), window);
  auto label = button->get("label").as<orvex::common::mutables::Mutable>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->get().toString().std(), "Take down");
  // Pressing it removes the structure on the player's behalf.
  rt::callFunction(button->get("action"), {});
  EXPECT_FALSE(b->getArea());
  EXPECT_EQ(field->getStructure(b->getInnerBounds(true)), nullptr);
}

TEST_F(StructureOperateTest, HiddenStructuresCannotBePickedAndSpiritOnesOnlyBySeers) {
  auto anim = [](const char* id, const char* attrs) {
    tiles::TileAnimation::setAnimation(rt::String(id),
                                       rt::Xml::parseElement(rt::String(std::string("<animation ") + attrs + "/>")));
  };
  // Without a "hidden" animation nothing is hidden, and nobody is told.
  auto plain = booth(R"(<structure id="plain" width="16" height="16"/>)");
  EXPECT_TRUE(plain->canSelect());
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("No Animation found"));

  anim("hidden", "count='1'");
  anim("ghost.idle", "equals='hidden'");
  anim("mill.idle", "count='1'");
  me->viewHidden->set(rt::Dynamic(false));
  struct Case {
    const char* attrs;
    bool seer, selectable;
  } cases[] = {
      {R"(id="ghost")", false, false},  // its idle animation is the hidden one
      {R"(id="mill")", false, true},
      {R"(id="plain")", false, true},  // an idle animation not registered is not hidden
      {R"(id="mill" renderer="spirit")", false, false},
      {R"(id="mill" renderer="spirit")", true, true},
      {R"(id="ghost" renderer="spirit")", true, false},
  };
  for (const Case& c : cases) {
    me->viewHidden->set(rt::Dynamic(c.seer));
    auto s = booth(std::string("<structure width='16' height='16' ") + c.attrs + "/>");
    EXPECT_EQ(s->canSelect(), c.selectable) << c.attrs << (c.seer ? " (seer)" : "");
  }
  // The area's lookup skips what cannot be picked.
  me->viewHidden->set(rt::Dynamic(false));
  auto ghost = booth(R"(<structure id="ghost" width="16" height="16"/>)");
  field->addStructure(ghost, nullptr);
  EXPECT_EQ(field->getStructure(ghost->getInnerBounds(true)), nullptr);
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("No Animation found"));
}

TEST_F(StructureOperateTest, OnlyAnUnpoweredStructureThatUsesPowerCannotWork) {
  struct Case {
    const char* attrs;
    bool works;
  } cases[] = {
      {"", true},  // needs no power: works with nothing powering it
      {R"(powered="true")", false},
      {R"(powered="true" generatePower="true")", true},
      {R"(generatePower="false")", true},
  };
  for (const Case& c : cases) {
    auto s = booth(std::string(R"(<structure id="press" width="16" height="16" )") + c.attrs + "/>");
    EXPECT_EQ(s->canFunction(), c.works) << c.attrs;
  }
}

}  // namespace
