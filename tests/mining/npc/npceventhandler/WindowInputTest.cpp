// Broken window elements: values of the wrong kind, not-a-number results,
// unknown ids, syntax errors. None of them may crash; each either opens a
// window whose closing continues the script once, or opens nothing and the
// script goes straight on, and nothing of them stays alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/npc/support/WindowTypesFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/Window.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

class NPCEventHandlerWindowInputTest : public npctest::WindowTypesFixture {};

TEST_F(NPCEventHandlerWindowInputTest, BrokenElementsNeverCrashAndTheScriptGoesOnOnce) {
  const char* elements[] = {
      "<window type='count' title='>>How many?' min='0/0' max='1/0' value='-1/0'/>",
      "<window type='count' title='>>How many?' min='player' max='\"lots\"'/>",
      "<window type='input' message='>>Name?' initial='player' maxLength='0/0'/>",
      "<window type='prompt' message='>>Go?' xalign='x' yalign=''/>",
      "<window type='prompt' message='>>Go {item}?' item='5'/>",
      "<window type='prompt' message='>>Go {item}?' item='player'/>",
      "<window type='prompt' eval='null'/>",
      "<window type='portal' fuelCost='0/0' fuelable='player'/>",
      "<window type='portal' acceptArea='(('/>",
      "<window type='portal' acceptArea='area.nothing.deeper'/>",
      "<window type='recipes' recipes='player' enabled='1'/>",
      "<window type='recipes' recipes='no_type' enabled='(('/>",
      "<window type='uncraft' include='recipe.nothing.deeper'/>",
      "<window type='uncraft' exclude=''/>",
      "<window type='build' requirementsXml='[1, null, \"x\"]'/>",
      "<window type='dismantle' recipe='shed_kit' percent='-3'/>",
      "<window type='dismantle' recipe='shed_kit' percent='1e309'/>",
      "<window type='shop' title='>>Shop'><item/><item id=''/><item id='nope'/><item id='plank' cost='-5'/></window>",
      "<window type='store' inventory='player' price='-1'/>",
      "<window type='storehouse' inventory='player.inventory' from='5' to_weight='0/0' max_weight='0/0'/>",
      "<window type='items' filter='5' enabled='\"x\"' additionalInfo='player'/>",
      "<window type='smelter' queue='null'/>",
      "<window type='map' area='5'/>",
      "<window type='nav' system='player'/>",
      "<window type='nav'/>",
      "<window type='craft' includeStorehouse='0/0'/>",
      "<window type='changeEquip'><equipment/><equipment id=''/></window>",
      "<window type='repair' titleMutable='5'/>",
      "<window type='xml'/>",
      "<window id=''/>",
      "<window type=''/>",
      "<window/>",
      "<window type='contacts'/>",
  };
  auto round = [&] {
    for (const char* element : elements) {
      SCOPED_TRACE(element);
      notes.clear();
      run(std::string(element) + "<action>note('after')</action>");
      for (int guard = 0; guard < 4; ++guard) {
        rt::Ref<orvexfl::Window> w = lastOn<orvexfl::Window>(3);
        if (!w) w = lastOn<orvexfl::Window>(2);
        if (!w) break;
        model_test::settle(w);
        w->close();
        model_test::settle(w);
      }
      EXPECT_EQ(notes, std::vector<std::string>{"after"});
    }
  };
  // The reports are live objects of the log: they go before each count.
  auto clearLogs = [] {
    orvexfl::DeveloperConsole::clear();
    areatest::logLines().clear();
  };
  // Two warm-up rounds: after a long run of other tests a shared pool still
  // grows once in the second round; the count must then stay put.
  if (rt::Object::censusEnabled())
    testsupport::expectNoLiveGrowth(round, 2, 2, clearLogs);
  else
    round();
  mining::Main::error = false;
}

}  // namespace
