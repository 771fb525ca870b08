// A vehicle drawn behind its own interior: its frame rate and tile, the
// equipment drawn in its "idle" state and redrawn as slots change, the link
// to the vehicle while it is on the stage, and the glides and jumps of the
// positions a remote driver reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lerp/LerpTrack.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/BGVehicleRenderer.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/Lib.hpp"
#include "support/LiveCensus.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::world::vehicle::BGVehicleRenderer;
using mining::world::vehicle::Vehicle;

// The helpers drawn, glide, glideTargetX and step all read `back`, so a test has to call show or
// assign `back` before it uses them. Only one backdrop is held at a time.
class BGVehicleRendererTest : public vehicle_kinds_test::VehicleKindFixture {
 protected:
  void SetUp() override {
    VehicleKindFixture::SetUp();
    // The tile has to exist before its base can be set on the next statement.
    ascii_area::ensureTile("bus");
    // The bus's sheet: 32 x 24 pixels a frame.
    tiles::Tile::get(rt::String("bus"))->base = rt::make<tiles::TileData>(
        rt::make<orvexfl::AutoTileBitmap>(rt::String("bus"), rt::make<platform::display::BitmapData>(32, 24), 32, 24,
                                          nullptr),
        0, 0, nullptr);
    // The cannon gets a plain animation besides its idle one, so a test that expects
    // "equipment.cannon.idle" would notice if the plain one were drawn.
    for (const char* a : {"bus.idle", "equipment.cannon.idle", "equipment.cannon", "equipment.saw.idle"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
    for (const char* t : {"cannon", "saw"}) ascii_area::ensureTile(t);
    item("<item id='cannon' slot='attack'/>");
    item("<item id='saw' slot='tool'/>");
    item("<item id='drill' slot='tool'/>");  // no sheet of its own
  }
  void TearDown() override {
    // A test may end with its backdrop still on the stage. It is taken off before the base fixture
    // goes down, because leaving the stage still acts on the vehicle: it clears the vehicle's bg
    // and ends a running glide at its target.
    if (back && back->get_parent()) back->get_parent()->removeChild(back);
    back = nullptr;
    VehicleKindFixture::TearDown();
  }

  // The two slots match the slots the cannon, saw and drill are defined for, so put can fill
  // either of them.
  static rt::Ref<Vehicle> bus(const std::string& attrs = "") {
    return rt::make<Vehicle>(definition("tile='bus' " + attrs, "<slot id='attack'/><slot id='tool'/>"), 0, 0);
  }
  // The backdrop of the vehicle, on the stage.
  rt::Ref<BGVehicleRenderer> show(const rt::Ref<Vehicle>& v) {
    // This overwrites `back`. A test that shows several vehicles must take the earlier backdrop
    // off the stage first, since TearDown removes only the last one.
    back = rt::make<BGVehicleRenderer>(v, rt::as<mining::world::RideableInfo>(v->info));
    platform::Lib::current()->addChild(back);
    return back;
  }
  static void put(const rt::Ref<Vehicle>& v, const char* slot, const char* id) {
    // A null `id` skips the lookup and stores an empty value, which clears the slot.
    rt::Ref<mining::item::ItemInfo> def = id ? mining::item::ItemInfo::_get(rt::String(id)) : nullptr;
    v->equipment->get(rt::String(slot))->set(def ? rt::Dynamic(rt::make<mining::item::Item>(def, 0, rt::String()))
                                                 : rt::Dynamic());
  }
  // The animations the equipment container shows, in order.
  std::string drawn() const {
    std::string out;
    for (int32_t i = 0; i < back->equipmentSprite->get_numChildren(); ++i) {
      // A child of another kind appears as "?", so it makes a comparison fail instead of going
      // unnoticed.
      auto s = rt::as<tiles::render::PlayAnimation>(back->equipmentSprite->getChildAt(i));
      out += (out.empty() ? "" : " ") + (s ? s->animation.std() : std::string("?"));
    }
    return out;
  }
  // A track may exist without a glide under way; it counts only while it has a target keyframe
  // `to`. Null therefore means that nothing is gliding.
  rt::Ref<lerps::LerpTrack> glide() const {
    if (!back->tracks || !back->tracks->tracks) return nullptr;
    const rt::Ref<lerps::LerpTrack>* t =
        back->tracks->tracks->find(lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass()));
    return t && *t && (*t)->to ? *t : nullptr;
  }
  int32_t glideTargetX() const {
    auto to = glide() ? rt::as<mining::world::MoveKeyframe>(glide()->to) : nullptr;
    // Without a glide the result is the smallest int32_t, which no test expects, so a comparison
    // fails instead of following a null reference.
    return to ? to->x : std::numeric_limits<int32_t>::min();
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) back->advanceFrame(1);
  }

