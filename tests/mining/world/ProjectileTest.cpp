// A shot read from its XML element: defaults, flags, numbers, offsets and
// scripts, element and light; its tint, firing condition, damage questions,
// local-action wrapper, event scripts and life in an area; the reader of old
// area records' projectile entries.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::world::Element;
using mining::world::Projectile;
using areatest::AreaFixture;

namespace {

// A target that answers attackPower with damage + 10 x cut + 100 x spirit
// (plus 1000 when the attacker is a player) and records what it was asked.
class ProjectileTarget : public objects_test::Thing {
 public:
  // Declares the runtime type data that RT_REGISTER and the empty __reflect at the end of the file
  // supply, so the three have to stay together.
  RT_CLASS(ProjectileTarget)
  rt::Ref<rt::Object> askedElement;
  // The weights give each argument its own decimal place: damage 3, cut 2 and spirit 1 answer 123,
  // and 1123 for a player. Swapped or dropped arguments therefore show up in the sum, as long as
  // each value stays below 10.
  int32_t attackPower(const rt::Dynamic& d, const rt::Dynamic& c, const rt::Dynamic& s, const rt::Dynamic& e,
                      const rt::Dynamic& byPlayer) override {
    askedElement = e.as<rt::Object>();
    return d.toInt() + 10 * c.toInt() + 100 * s.toInt() + (byPlayer.toBool() ? 1000 : 0);
  }
};

// Counts the script events that reach the event step.
class Counted : public Projectile {
 public:
  RT_CLASS(Counted)
  std::vector<std::string> events;
  // Takes the place of the inherited step without calling it, so a script is neither run nor its
  // completion called. What remains is the order of the event names.
  void __runEvent(const rt::String& name, const rt::Ref<rt::Function>&, const rt::String&,
                  const rt::Dynamic&) override {
    events.push_back(name.std());
  }
};

// Builds a shot of damage 7 and spirit 0, with no element and no fire condition, flying right
// unless told otherwise. The attributes are pasted into a tag that closes itself, so a test that
// needs child elements has to call the constructor directly.
rt::Ref<Projectile> shot(const std::string& attrs, double range = 40, double delayScale = 1,
                         const rt::Ref<mining::world::Object>& spawner = nullptr,
                         const rt::Ref<platform::display::DisplayObject>& source = nullptr,
                         const rt::Ref<rt::DynStringMap>& vars = nullptr, int32_t cut = 0, double dirX = 1,
                         double dirY = 0, double speedBonus = 0) {
  return rt::make<Projectile>(spawner, areatest::xml("<projectile " + attrs + "/>"), 7, cut, 0, range, nullptr, dirX,
                              dirY, delayScale, source, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), vars,
                              speedBonus);
}

class ProjectileTest : public AreaFixture {
 protected:
  // The two areas are defined here because makeArea in the tests below asks for them by these ids.
  void SetUp() override {
    AreaFixture::SetUp();
    AreaFixture::defineArea(R"(<area id="cave"/>)");
    AreaFixture::defineArea(R"(<area id="other"/>)");
  }
};

// The helper passes direction (1, 0), yet dx stays 0: without a speed attribute there is nothing
// to multiply the direction by.
TEST_F(ProjectileTest, AnElementWithoutAttributesGivesTheDefaults) {
  auto p = shot("");
  EXPECT_DOUBLE_EQ(p->fps, 10);
  EXPECT_DOUBLE_EQ(p->breakPower, 1);
  EXPECT_DOUBLE_EQ(p->colorScale, 1);
  EXPECT_DOUBLE_EQ(p->overlap, 0.5);
  // NaN marks scaleTo as not given, which keeps it apart from every real scale, 0 included. NaN is
  // unequal even to itself, so the check needs isnan rather than a comparison.
  EXPECT_TRUE(std::isnan(p->scaleTo));
  EXPECT_EQ(p->color, 0xFFFFFF);
  // Hitting tiles is the one flag that is on by default, because the attribute for it, passTile,
  // is worded the other way round and clears it.
  EXPECT_EQ(p->flags, Projectile::HIT_TILES);
  EXPECT_DOUBLE_EQ(p->range, 40);
  EXPECT_DOUBLE_EQ(p->fullRange, 40);
  EXPECT_EQ(p->dx, 0);
  EXPECT_EQ(p->dy, 0);
  EXPECT_EQ(p->delay, 0);
  EXPECT_EQ(p->damage, 7);
  EXPECT_EQ(p->cut, 0);
  EXPECT_EQ(p->spirit, 0);
  EXPECT_TRUE(p->tile.isNull());
  EXPECT_TRUE(p->animation.isNull());
  EXPECT_FALSE(p->light);
  EXPECT_FALSE(p->element);
  EXPECT_EQ(p->xPos, 0);
  EXPECT_EQ(p->yPos, 0);
  // Construction alone neither joins an area nor makes a sprite. Both wait for a later call.
  EXPECT_FALSE(p->get_area());
  EXPECT_FALSE(p->renderer);
  EXPECT_FALSE(p->vars);
}

