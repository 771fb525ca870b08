// Building beside a power line: the line's reach (which its bounds carry
// for the area's index) is no footprint, so placing a structure there is
// not refused, and an overlap with the line's own footprint is corrected by
// the footprint alone.
#include <gtest/gtest.h>

#include <string>

#include "mining/item/SimpleBuild.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/structure/Powerline.hpp"

namespace {

using mining::item::SimpleBuild;
using placementtest::PlacementFixture;

class PowerlinePlacementTest : public PlacementFixture {
 protected:
  rt::Ref<SimpleBuild> rule(const rt::Ref<mining::structure::StructureInfo>& info) {
    auto xml = view("<action/>");
    return rt::make<SimpleBuild>(player, nullptr, nullptr, info, mining::item::Action::parseFlags(xml, false), xml,
                                 rt::Dynamic());
  }
};

TEST_F(PowerlinePlacementTest, TheReachOfALineRefusesNothing) {
  enter(picture({"                    ", "                    ", "                    ", "####################"}));
  auto pole = structure(R"(<structure id="pole" type="powerline" powered="true" width="16" height="48">
                             <line to="structure" x="8" y="4"/></structure>)");
  auto line = stand(pole, 16, 0);  // x 256..272, its reach from x 80
  ASSERT_TRUE(rt::as<mining::structure::Powerline>(line));
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  auto r = rule(hut);
  EXPECT_EQ(where(r->canPlace(false, 160, 32, true)), "160,32");
  EXPECT_EQ(warned(), std::vector<std::string>{});
  // Two pixels into the pole's footprint: moved left to its edge, not past its reach.
  EXPECT_EQ(where(r->canPlace(true, 226, 32, false)), "224,32");
}

}  // namespace