  rt::Ref<BGVehicleRenderer> back;
};

// A missing fps gives 15, while an empty, non-numeric or negative one gives 0. The frame step is
// fps / 60: 15 gives 0.25 of an animation frame per advance, 30 gives 0.5 and 0 stands still.
TEST_F(BGVehicleRendererTest, TheFrameRateAndTileComeFromTheDefinition) {
  struct Case {
    const char* attrs;
    double fps;
  } cases[] = {{"", 15}, {"fps='30'", 30}, {"fps=''", 0}, {"fps='fast'", 0}, {"fps='-4'", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Vehicle> v = bus(c.attrs);
    // Made without show, so the values checked below come from the constructor alone and not from
    // being on the stage.
    auto r = rt::make<BGVehicleRenderer>(v, rt::as<mining::world::RideableInfo>(v->info));
    EXPECT_DOUBLE_EQ(r->fps, c.fps);
    EXPECT_DOUBLE_EQ(r->deltaFrame, c.fps / 60);
    EXPECT_EQ(r->animation.std(), "bus.idle");
    // The equipment hangs at the middle of a frame of the sheet.
    EXPECT_EQ(r->equipmentSprite->get_x(), 16);
    EXPECT_EQ(r->equipmentSprite->get_y(), 12);
    ASSERT_GT(r->get_numChildren(), 0);
    // The last child is drawn on top, so the equipment appears in front of the vehicle's own
    // picture.
    EXPECT_EQ(r->getChildAt(r->get_numChildren() - 1).get(),
              static_cast<platform::display::DisplayObject*>(r->equipmentSprite.get()));
  }
  // A standing animation is stepped safely.
  auto still = show(bus("fps=''"));
  step(3);
  // With fps 0 each advance adds 0, so three steps leave the animation on frame 0.
  EXPECT_DOUBLE_EQ(still->frame, 0);
  // A tile the registry does not know: nothing drawn, the container at 0.
  auto stray = rt::make<Vehicle>(definition("tile='nowhere'", "<slot id='attack'/>"), 0, 0);
  auto lost = rt::make<BGVehicleRenderer>(stray, rt::as<mining::world::RideableInfo>(stray->info));
  EXPECT_FALSE(lost->tile);
  EXPECT_EQ(lost->equipmentSprite->get_x(), 0);
  EXPECT_EQ(lost->equipmentSprite->get_y(), 0);
}

TEST_F(BGVehicleRendererTest, WhileShownItIsTheVehiclesBackdropAndDrawsItsEquipmentIdle) {
  rt::Ref<Vehicle> v = bus();
  put(v, "attack", "cannon");
  show(v);
  EXPECT_EQ(v->bg.get(), static_cast<rt::Object*>(back.get()));
  EXPECT_EQ(drawn(), "equipment.cannon.idle");
  put(v, "tool", "drill");  // no sheet: not drawn
  EXPECT_EQ(drawn(), "equipment.cannon.idle");
  put(v, "tool", "saw");
  EXPECT_EQ(drawn(), "equipment.cannon.idle equipment.saw.idle");
  put(v, "attack", nullptr);
  EXPECT_EQ(drawn(), "equipment.saw.idle");
  // Off the stage it lets go of the vehicle and no longer follows.
  back->get_parent()->removeChild(back);
  EXPECT_FALSE(v->bg);
  put(v, "attack", "cannon");
  EXPECT_EQ(drawn(), "equipment.saw.idle");
}

// The diagonal cases show that the limit of 96 pixels is on the straight-line distance: (60, 60)
// is about 84.9 away and glides, (70, 70) is about 99.0 away and jumps although neither axis
// exceeds 96. A duration must be finite and above 0. In every case the vehicle ends at the
// reported position; only the way there differs.
TEST_F(BGVehicleRendererTest, AReportedPositionGlidesUnlessItIsNoMoveTooFarOrTooSoon) {
  struct Case {
    int32_t dx, dy;
    double frames;
    bool glides;
  } cases[] = {
      {0, 0, 6, false},  {96, 0, 6, true},  {97, 0, 6, false}, {0, 96, 6, true},  {60, 60, 4, true},
      {70, 70, 4, false}, {16, 0, 0.2, true}, {16, 0, 0, false}, {16, 0, -3, false},
      {16, 0, std::numeric_limits<double>::quiet_NaN(), false}, {16, 0, std::numeric_limits<double>::infinity(), false},
  };
  // 40 x 16 empty cells of 16 pixels make 640 x 256 pixels, so every target, from y = 64 up to x =
  // 257, lies inside the area.
  auto a = cells(std::vector<std::string>(16, std::string(40, ' ')));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " over " << c.frames);
    rt::Ref<Vehicle> v = bus();
    place(v, a, 160, 160);
    show(v);
    // y grows downwards, so a positive dy is a move up: dy = 96 leads from 160 to 64.
    back->setPos(160 + c.dx, 160 - c.dy, c.frames);
    EXPECT_EQ(static_cast<bool>(glide()), c.glides);
    if (c.glides) {
      EXPECT_EQ(v->xPos, 160);  // the glide moves it frame by frame
      // Rounded up because steps are whole frames: a glide of 0.2 frames is over after one.
      step(static_cast<int>(std::ceil(c.frames)));
      EXPECT_FALSE(glide());
    }
    EXPECT_EQ(v->xPos, 160 + c.dx);
    EXPECT_EQ(v->yTile, 160 - c.dy);
    back->get_parent()->removeChild(back);
    a->removeObject(v);
  }
  // Off the stage every position jumps.
  rt::Ref<Vehicle> v = bus();
  place(v, a, 160, 160);
  back = rt::make<BGVehicleRenderer>(v, rt::as<mining::world::RideableInfo>(v->info));
  back->setPos(176, 160, 6);
  EXPECT_FALSE(glide());
  EXPECT_EQ(v->xPos, 176);
}