// The match is exact, so 'True' and '1' count as not given. critical has three outcomes: 'true'
// sets CRITICAL, 'false' sets NO_CRITICAL, and anything else sets neither. Each row lists the
// whole flag word, so a stray extra bit fails too.
TEST_F(ProjectileTest, FlagsComeFromExactTrueAndFalse) {
  const int32_t H = Projectile::HIT_TILES;
  struct Case {
    const char* attrs;
    int32_t flags;
  } cases[] = {
      {"passTile='true'", 0},
      {"passTile='True'", H},
      {"underwater='true'", H | Projectile::UNDERWATER},
      {"glow='true'", H | Projectile::GLOW},
      {"pierce='true'", H | Projectile::PIERCE},
      {"ignoreArmor='true'", H | Projectile::IGNORE_ARMOR},
      {"homing='true'", H | Projectile::HOMING},
      {"homing='1'", H},
      {"critical='true'", H | Projectile::CRITICAL},
      {"critical='false'", H | Projectile::NO_CRITICAL},
      {"critical='maybe'", H},
      {"passTile='true' glow='true' pierce='true' critical='false'",
       Projectile::GLOW | Projectile::PIERCE | Projectile::NO_CRITICAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto p = shot(c.attrs);
    EXPECT_EQ(p->flags, c.flags);
    EXPECT_EQ(p->isGlow(), (c.flags & Projectile::GLOW) != 0);
    EXPECT_EQ(p->isUnderwater(), (c.flags & Projectile::UNDERWATER) != 0);
    EXPECT_EQ(p->shouldHitTiles(), (c.flags & H) != 0);
  }
  auto p = shot("");
  // A mask may hold several bits, and hasFlag asks whether at least one of them is set. After GLOW
  // and PIERCE are set, PIERCE | HOMING answers true although HOMING is off. Clearing PIERCE turns
  // that answer to false and leaves GLOW alone.
  p->setFlag(Projectile::GLOW | Projectile::PIERCE, true);
  EXPECT_TRUE(p->hasFlag(Projectile::PIERCE | Projectile::HOMING));
  p->setFlag(Projectile::PIERCE, false);
  EXPECT_FALSE(p->hasFlag(Projectile::PIERCE | Projectile::HOMING));
  EXPECT_TRUE(p->isGlow());
}

// Each row holds a function that builds its shot, so the building too runs inside that row's
// trace. For the delay rows, the shooter's speed divides: 10 / 4 = 2.5 becomes 3, while a speed of
// 0 leaves the 10 undivided.
TEST_F(ProjectileTest, NumbersAreReadAsTheElementWritesThem) {
  auto spawner = objects_test::thing(nullptr, 0, 0);
  struct Case {
    const char* what;
    std::function<rt::Ref<Projectile>()> make;
    std::function<void(const Projectile&)> check;
  } cases[] = {
      {"extended range counts tiles", [] { return shot("extendedRange='2'", 40); },
       [](const Projectile& p) {
         // Two extra tiles of 16 pixels give 40 + 2 * 16 = 72. fullRange keeps the 40 passed in,
         // so the two fields differ from the start here.
         EXPECT_DOUBLE_EQ(p.range, 72);
         EXPECT_DOUBLE_EQ(p.fullRange, 40);
       }},
      {"delay by the shooter's speed, halves up", [] { return shot("delay='10'", 40, 4); },
       [](const Projectile& p) { EXPECT_EQ(p.delay, 3); }},
      {"delay with a shooter speed of 0", [] { return shot("delay='10'", 40, 0); },
       [](const Projectile& p) { EXPECT_EQ(p.delay, 10); }},
      {"speed and bonus along the direction",
       [] { return shot("speed='3'", 40, 1, nullptr, nullptr, nullptr, 0, 0.6, -0.8, 1); },
       [](const Projectile& p) {
         // The bonus is added to the speed before the direction is applied: (3 + 1) * 0.6 = 2.4
         // and (3 + 1) * -0.8 = -3.2. The products are not exact in binary, hence the tolerance.
         EXPECT_NEAR(p.dx, 2.4, 1e-12);
         EXPECT_NEAR(p.dy, -3.2, 1e-12);
       }},
      {"a speed that is no number flies not at all", [] { return shot("speed='fast'"); },
       [](const Projectile& p) { EXPECT_EQ(p.dx, 0); }},
      {"colour is six hex digits", [] { return shot("color='ff8000' colorScale='2'"); },
       [](const Projectile& p) {
         // The digits are read as hexadecimal with no prefix in front of them.
         EXPECT_EQ(p.color, 0xFF8000);
         EXPECT_DOUBLE_EQ(p.colorScale, 2);
       }},
      {"a colour without hex digits is black", [] { return shot("color='zz'"); },
       [](const Projectile& p) { EXPECT_EQ(p.color, 0); }},
      {"integers take leading digits and hex", [] { return shot("width='0x10' height='12px' frames='3' knockback='-4'"); },
       [](const Projectile& p) {
         // The 0x prefix switches to hexadecimal, so '0x10' is 16, and reading stops at the first
         // character that is no digit, so '12px' is 12.
         EXPECT_EQ(p.width, 16);
         EXPECT_EQ(p.height, 12);
         EXPECT_EQ(p.frames, 3);
         EXPECT_EQ(p.knockback, -4);
       }},
      {"decimals", [] { return shot("fps='12.5' scale='2' rotate='90' scaleTo='0.5' overlap='0.1' breakPower='3'"); },
       [](const Projectile& p) {
         EXPECT_DOUBLE_EQ(p.fps, 12.5);
         EXPECT_DOUBLE_EQ(p.scale, 2);
         EXPECT_DOUBLE_EQ(p.rotate, 90);
         EXPECT_DOUBLE_EQ(p.scaleTo, 0.5);
         EXPECT_DOUBLE_EQ(p.overlap, 0.1);
         EXPECT_DOUBLE_EQ(p.breakPower, 3);
       }},
      {"health steal needs a spawner", [] { return shot("hpSteal='0.2'"); },
       [](const Projectile& p) { EXPECT_EQ(p.steal, 0); }},
      {"health steal with a spawner", [&] { return shot("hpSteal='0.2'", 40, 1, spawner); },
       [](const Projectile& p) { EXPECT_DOUBLE_EQ(p.steal, 0.2); }},
      {"a given cut wins over hitTrees", [] { return shot("hitTrees='true'", 40, 1, nullptr, nullptr, nullptr, 5); },
       [](const Projectile& p) { EXPECT_EQ(p.cut, 5); }},
      {"hitTrees copies the damage", [] { return shot("hitTrees='true' hitSpirits='true'"); },
       [](const Projectile& p) {
         // The helper passes 0 for cut and spirit, and in that case the attributes fill in the
         // damage of 7. The row before passes a cut of 5, which stays.
         EXPECT_EQ(p.cut, 7);
         EXPECT_EQ(p.spirit, 7);
       }},
      {"texts", [] { return shot("tile='shot_pebble' animation='spin' fire_sfx='twang' hit_sfx='thud'"); },
       [](const Projectile& p) {
         EXPECT_EQ(p.tile, rt::String("shot_pebble"));
         EXPECT_EQ(p.animation, rt::String("spin"));
         EXPECT_EQ(p.fire_sfx, rt::String("twang"));
         EXPECT_EQ(p.hit_sfx, rt::String("thud"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(*c.make());
  }
}

// The shot is centred on the source by taking 8 pixels off both coordinates, then the offset is
// added and the result rounded with halves going up. For y that is 50.5 - 8 = 42.5, so 43, and
// with offsetY '2 * 2' it is 46.5, so 47.
TEST_F(ProjectileTest, TheSourcePlacesTheShotAndItsFacingMirrorsOffsetX) {
  auto source = rt::make<platform::display::Sprite>();
  source->set_x(100.4);
  source->set_y(50.5);
  // scaleX of the source works as a factor on offsetX alone. An offset of 3 gives 92.4 + 3 = 95.4,
  // so 95, when facing one way, and 92.4 - 3 = 89.4, so 89, when mirrored. A scaleX of 0 cancels
  // it, and offsetY is added unmirrored. A script result of null counts as 0.
  struct Case {
    double scaleX;
    const char* attrs;
    int32_t x, y;
  } cases[] = {
      {1, "", 92, 43},
      {1, "offsetX='3' offsetY='2 * 2'", 95, 47},
      {-1, "offsetX='3'", 89, 43},
      {0, "offsetX='3'", 92, 43},
      {-1, "offsetY='-5'", 92, 38},
      {1, "offsetX='2.5'", 95, 43},
      {1, "offsetX='null'", 92, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    source->set_scaleX(c.scaleX);
    auto p = shot(c.attrs, 40, 1, nullptr, source);
    EXPECT_EQ(p->xPos, c.x);
    EXPECT_EQ(p->yPos, c.y);
  }
  // Without source: offsets from 0, never mirrored.
  auto p = shot("offsetX='3' offsetY='4'");
  // The 8 pixels of centring belong to the source as well: without one the result is 3, not -5.
  EXPECT_EQ(p->xPos, 3);
  EXPECT_EQ(p->yPos, 4);
}

// With k = 5 the offsets are scripts that give 5 and 10. exec also runs during construction and
// sees the same variables, which is why the global can be read right after the shot is made.
TEST_F(ProjectileTest, OffsetScriptsSeeTheGivenVariablesAndAFailureCountsAsZero) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("k"), rt::Dynamic(5));
  auto p = shot("offsetX='k' offsetY='k * 2' exec='setGlobal(\"fired\", k)'", 40, 1, nullptr, nullptr, vars);
  EXPECT_EQ(p->xPos, 5);
  EXPECT_EQ(p->yPos, 10);
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("fired")).toInt(), 5);
  EXPECT_FALSE(p->vars);  // the construction's variables are not kept

  // An unfinished expression does not stop the constructor. The bad offset becomes 0, while the
  // other offset and the speed are still read.
  auto broken = shot("offsetX='(' offsetY='3' speed='2'");
  EXPECT_EQ(broken->xPos, 0);
  EXPECT_EQ(broken->yPos, 3);
  EXPECT_EQ(broken->dx, 2);
  // Matches the start of the line, since the rest carries the details of the particular error.
  EXPECT_TRUE(AreaFixture::loggedPrefix("Script Error: "));

  // A script that fails while it runs is reported the same way.
  auto throwing = shot("exec='noSuchFunction()' offsetY='1'");
  // The failure of exec stays its own: the offset script still gives its 1.
  EXPECT_EQ(throwing->yPos, 1);
  size_t errors = 0;
  // rfind with position 0 can match at the start of the line and nowhere else, so it works as a
  // starts-with test.
  for (const std::string& l : areatest::logLines()) errors += l.rfind("Script Error: ", 0) == 0 ? 1 : 0;
  // One error comes from the '(' offset and one from the unknown function. The count covers the
  // whole log, so an error from the first shot of this test would raise it as well.
  EXPECT_EQ(errors, 2u);
}

// getSprite reports what exists and creates nothing, so it has to be asked before getRenderer,
// which makes the sprite and keeps it for later calls. createRenderer hands out another one
// instead of the kept one.
TEST_F(ProjectileTest, TheSpriteIsMadeOnFirstRequest) {
  auto p = shot("");
  EXPECT_FALSE(p->getSprite());
  auto r = p->getRenderer();
  ASSERT_TRUE(r);
  EXPECT_EQ(p->getRenderer().get(), r.get());
  EXPECT_EQ(p->getSprite().get(), r.get());
  EXPECT_NE(p->createRenderer().get(), r.get());
}

TEST_F(ProjectileTest, AnimationsPlayOnTheSpritesPlayerLoopingOrOnce) {
  auto p = shot("");
  p->runAnimation(rt::String("spin"), nullptr);  // no sprite: nothing
  auto sprite = rt::as<mining::world::ProjectileRenderer>(p->getRenderer());
  ASSERT_TRUE(sprite);
  p->runAnimation(rt::String("spin"), nullptr);  // a sprite without player: nothing
  // The player starts with loop false, so the true expected below must have been set by
  // runAnimation.
  sprite->play = rt::make<tiles::render::PlayAnimation>(nullptr, rt::String("single"), 10, false, nullptr);
  p->runAnimation(rt::String("spin"), nullptr);
  // Without a completion the animation loops. Passing one, as below, makes it play once and stores
  // a callback on the player.
  EXPECT_TRUE(sprite->play->loop);
  EXPECT_FALSE(sprite->play->onComplete);
  int ended = 0;
  p->runAnimation(rt::String("spin"), rt::nativeFunction([&](rt::Args a) {
                    // Encodes both facts in one number: each call adds 1, plus 10 for each
                    // argument received. A single call without arguments gives 1, whereas a
                    // passed-on player would give 11.
                    ended += 1 + static_cast<int>(a.size()) * 10;
                    return rt::Dynamic();
                  }));
  EXPECT_FALSE(sprite->play->loop);
  ASSERT_TRUE(sprite->play->onComplete);
  const rt::Dynamic player(sprite->play);
  // The player object is handed in as an argument here, and the stored callback has to drop it
  // before calling the function given to runAnimation.
  sprite->play->onComplete->call(rt::Args(&player, 1));
  EXPECT_EQ(ended, 1);  // called with no arguments
}

TEST_F(ProjectileTest, TheElementAttributeWinsWhenTheRegistryHasIt) {
  // fire is put in the registry and can be found by its id. ice is not loaded here and reaches the
  // shots as the constructor's element argument.
  auto fire = rt::make<Element>(rt::String("fire"));
  Element::loadElement(fire);
  auto ice = rt::make<Element>(rt::String("ice"));
  // Passes ice to each shot as the fallback that an attribute has to beat.
  auto make = [&](const std::string& attrs) {
    return rt::make<Projectile>(nullptr, areatest::xml("<projectile " + attrs + "/>"), 1, 0, 0, 16, ice, 1, 0, 1,
                                nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
  };
  EXPECT_EQ(make("element='fire'")->element.get(), fire.get());
  EXPECT_EQ(make("")->element.get(), ice.get());
  EXPECT_EQ(make("element=''")->element.get(), ice.get());
  // An unknown id falls back to the argument just as a missing or empty attribute does, but it
  // also leaves a log line.
  EXPECT_EQ(make("element='nope'")->element.get(), ice.get());
  EXPECT_TRUE(AreaFixture::logged("No Element found: nope"));
}

TEST_F(ProjectileTest, TheFirstLightChildBecomesItsLight) {
  // Calls the constructor directly because the helper's tag cannot hold children. With two lights
  // present, the second is ignored rather than merged into the first or replacing it.
  auto p = rt::make<Projectile>(nullptr,
                                areatest::xml("<projectile><light tile='glow_a' color='ff0000'/><light tile='b'/>"
                                              "</projectile>"),
                                1, 0, 0, 16, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                nullptr);
  ASSERT_TRUE(p->light);
  EXPECT_EQ(p->light->tile, rt::String("glow_a"));
  EXPECT_EQ(p->light->color, 0xFF0000);
}

TEST_F(ProjectileTest, TileCellAndTileLookup) {
  auto p = shot("");
  // The cell is the one under the shot's centre, floor((x + 8) / 16). So 7 gives 15 / 16, column
  // 0, and 8 gives column 1. At -9 the sum is -1, which must round down to -1; cutting off the
  // fraction would give 0 and put the shot in the wrong cell.
  struct Case {
    int32_t x, col;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {24, 2}, {-8, 0}, {-9, -1}};
  for (const Case& c : cases) {
    p->xPos = c.x;
    p->yPos = c.x;
    EXPECT_EQ(p->get_tile_x(), c.col) << c.x;
    EXPECT_EQ(p->get_tile_y(), c.col) << c.x;
  }
  // A shot without a tile attribute has no tile, and so has one whose id is unknown, but the
  // second case is logged.
  EXPECT_FALSE(p->getTile());
  EXPECT_EQ(shot("tile='dirt'")->getTile().get(), tiles::Tile::get(rt::String("dirt")).get());
  EXPECT_FALSE(shot("tile='no_such_tile'")->getTile());
  EXPECT_TRUE(AreaFixture::logged("No Tile found: no_such_tile"));
}

TEST_F(ProjectileTest, TintScalesEachChannelByTheStrength) {
  auto sprite = rt::make<platform::display::Sprite>();
  auto ct = sprite->getColorTransform();
  // Alpha and the red offset get unusual values first, so that the checks after the tint can tell
  // whether they were left alone.
  ct->alphaMultiplier = 0.5;
  ct->redOffset = 3;
  sprite->setColorTransform(*ct);
  auto p = shot("color='ff8000' colorScale='2'");
  // The divisor for a channel is 255 / colorScale, here 255 / 2. A channel of 255 thus becomes a
  // multiplier of 2, one of 0x80 becomes 128 / 127.5, just above 1, and values over 1 are not
  // capped.
  EXPECT_DOUBLE_EQ(p->getWhite(), 127.5);
  EXPECT_EQ(p->tint(sprite).get(), sprite.get());
  auto t = sprite->getColorTransform();
  EXPECT_DOUBLE_EQ(t->redMultiplier, 2.0);
  EXPECT_DOUBLE_EQ(t->greenMultiplier, 0x80 * 2 / 255.0);
  EXPECT_DOUBLE_EQ(t->blueMultiplier, 0.0);
  EXPECT_DOUBLE_EQ(t->alphaMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(t->redOffset, 3);
  // A plain white shot sets the red multiplier to 1. Had the tint been multiplied onto the earlier
  // one, it would still be 2.
  shot("")->tint(sprite);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 1.0);
}

// Several independent conditions must hold: the shot has XML, fireNoSpawner does not forbid it,
// and the condition function, if there is one, gives a true value. The function's result is judged
// as a script would, so 0 and null refuse and 2 allows.
TEST_F(ProjectileTest, CanFireFollowsTheXmlTheSpawnersAreaAndTheCondition) {
  rt::Ref<mining::world::Area> area = AreaFixture::makeArea("cave");
  auto inArea = objects_test::thing(nullptr, 0, 0);
  area->addObject(inArea);
  // This spawner is never added to an area. With fireNoSpawner='false' that blocks the shot,
  // whereas having no spawner at all does not.
  auto outside = objects_test::thing(nullptr, 0, 0);
  // Wraps a fixed value in a script function that ignores its arguments, to serve as the fire
  // condition.
  auto answer = [](rt::Dynamic v) { return rt::Dynamic(rt::nativeFunction([v](rt::Args) { return v; })); };
  auto make = [&](const std::string& attrs, const rt::Ref<mining::world::Object>& spawner, rt::Dynamic condition) {
    return rt::make<Projectile>(spawner, areatest::xml("<projectile " + attrs + "/>"), 1, 0, 0, 16, nullptr, 1, 0, 1,
                                nullptr, condition, rt::Dynamic(), rt::Dynamic(), nullptr);
  };
  struct Case {
    const char* what;
    rt::Ref<Projectile> p;
    bool fires;
  } cases[] = {
      {"blank", rt::make<Projectile>(), false},
      {"plain", make("", outside, rt::Dynamic()), true},
      {"fireNoSpawner false, spawner in no area", make("fireNoSpawner='false'", outside, rt::Dynamic()), false},
      {"fireNoSpawner false, spawner in an area", make("fireNoSpawner='false'", inArea, rt::Dynamic()), true},
      {"fireNoSpawner false, no spawner", make("fireNoSpawner='false'", nullptr, rt::Dynamic()), true},
      {"condition true", make("", nullptr, answer(rt::Dynamic(true))), true},
      {"condition 0", make("", nullptr, answer(rt::Dynamic(0))), false},
      {"condition null", make("", nullptr, answer(rt::Dynamic())), false},
      {"condition 2", make("", nullptr, answer(rt::Dynamic(2))), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p->canFire(), c.fires) << c.what;
}

TEST_F(ProjectileTest, AttackAndHurtAskTheTargetWithTheShotsValues) {
  auto fire = rt::make<Element>(rt::String("fire"));
  auto target = rt::make<ProjectileTarget>();
  auto player = objects_test::thing(nullptr, 0, 0);
  player->player = true;
  auto p = rt::make<Projectile>(player, areatest::xml("<projectile/>"), 3, 2, 1, 16, fire, 1, 0, 1, nullptr,
                                rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
  // 3 + 10 * 2 + 100 * 1 = 123, plus 1000 because the spawner is a player.
  EXPECT_EQ(p->getAttack(target), 1123);
  EXPECT_EQ(target->askedElement.get(), fire.get());
  // Whether a player attacks is worked out from the spawner at the time of the call, so dropping
  // the spawner takes the 1000 away.
  p->set_spawner(nullptr);
  EXPECT_EQ(p->getAttack(target), 123);

  EXPECT_TRUE(Projectile::canHurt(player, target, 1, 0, 0, nullptr));
  // An attacker cannot hurt itself, even though a damage of 1 would otherwise be enough.
  EXPECT_FALSE(Projectile::canHurt(target, target, 1, 0, 0, nullptr));
  // An attacker is not required, but the answer must be above 0, and without damage or a player it
  // is 0.
  EXPECT_FALSE(Projectile::canHurt(nullptr, target, 0, 0, 0, nullptr));
  EXPECT_TRUE(Projectile::canHurt(player, target, 0, 0, 0, nullptr));  // a player's attack counts 1000 here
  // A plain Thing lacks the answer that ProjectileTarget gives, so even 5 of each kind does not
  // hurt it.
  EXPECT_FALSE(Projectile::canHurt(nullptr, objects_test::thing(nullptr, 0, 0), 5, 5, 5, nullptr));
}

TEST_F(ProjectileTest, WrapRunsUnderTheShotsFlagAndRestoresItAlsoOnAThrow) {
  // Both shots take over the flag in force when they are made. own is then switched by hand, and
  // remote keeps the false it was built under.
  auto own = shot(""), remote = shot("");
  own->__is_action_key = true;
  orvexfl::TouchAdapter::__is_action_key = false;
  std::vector<bool> seen;
  own->wrap([&] {
    seen.push_back(orvexfl::TouchAdapter::__is_action_key);
    // A nested wrap switches to the inner shot's flag and must put back the outer shot's value,
    // not a fixed false. The third entry, read after the inner call returns, checks this.
    remote->wrap([&] { seen.push_back(orvexfl::TouchAdapter::__is_action_key); });
    seen.push_back(orvexfl::TouchAdapter::__is_action_key);
  });
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The exception has to reach the caller, and the flag must be back by then. Otherwise later code
  // would run under the flag of a shot that is already done.
  EXPECT_THROW(own->wrap([] { rt::throwString(rt::String("boom")); }), rt::Throw);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The script form hands back the function's result.
  EXPECT_EQ(own->wrapFunction(rt::Dynamic(rt::nativeFunction([](rt::Args) {
                                return rt::Dynamic(orvexfl::TouchAdapter::__is_action_key);
                              })))
                .toBool(),
            true);
  // A shot records the flag it was made under.
  orvexfl::TouchAdapter::__is_action_key = true;
  EXPECT_TRUE(shot("")->__is_action_key);
  // The flag is static and outlives this test, so it is set back to false for whatever runs next.
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(ProjectileTest, ItJoinsAnAreaOnceAndLeavesOnlyItsOwn) {
  rt::Ref<mining::world::Area> a = AreaFixture::makeArea("cave");
  rt::Ref<mining::world::Area> b = AreaFixture::makeArea("other");
  // This shot has no XML and so no scripts, yet its event names are still recorded, because
  // Counted steps in before a script would be looked up.
  auto p = rt::make<Counted>();
  p->addToArea(a);
  // Joining the area it is already in does nothing, so init is not run a second time.
  p->addToArea(a);
  EXPECT_EQ(p->events, std::vector<std::string>{"init"});
  p->removeFromArea(b);  // not its area: nothing
  EXPECT_EQ(p->get_area().get(), a.get());
  p->addToArea(b);  // moves without "removed"
  // Each new area brings its own init. A shot that changes areas therefore sees init twice, with
  // no removed between, and removed comes when it leaves b.
  EXPECT_EQ(p->events, (std::vector<std::string>{"init", "init"}));
  p->removeFromArea(b);
  EXPECT_EQ(p->events, (std::vector<std::string>{"init", "init", "removed"}));
  EXPECT_FALSE(p->get_area());
}

// Records from version 21 on hold the two coordinates in 32 bits, older ones in 16. The value
// -70000 does not fit in 16 bits, so the wide form is really needed, and reading with the wrong
// width would put everything after it out of step.
TEST_F(ProjectileTest, OldAreaRecordsEntriesAreReadAndDropped) {
  for (int version : {20, 21}) {
    SCOPED_TRACE(version);
    auto out = rt::make<rt::io::BytesOutput>();
    for (const char* id : {"arrow", "pebble"}) {
      out->writeStr(rt::String(id));
      out->writeUInt16(3);
      if (version >= 21) {
        out->writeInt32(-70000);
        out->writeInt32(5);
      } else {
        out->writeInt16(-7);
        out->writeInt16(5);
      }
    }
    // This marker stands where the next entry's id would begin and ends the list. load answers
    // true for each entry it has read past and false here.
    out->writeUInt16(0xFFFF);
    out->writeByte(42);
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    EXPECT_TRUE(Projectile::load(in, version));
    EXPECT_TRUE(Projectile::load(in, version));
    EXPECT_FALSE(Projectile::load(in, version));
    // The byte behind the marker is the next one read, which shows that load consumed the entries
    // and the marker exactly and nothing beyond them.
    EXPECT_EQ(in->readByte(), 42);
  }
}

class ProjectileEventsTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    AreaFixture::defineArea(R"(<area id="cave"/>)");
  }
};

TEST_F(ProjectileEventsTest, EventsRunWithTheShotAsSourceAndOneVariableMap) {
  rt::Ref<mining::world::Area> area = AreaFixture::makeArea("cave");
  // Each script appends to the global 'ran', so the final text gives both the order of the events
  // and what they saw. init also checks that 'this' is the shot and 'area' the area it joined.
  auto p = rt::make<Projectile>(
      nullptr,
      areatest::xml("<projectile><init><action>setGlobal('ran', getGlobal('ran') + ' init' + (this == "
                    "getGlobal('me')) + (area == getGlobal('where')))</action></init>"
                    "<onHit><action>setGlobal('ran', getGlobal('ran') + ' hit ' + object)</action></onHit>"
                    "<removed><action>setGlobal('ran', getGlobal('ran') + ' removed')</action></removed>"
                    "</projectile>"),
      1, 0, 0, 16, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
  // The globals must be in place before addProjectile, because joining the area runs init at once,
  // and init reads all three of them.
  orvexfl::events::EventHandler::setGlobal(rt::String("ran"), rt::Dynamic(rt::String("")));
  orvexfl::events::EventHandler::setGlobal(rt::String("me"), rt::Dynamic(p));
  orvexfl::events::EventHandler::setGlobal(rt::String("where"), rt::Dynamic(area));
  area->addProjectile(p);
  // The last two arguments name a variable and give its value, so the onHit script can read
  // 'object' as 4.
  p->runEvent(rt::String("onHit"), nullptr, rt::String("object"), rt::Dynamic(4));
  int done = 0;
  auto count = rt::nativeFunction([&](rt::Args) {
    ++done;
    return rt::Dynamic();
  });
  // The XML has no such event, but the completion is still called, so a caller waiting for it is
  // not left hanging.
  p->runEvent(rt::String("nothing_here"), count);
  EXPECT_EQ(done, 1);
  area->removeProjectile(p);
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("ran")).toString().std(),
            " inittruetrue hit 4 removed");
  // The map used by the events stays with the shot, unlike the one passed to its constructor. That
  // is why 'object' can still be read after the later removed event.
  ASSERT_TRUE(p->vars);
  EXPECT_EQ(p->vars->get(rt::String("object")).toInt(), 4);

  // Scripts reach the class: its flags and its static operations.
  auto vars = orvexfl::events::EventHandler::createVariables();
  EXPECT_EQ(orvexfl::events::EventHandler::_execute(rt::String("Projectile.GLOW + Projectile.NO_CRITICAL"), vars)
                .toInt(),
            132);
  // With null for both attacker and target the call returns false rather than failing, so a script
  // need not check for them first.
  EXPECT_FALSE(orvexfl::events::EventHandler::_execute(rt::String("Projectile.canHurt(null, null, 1, 0, 0, null)"),
                                                       vars)
                   .toBool());

  // Without XML nothing runs, and the completion is not called.
  rt::make<Projectile>()->runEvent(rt::String("init"), count);
  // The count stays at 1. Here the shot has no XML at all, which differs from the earlier case of
  // XML that merely lacks the event, where the completion did run.
  EXPECT_EQ(done, 1);
}

}  // namespace

// Registration stands outside the unnamed namespace but can still name its classes, as they are
// visible throughout this source file. The last argument repeats the C++ base class, and __reflect
// is empty because no members are offered to scripts.
RT_REGISTER(ProjectileTarget, "tests.projectile.Target", objects_test::Thing)
void ProjectileTarget::__reflect(rt::ClassBuilder<ProjectileTarget>&) {}
RT_REGISTER(Counted, "tests.projectile.Counted", mining::world::Projectile)
void Counted::__reflect(rt::ClassBuilder<Counted>&) {}
