// Default looks from a definition's "color" and "offset" elements, drawn
// with a caller's generator: the expected picks come from a twin generator
// built from the same state words, drawn in the documented order.
#include <cmath>
#include <ctime>

#include "mining/ColorInfo.hpp"
#include "mining/Main.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/Player.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::ColorInfo;
using mining::OffsetInfo;
using mining::Player;
using orvex::common::Random;
using orvexfl::TileOffset;

namespace {

// Lives at namespace scope so that the clock lambda, which captures nothing, can read it and a
// test can move the date by assigning it.
double now = 0;

// Registers lists for "skin", "eyes" and "hair" offsets but none for "shirt", which serves as the
// colour without a list.
class PlayerLooksTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The looks depend on the date, so the clock is pinned to a time at which colours come from
    // their lists.
    now = 1.7e9;  // 2023
    mining::Main::clock = [] { return now; };
    ColorInfo::load(element(R"(<colors type="skin"><color id="pale" value="f0f0f0"/><color id="dark" value="202020"/></colors>)"));
    // Two eye colours as bright as pale skin, one far from it.
    ColorInfo::load(element(R"(<colors type="eyes"><color id="a" value="f0f0f0"/><color id="b" value="eeeeee"/><color id="c" value="101010"/></colors>)"));
    OffsetInfo::load(element(R"(<offsets type="hair"><offset id="h" tile="hair" count="3"/></offsets>)"));
  }
  void TearDown() override {
    // The clock is static and must not go on reading this file's time in other tests.
    mining::Main::clock = nullptr;
    ModelFixture::TearDown();
  }
  static rt::Ref<mining::world::ObjectInfo> def(const std::string& body) {
    return rt::make<mining::PlayerInfo>(view("<player id=\"p\">" + body + "</player>"));
  }
  static rt::Ref<Random> gen(int32_t seed) { return Random::fromSeed(seed); }
  // Takes one draw and scales it to 0..n-1: a fraction of 0.7 with n = 3 gives floor(2.1) = 2.
  // With n = 0 the result is 0, but the generator still advances, which the offset test relies on.
  static int32_t pick(Random& twin, int32_t n) { return static_cast<int32_t>(std::floor(twin.nextFraction() * n)); }
  static rt::Ref<rt::StringMap<int32_t>> colors(const rt::Ref<rt::Anon>& looks) {
    return looks->get(rt::Atom("colors")).as<rt::StringMap<int32_t>>();
  }
  static rt::Ref<orvexfl::LayerManager::Offsets> offsets(const rt::Ref<rt::Anon>& looks) {
    return looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();
  }
};

TEST_F(PlayerLooksTest, ColoursPickFromTheirListsAndEyesAfterSkinAvoidItsBrightness) {
  for (int32_t seed : {1, 77, 4242, 99999}) {
    SCOPED_TRACE(seed);
    // Both generators start in the same state. The twin has to repeat each draw in the order of
    // the elements, since one draw too many or too few shifts all later picks.
    rt::Ref<Random> g = gen(seed), twin = gen(seed);
    auto looks = Player::getDefaults(def(R"(<color id="eyes"/><color id="skin"/><color id="eyes" type="eyes"/>
                                            <color id="hair" type="eyes"/><color id="shirt"/>)"),
                                     g);
    // "eyes" before the skin: any of the three; skin: either; the second
    // "eyes" and the "hair" after the skin: only what differs from it.
    const int32_t firstEyes[] = {0xf0f0f0, 0xeeeeee, 0x101010};
    // This pick is overwritten by the later "eyes" element, yet it has to be drawn to keep the
    // twin in step.
    const int32_t e1 = firstEyes[pick(*twin, 3)];
    const int32_t skin = pick(*twin, 2) == 0 ? 0xf0f0f0 : 0x202020;
    // On a 0 to 1 scale, pale skin leaves only 101010, as eeeeee is about 0.01 away from it. Dark
    // skin leaves f0f0f0 and eeeeee, because 101010 is within 0.1 of 202020.
    std::vector<int32_t> kept;
    for (int32_t c : firstEyes)
      if (std::abs(Player::luminance(c) - Player::luminance(skin)) > 0.1) kept.push_back(c);
    // White is the result when no colour is far enough from the skin, and then nothing is drawn.
    int32_t e2 = 0xFFFFFF, hair = 0xFFFFFF;
    if (!kept.empty()) e2 = kept[pick(*twin, static_cast<int32_t>(kept.size()))];
    if (!kept.empty()) hair = kept[pick(*twin, static_cast<int32_t>(kept.size()))];
    auto c = colors(looks);
    EXPECT_EQ(c->get("skin"), skin);
    EXPECT_EQ(c->get("eyes"), e2);  // the later element wins the key
    (void)e1;
    EXPECT_EQ(c->get("hair"), hair);
    EXPECT_EQ(c->get("shirt"), 0xFFFFFF);  // no registered list: white, no draw
    // Equal state words prove that the number of draws matches, even where the picks would agree
    // by chance.
    EXPECT_EQ(g->state0, twin->state0);
    EXPECT_EQ(g->state1, twin->state1);
    // Five elements give four keys, because "eyes" appears twice.
    EXPECT_EQ(c->keys().size(), 4u);
  }
}

