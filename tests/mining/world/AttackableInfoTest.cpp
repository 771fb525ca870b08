/*
 * Builds definitions from short XML strings and checks what the constructor derives from them:
 * defences, the attack list, animation names, the light and the frame script. AttackableInfo
 * itself has no kind name, so most tests go through a small subclass that supplies "enemy". Each
 * definition is complete once constructed, so a test builds one and reads its fields. Bad numbers
 * are expected to become 0, while a bad script is expected to throw out of the constructor.
 */
#include "mining/world/AttackableInfo.hpp"

#include <cmath>

#include "ember/Interp.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Element.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "tiles/TileAnimation.hpp"

using namespace model_test;
using mining::world::AttackableInfo;

namespace {

// A fighting kind that names itself "enemy".
class FighterInfo : public AttackableInfo {
 public:
  RT_CLASS(FighterInfo)
  explicit FighterInfo(const rt::Ref<orvexfl::IXml>& xml) : AttackableInfo(xml) {}
  explicit FighterInfo(rt::EmptyTag) : AttackableInfo(rt::EmptyTag{}) {}
  // Besides naming the kind, this string is the last-resort prefix in getAnim, which is why an
  // unregistered "jump" comes out as "enemy.jump".
  rt::String getType() override { return rt::String("enemy"); }
};

}  // namespace

RT_REGISTER(FighterInfo, "attackable_test.FighterInfo", AttackableInfo)
void FighterInfo::__reflect(rt::ClassBuilder<FighterInfo>&) {}

namespace {

class AttackableInfoTest : public ModelFixture {
 protected:
  static rt::Ref<FighterInfo> def(const std::string& xml) { return rt::make<FighterInfo>(view(xml)); }
};

TEST_F(AttackableInfoTest, DefencesFrontDefaultsToBackAndTheElementBonusNeedsAnElement) {
  struct Case {
    const char* xml;
    int32_t front, back, min, frontHitWithElement, frontHitPlain;
  };
  // The first row hits from the front with an element for 3 + 2 = 5 and without one for 3. In the
  // second row only the front value is overridden, so the minimum is min(1, 4) = 1. Text that is
  // no number counts as 0, just like a missing attribute.
  const Case cases[] = {
      {R"(<enemy id="a" defense="3" elementDefense="2"/>)", 3, 3, 3, 5, 3},
      {R"(<enemy id="a" defense="4" front_defense="1"/>)", 1, 4, 1, 1, 1},
      {R"(<enemy id="a"/>)", 0, 0, 0, 0, 0},
      {R"(<enemy id="a" defense="x"/>)", 0, 0, 0, 0, 0},
  };
  // This element has no id and is loaded nowhere; being non-null is enough to earn the
  // elementDefense bonus.
  auto fire = rt::make<mining::world::Element>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto d = def(c.xml);
    EXPECT_EQ(d->front_defense, c.front);
    EXPECT_EQ(d->back_defense, c.back);
    EXPECT_EQ(d->minDefense(), c.min);
    EXPECT_EQ(d->getDefense(fire, false), c.frontHitWithElement);
    EXPECT_EQ(d->getDefense(nullptr, false), c.frontHitPlain);
    EXPECT_EQ(d->getDefense(nullptr, true), c.back);
  }
}

TEST_F(AttackableInfoTest, AttacksAreTheChildrenThenTheRootDamage) {
  auto d = def(R"(<enemy id="a" damage="7" health="30">
      <attack damage="3" type="shot" animation="spit" range="1.5" cost="2" cooldown="0.25"/>
      <attack/>
    </enemy>)");
  EXPECT_EQ(d->health, 30);
  // Two child elements plus the root's own damage attribute make three entries, with the root's
  // last, so the indices of the children follow document order.
  ASSERT_EQ(d->attacks->length(), 3);
  auto a = d->attacks->get(0);
  EXPECT_EQ(a->damage, 3);
  EXPECT_EQ(a->type.std(), "shot");
  EXPECT_EQ(a->animation.std(), "spit");
  // Range is written in cells and stored in pixels: 1.5 * 16 = 24.
  EXPECT_EQ(a->range, 24);
  EXPECT_EQ(a->cost, 2);
  EXPECT_EQ(a->cooldown, 0.25);
  ASSERT_TRUE(a->xml);
  EXPECT_EQ(a->xml->get("type").std(), "shot");
  auto b = d->attacks->get(1);
  EXPECT_EQ(b->damage, 0);
  EXPECT_EQ(b->type.std(), "melee");
  EXPECT_EQ(b->animation.std(), "attack");
  // Compared with a freshly made Attack rather than a literal, so the test holds whatever the
  // default cooldown is. A missing cooldown keeps that default, whereas an unreadable one becomes
  // 0.
  EXPECT_EQ(b->cooldown, mining::enemy::Attack(0, rt::String(), rt::String()).cooldown);
  auto root = d->attacks->get(2);
  EXPECT_EQ(root->damage, 7);
  EXPECT_EQ(root->type.std(), "melee");
  EXPECT_EQ(root->animation.std(), "attack");
  EXPECT_EQ(root->range, 0);
  // The root attack has no <attack> node behind it, so code that reads an attack's xml must expect
  // null here.
  EXPECT_FALSE(root->xml);
  // Without a damage attribute or children the list is empty but still exists, so its length can
  // be read without a null check.
  EXPECT_EQ(def(R"(<enemy id="b"/>)")->attacks->length(), 0);
  // Numbers that are not numbers count 0: no reach, no price, no rest (a NaN rest never ends).
  auto bad = def(R"(<enemy id="c"><attack range="far" cost="x" cooldown="soon"/></enemy>)")->attacks->get(0);
  EXPECT_EQ(bad->range, 0);
  EXPECT_EQ(bad->cost, 0);
  EXPECT_EQ(bad->cooldown, 0);
}

