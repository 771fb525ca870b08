// The player of a new game from its entry: type, start pixel, entry and
// location ids, starting items.
#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Generate;
using model_test::view;

class GeneratePlayerTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")));
  }
};

TEST_F(GeneratePlayerTest, TheEntryPlacesAndNamesThePlayer) {
  struct Case {
    const char* xml;
    double x, y;
  } cases[] = {{R"(<entry id="s" player="hero" area="meadow" x="2.5" y="-1.2"/>)", 40, -19},
               {R"(<entry id="s" player="hero" area="meadow"/>)", 0, 0},
               {R"(<entry id="s" player="hero" area="meadow" x="wide"/>)", 0, 0}};
  for (const Case& c : cases) {
    rt::Ref<mining::Player> p = Generate::loadPlayer(view(c.xml));
    ASSERT_TRUE(p) << c.xml;
    EXPECT_EQ(p->__x, c.x) << c.xml;
    EXPECT_EQ(p->__y, c.y) << c.xml;
    EXPECT_EQ(p->entry.std(), "s");
    EXPECT_EQ(p->location.std(), "meadow");
  }
  EXPECT_EQ(Generate::getStartPlayer(view(R"(<entry player="hero"/>)"))->id.std(), "hero");
}

TEST_F(GeneratePlayerTest, UnknownItemsAreSkippedAndUnknownTypesMakeNoPlayer) {
  rt::Ref<mining::Player> p =
      Generate::loadPlayer(view(R"(<entry player="hero"><addItem id="nothing" count="3"/></entry>)"));
  EXPECT_TRUE(p);
  EXPECT_TRUE(traced("No Item found: nothing"));
  EXPECT_FALSE(Generate::getStartPlayer(view(R"(<entry player="ghost"/>)")));
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_FALSE(Generate::getStartPlayer(nullptr));
  EXPECT_THROW(Generate::loadPlayer(view(R"(<entry player="ghost"/>)")), rt::Throw);
}

}  // namespace