TEST_F(PlayerLooksTest, EveryOffsetForm) {
  for (int32_t seed : {3, 51, 808, 123456}) {
    SCOPED_TRACE(seed);
    rt::Ref<Random> g = gen(seed), twin = gen(seed);
    auto looks = Player::getDefaults(def(R"(
        <color id="hair"/>
        <offset id="brows" tile="brows" count="3" hide="true" stride="4"/>
        <offset id="never" tile="x" count="0"/>
        <offset id="fixed" tile="mouth" value="2"/>
        <offset id="hat" tile="hat" count="2" show="colors.get('hair') == 1"/>
        <offset id="broken" tile="hat" count="2" show="this is not a script ("/>
        <offset id="hair"/>
        <offset id="none_listed" type="nothing"/>
        <offset id="beard" tile="beard" count="2"/>)"),
                                     g);
    auto o = offsets(looks);
    // brows: one draw over four outcomes, the last hidden.
    const int32_t b = pick(*twin, 4);
    if (b == 3) {
      EXPECT_EQ(o->get("brows"), TileOffset::HIDDEN);
    } else {
      ASSERT_TRUE(o->get("brows"));
      // The stride multiplies the pick, so the possible offsets are 0, 4 and 8.
      EXPECT_EQ(o->get("brows")->offset, 4 * b);
      EXPECT_EQ(o->get("brows")->tile.std(), "brows");
      EXPECT_FALSE(o->get("brows")->hidden);
    }
    pick(*twin, 0);  // count 0: always hidden, still one draw
    EXPECT_EQ(o->get("never"), TileOffset::HIDDEN);
    ASSERT_TRUE(o->get("fixed"));
    // A fixed value is used as it stands and takes no draw.
    EXPECT_EQ(o->get("fixed")->offset, 2);
    // "hair" has no colour list here, so it is white and the script's comparison with 1 is false.
    EXPECT_EQ(o->get("hat"), TileOffset::HIDDEN);     // false script: no draw
    EXPECT_EQ(o->get("broken"), TileOffset::HIDDEN);  // failing script: no draw
    // The element names no tile or count, so the registered "hair" list with its count of 3
    // supplies them.
    const int32_t h = pick(*twin, 3);
    ASSERT_TRUE(o->get("hair"));
    EXPECT_EQ(o->get("hair")->offset, h);
    // An unknown list leaves the key present with a null value, which is different from HIDDEN,
    // and takes no draw.
    EXPECT_TRUE(o->exists("none_listed"));
    EXPECT_FALSE(o->get("none_listed"));
    pick(*twin, 2);  // the beard's own draw happens; the defaults hide it anyway
    EXPECT_EQ(o->get("beard"), TileOffset::HIDDEN);
    // Four draws in all: brows, never, hair and beard.
    EXPECT_EQ(g->state0, twin->state0);
    EXPECT_EQ(g->state1, twin->state1);
  }
}

TEST_F(PlayerLooksTest, AShowScriptSeesTheColoursChosenSoFar) {
  // With a single entry the hair colour is 1 for any seed, so the script's result does not depend
  // on the draw.
  ColorInfo::load(element(R"(<colors type="one"><color id="x" value="000001"/></colors>)"));
  auto looks = Player::getDefaults(def(R"(<color id="hair" type="one"/>
      <offset id="hat" tile="hat" value="5" show="colors.get('hair') == 1"/>)"),
                                   gen(9));
  ASSERT_TRUE(offsets(looks)->get("hat"));
  EXPECT_EQ(offsets(looks)->get("hat")->offset, 5);
}

TEST_F(PlayerLooksTest, SameSeedSameLooksAndEarlyDatesRecolourEverything) {
  const std::string body = R"(<color id="skin"/><color id="eyes"/><offset id="hair"/>)";
  auto a = Player::getDefaults(def(body), gen(5)), b = Player::getDefaults(def(body), gen(5));
  EXPECT_EQ(colors(a)->get("skin"), colors(b)->get("skin"));
  EXPECT_EQ(colors(a)->get("eyes"), colors(b)->get("eyes"));
  EXPECT_EQ(offsets(a)->get("hair"), offsets(b)->get("hair"));

  now = 1.5e9;  // July 2017
  rt::Ref<Random> g = gen(5), twin = gen(5);
  auto early = Player::getDefaults(def(R"(<color id="skin"/><color id="shirt"/>)"), g);
  // The list pick for the skin still happens and is then replaced; "shirt" has no list and takes
  // no draw at this stage.
  pick(*twin, 2);  // the skin
  // The recolouring follows after the list picks, one draw for each colour in element order.
  // 16777216 is 2^24, so the result covers 0 to 0xFFFFFF.
  const int32_t skin = static_cast<int32_t>(std::floor(twin->nextFraction() * 16777216.0));
  const int32_t shirt = static_cast<int32_t>(std::floor(twin->nextFraction() * 16777216.0));
  EXPECT_EQ(colors(early)->get("skin"), skin);
  EXPECT_EQ(colors(early)->get("shirt"), shirt);
}

TEST_F(PlayerLooksTest, AGeneratorIsRequired) {
  // The definition is empty and would need no draw, so the null generator is refused regardless of
  // what the definition holds.
  EXPECT_ANY_THROW(Player::getDefaults(def(""), nullptr));
}

}  // namespace