// The area is 100 columns, or 1600 pixels, around. From x = 0 the position 1590 is 10 pixels to
// the left across the seam, so the target is kept unwrapped as -10. Measured the long way, 1590
// pixels would exceed the gliding limit and the vehicle would jump.
TEST_F(BGVehicleRendererTest, ALoopingAreaGlidesTheShortWayAcrossItsSeam) {
  ascii_area::AsciiArea plan{{std::string(100, ' '), std::string(100, ' ')}};
  auto a = plan.looping(100).build();
  rt::Ref<Vehicle> v = bus();
  place(v, a, 0, 16);
  show(v);
  back->setPos(1590, 16, 5);
  EXPECT_EQ(glideTargetX(), -10);
}

TEST_F(BGVehicleRendererTest, PositionsReportedDuringAGlideWaitAndOnlyTheLatestIsTakenUp) {
  auto a = cells({std::string(40, ' '), std::string(40, ' ')});
  rt::Ref<Vehicle> v = bus();
  place(v, a, 160, 16);
  show(v);
  back->setPos(192, 16, 4);
  back->setPos(208, 16, 4);
  back->setPos(224, 16, 4);
  back->setPos(240, 16, 4);
  EXPECT_EQ(glideTargetX(), 192);
  // The fourth step both ends the first glide and starts the next, so the new target can be read
  // at once. 208 and 224 were overwritten while waiting, and the 48 pixels from 192 to 240 are
  // near enough to glide.
  step(4);
  EXPECT_EQ(v->xPos, 192);
  EXPECT_EQ(glideTargetX(), 240);  // the last one, straight from where the glide ended
  step(4);
  EXPECT_EQ(v->xPos, 240);
  EXPECT_FALSE(glide());
}

