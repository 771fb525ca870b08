// The area's hidden-tiles event ("updateHidden") and the local player: the
// renderer runs it again each time the player's equipment view of hidden
// tiles changes, while the renderer is on the stage.
#include <gtest/gtest.h>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

using mining::renderer::AreaRenderer;
using orvexfl::events::EventHandler;

class AreaRendererHiddenTest : public playertest::LocalPlayerFixture {
 protected:
  // The object the event ran on last (null once cleared).
  static rt::Object* ranOn() { return EventHandler::getGlobal(rt::String("hidden")).object(); }
  static void clear() { EventHandler::setGlobal(rt::String("hidden"), rt::Dynamic()); }
};

TEST_F(AreaRendererHiddenTest, TheEventRunsAgainWhenTheLocalPlayersViewChanges) {
  auto me = local();
  auto other = remote();
  areatest::AreaFixture::defineArea(
      R"(<area id="vault"><updateHidden><action>setGlobal('hidden', this)</action></updateHidden></area>)");
  auto vault = rt::make<mining::world::Area>(rt::String("vault"));
  auto r = rt::make<AreaRenderer>(vault);
  platform::Lib::stage()->addChild(r);
  EXPECT_EQ(ranOn(), r.get());  // once when shown

  struct Step {
    bool local;  // whose view changes
    bool value;
    bool reruns;
  } steps[] = {
      {true, true, true},     // the local player's view changes: the event runs again
      {true, true, false},    // the same value announces nothing
      {true, false, true},    // and back
      {false, true, false},   // another player's view is not followed
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.local << s.value);
    clear();
    (s.local ? me : other)->viewHiddenEq->set(rt::Dynamic(s.value));
    EXPECT_EQ(ranOn(), s.reruns ? r.get() : nullptr);
  }

  // Off the stage the renderer stops listening.
  platform::Lib::stage()->removeChild(r);
  clear();
  me->viewHiddenEq->set(rt::Dynamic(true));
  EXPECT_FALSE(ranOn());
}

}  // namespace