TEST_F(AttackableInfoTest, AnimationNamesByStatePrefixRegistryAndKind) {
  tiles::TileAnimation::setAnimation(rt::String("slime.walk"), element(R"(<animation><frame/></animation>)"));
  tiles::TileAnimation::setAnimation(rt::String("mount.walk"), element(R"(<animation><frame/></animation>)"));
  // Names resolve in steps: an explicit idle_anim wins even though "boss.rest" is not registered
  // here, then prefix.state if that animation is registered, then kind.state.
  auto slime = def(R"(<enemy id="s" tile="slime" idle_anim="boss.rest"/>)");
  EXPECT_EQ(slime->getAnim(rt::String("idle")).std(), "boss.rest");
  EXPECT_EQ(slime->getAnim(rt::String("walk")).std(), "slime.walk");
  EXPECT_EQ(slime->getAnim(rt::String("jump")).std(), "enemy.jump");
  // A prefix passed by the caller replaces the tile name, so the registered "mount.walk" is chosen
  // over "slime.walk".
  EXPECT_EQ(slime->getAnim(rt::String("walk"), rt::String("mount")).std(), "mount.walk");
  // The animation attribute takes the tile's place as prefix. "bat.walk" is not registered, and
  // the lookup goes straight to the kind without trying "slime.walk".
  auto animated = def(R"(<enemy id="t" tile="slime" animation="bat"/>)");
  EXPECT_EQ(animated->getAnim(rt::String("walk")).std(), "enemy.walk");
}

TEST_F(AttackableInfoTest, LightAndOnFrameComeFromTheirFirstChildren) {
  auto plain = def(R"(<enemy id="a"/>)");
  EXPECT_FALSE(plain->light);
  EXPECT_FALSE(plain->onFrame);

  // The text is un-escaped twice: "&amp;lt;" ends as "<".
  auto d = def(R"(<enemy id="a"><light tile="glow"/><onFrame>a &amp;lt; b</onFrame><onFrame>x</onFrame></enemy>)");
  ASSERT_TRUE(d->light);
  EXPECT_EQ(d->light->tile.std(), "glow");
  ASSERT_TRUE(d->onFrame);
  auto vars = rt::make<rt::DynStringMap>();
  vars->set(rt::String("a"), rt::Dynamic(1));
  vars->set(rt::String("b"), rt::Dynamic(2));
  auto interp = rt::make<ember::Interp>(vars);
  // With a = 1 and b = 2 the script a < b is true, which shows that the first onFrame was parsed
  // and the second one ignored.
  EXPECT_TRUE(interp->execute(d->onFrame).toBool());
}

TEST_F(AttackableInfoTest, AnOnFrameWithoutScriptTextOrThatDoesNotParseMakesNoDefinition) {
  // The three cases are an empty element, an element holding only a child element, and text with
  // broken syntax.
  for (const char* xml : {R"(<enemy id="a"><onFrame/></enemy>)", R"(<enemy id="a"><onFrame><x/></onFrame></enemy>)",
                          R"(<enemy id="a"><onFrame>1 +* (</onFrame></enemy>)"}) {
    SCOPED_TRACE(xml);
    EXPECT_THROW(def(xml), rt::Throw);
  }
}

TEST_F(AttackableInfoTest, TheIconIsTheTileAndTheKindIsAbstractHere) {
  auto d = def(R"(<enemy id="a" tile="nowhere"/>)");
  EXPECT_TRUE(d->createIcon().isNull());
  EXPECT_TRUE(traced("No Tile found: nowhere"));
  auto base = rt::make<AttackableInfo>(view(R"(<enemy id="b"/>)"));
  // A try block is used instead of EXPECT_THROW because the thrown value's message is compared
  // too. Constructing the base class succeeds; only asking for its kind throws.
  try {
    base->getType();
    ADD_FAILURE() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
  }
}

}  // namespace