TEST_F(BGVehicleRendererTest, TakenOffTheStageMidGlideTheVehicleEndsAtTheTarget) {
  auto a = cells({std::string(40, ' '), std::string(40, ' ')});
  rt::Ref<Vehicle> v = bus();
  place(v, a, 160, 16);
  show(v);
  back->setPos(224, 16, 8);
  step(2);
  // Makes sure the glide is still under way; had the vehicle already arrived, the check after the
  // removal would prove nothing.
  ASSERT_LT(v->xPos, 224);
  back->get_parent()->removeChild(back);
  EXPECT_EQ(v->xPos, 224);
  EXPECT_FALSE(glide());
  EXPECT_FALSE(v->bg);
}

TEST_F(BGVehicleRendererTest, ARemoteDriversPositionGoesThroughTheBackdropWithoutAController) {
  auto a = cells({std::string(40, ' '), std::string(40, ' ')});
  rt::Ref<Vehicle> v = bus();
  place(v, a, 160, 16);
  ASSERT_FALSE(v->renderer);  // the area is not shown here
  rt::Ref<mining::Player> other = remoteRider();
  // As the vehicle's player, the remote rider passes its reported position on to the vehicle when
  // displayPos is called for it.
  v->setPlayer(other);
  other->__x = 192;
  other->__y = 16;
  other->__flags = 3;  // riding, facing left
  // No backdrop either: the vehicle is put there at once.
  mining::network::Server::displayPos(other, 6);
  EXPECT_EQ(v->xPos, 192);
  show(v);
  other->__x = 224;
  mining::network::Server::displayPos(other, 6);
  EXPECT_EQ(glideTargetX(), 224);
  step(6);
  EXPECT_EQ(v->xPos, 224);
}

TEST_F(BGVehicleRendererTest, TheViewOfAnInteriorMakesTheBackdropOfItsVehicle) {
  rt::Ref<Vehicle> v = bus();
  // The slot is filled before the view exists, so the cannon must be drawn when the backdrop comes
  // up, not through a later slot change.
  put(v, "attack", "cannon");
  auto inside = cells({"    ", "####"});
  inside->vehicle = v;
  auto view = rt::make<mining::renderer::AreaRenderer>(inside);
  platform::Lib::current()->addChild(view);
  // The view made this backdrop, not show; it is borrowed here so that drawn can read it, and let
  // go at the end of the test.
  back = rt::as<BGVehicleRenderer>(v->bg);
  ASSERT_TRUE(back);
  EXPECT_EQ(drawn(), "equipment.cannon.idle");
  platform::Lib::current()->removeChild(view);
  EXPECT_FALSE(v->bg);
  back = nullptr;
}

TEST_F(BGVehicleRendererTest, ABackdropAndItsVehicleLeaveNothingBehind) {
  auto a = cells({std::string(40, ' '), std::string(40, ' ')});
  // The area is made outside the measured block, so it does not count as growth. Inside, every
  // hold on the vehicle and its backdrop has to be dropped before the block ends, including the
  // fixture's `back` and the area's own reference.
  testsupport::expectNoLiveGrowth([&] {
    rt::Ref<Vehicle> v = bus();
    put(v, "attack", "cannon");
    place(v, a, 160, 16);
    show(v);
    back->setPos(192, 16, 6);
    back->setPos(208, 16, 6);  // left waiting when the sprite goes
    // Two of six frames leave the first glide unfinished, so the removal meets both a running
    // glide and a waiting position.
    step(2);
    back->get_parent()->removeChild(back);
    back = nullptr;
    a->removeObject(v);
  });
}

}  // namespace
