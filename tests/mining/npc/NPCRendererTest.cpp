// The NPC sprite in a running game, stepped by hand: the job it drives
// (start, frames, idle steps, release), the idle, walk and talk animations,
// when the job may act, paused frames under a window, the quest indicator's
// states, fades and pulse, taking an area over, what it attacks, and that
// leaving the stage leaves nothing alive and listens to nobody.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/DarkenKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace npcrendertest {

// A job that records what the sprite asks of it.
class RecordingJob : public rt::Object, public mining::npc::NPCIdle {
 public:
  RT_CLASS(RecordingJob)
  RecordingJob() = default;

  // Holds the calls in the order they came, so tests can compare the whole list. Frames are summed
  // up separately, because one entry per frame would drown the list and break those comparisons.
  std::vector<std::string> calls;
  // What handleIdle answers: true lets the sprite go on to its idle animation, false means the job
  // has started something itself and the current animation must stay.
  bool idleAnswer = true;
  double frames = 0;
  rt::Ref<rt::Array<rt::Ref<mining::enemy::Attack>>> attacks;

  void init(const rt::Ref<mining::npc::NPCRenderer>&) override { calls.push_back("init"); }
  void destroy() override { calls.push_back("destroy"); }
  bool handleIdle(const rt::Ref<mining::npc::NPCRenderer>&) override {
    calls.push_back("handleIdle");
    return idleAnswer;
  }
  void advanceFrame(const rt::Ref<mining::npc::NPCRenderer>&, double delta) override { frames += delta; }
  // An unset list is answered with a new empty array, so the sprite never receives null from this
  // job.
  rt::Ref<rt::Array<rt::Ref<mining::enemy::Attack>>> getAttacks() override {
    calls.push_back("getAttacks");
    return attacks ? attacks : rt::make<rt::Array<rt::Ref<mining::enemy::Attack>>>();
  }
  void onCancel() override {}
  void handleAway(const rt::Ref<mining::npc::NPC>&, double) override {}
  int count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }
};

}  // namespace npcrendertest

RT_REGISTER(npcrendertest::RecordingJob, "test.npc.RecordingJob", rt::Object)
void npcrendertest::RecordingJob::__reflect(rt::ClassBuilder<RecordingJob>&) {}

namespace {

using mining::npc::NPC;
using mining::npc::NPCInfo;
using mining::npc::NPCRenderer;
using npcrendertest::RecordingJob;

// The edge of a tile in pixels. NPC positions are in pixels, so 4 * T is the left edge of tile 4.
constexpr int32_t T = 16;

class NPCRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("mira_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='mira_t'/>")));
    tiles::Tile::setTile(rt::String("ghost_t"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='ghost_t'/>")));
    // Two frames of 4 time units each: 32 frames at 15 frames a second.
    for (const char* a : {"mira.idle", "mira.walk", "mira.talk", "ghost_t.walk"})
      tiles::TileAnimation::setAnimation(rt::String(a), rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    // Noon keeps the night rules out of tests that do not set an hour. The window count is static
    // and would otherwise carry over from an earlier test.
    player = local();
    app->game_time = 12;
    orvexfl::WindowCount::window_ct = 0;
  }
  // The sprites leave the stage while the player and the application still exist, because leaving
  // is what releases the job and takes the listeners off the player. The server instance and the
  // window count are static, so they are reset here for the next test.
  void TearDown() override {
    // Some tests take their sprite off the stage themselves, and then it has no parent any more.
    for (const auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    mining::network::Server::instance = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A definition "mira" over the tile "mira_t" at 15 frames a second.
  static rt::Ref<NPCInfo> def(const std::string& attrs = "", const std::string& inner = "") {
    // The attributes are pasted into the tag and the inner text becomes its children. The id
    // "mira" matters: it is what makes "mira.idle", "mira.walk" and "mira.talk" the animations
    // found for this NPC.
    return rt::make<NPCInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<npc id='mira' tile='mira_t' fps='15' " + attrs + ">" + inner + "</npc>")),
        rt::String(""))));
  }
  // An NPC of that definition in the area at pixel (x, y), with the job when given.
  rt::Ref<NPC> npc(const std::string& attrs = "", const std::string& inner = "",
                   const rt::Ref<RecordingJob>& job = nullptr, int32_t x = 4 * T, int32_t y = 4 * T,
                   const rt::Ref<mining::world::Area>& in = nullptr) {
    // The job has to be in place before a sprite is made for the NPC, since the sprite's
    // constructor already asks it for its attacks.
    auto n = rt::make<NPC>(rt::Ref<mining::world::ObjectInfo>(def(attrs, inner)), x, y);
    if (job) n->idle = job;
    (in ? in : field)->addObject(n);
    return n;
  }
  // Adding the sprite to the stage starts the job and the first animation at once. Whatever should
  // hold at that moment, such as a talking partner or a script variable, must be set on the NPC
  // before this call.
  rt::Ref<NPCRenderer> show(const rt::Ref<NPC>& n) {
    rt::Ref<NPCRenderer> r = rt::create<NPCRenderer>(n);
    n->renderer = r;
    platform::Lib::stage()->addChild(r);
    shown.push_back(r);
    return r;
  }
  // Steps this one sprite directly and nothing else on the stage. Tests that need the indicator's
  // fades or the behaviour under a window use frame() instead, which runs whole stage frames.
  static void step(const rt::Ref<NPCRenderer>& r, int frames) {
    for (int i = 0; i < frames; ++i) r->advanceFrame(1);
  }
  // Gives the running track of that keyframe class, or null. A sprite may have no tracks at all,
  // and a track without a target keyframe counts as finished.
  static rt::Ref<lerps::LerpTrack> track(const rt::Ref<lerps::LerpSpriteBase>& s, const rt::ClassInfo& kind) {
    if (!s->tracks) return nullptr;
    const rt::Ref<lerps::LerpTrack>* t = s->tracks->tracks->find(lerps::Tracks::keyOf(kind));
    return t && *t && (*t)->to ? *t : nullptr;
  }

  rt::Ref<mining::Player> player;
  std::vector<rt::Ref<NPCRenderer>> shown;
};

// The sprite is never put on the stage here, so the constructor alone is tested: it fetches the
// attacks but neither starts the job nor asks it for an idle step.
TEST_F(NPCRendererTest, ConstructionReadsTheDefinition) {
  auto job = rt::make<RecordingJob>();
  job->attacks = rt::make<rt::Array<rt::Ref<mining::enemy::Attack>>>();
  job->attacks->push(rt::make<mining::enemy::Attack>(2, rt::String("melee"), rt::String("hit"), 1.0, 0.0));
  auto n = npc("indicatorX='3' indicatorY='x2' color='FF8000'", "<target id='wolf'/><target id='bat'/>", job);
  auto r = rt::create<NPCRenderer>(n);
  EXPECT_EQ(job->calls, std::vector<std::string>{"getAttacks"});
  EXPECT_EQ(r->attacks->length(), 1);
  ASSERT_TRUE(r->attack_ids);
  EXPECT_TRUE(r->attack_ids->exists(rt::String("wolf")));
  EXPECT_TRUE(r->attack_ids->exists(rt::String("bat")));
  // Animation units per stage frame at 60 frames a second: 15 / 60 = 0.25. An fps that is no
  // number falls back to 10, as the last check shows.
  EXPECT_DOUBLE_EQ(r->deltaFrame, 15.0 / 60);
  EXPECT_TRUE(r->__was_owner);
  // The indicator: mirrored, a quarter tile right plus 3, one tile up ("x2" is no integer).
  ASSERT_TRUE(r->quest_indicator);
  EXPECT_EQ(r->quest_indicator->get_parent().get(), r.get());
  EXPECT_EQ(r->quest_indicator->get_scaleX(), -1);
  EXPECT_EQ(r->quest_indicator->get_x(), 4 + 3);
  EXPECT_EQ(r->quest_indicator->get_y(), -16);
  EXPECT_FALSE(r->quest_indicator->get_visible());
  EXPECT_TRUE(track(r->quest_indicator, lerps::DarkenKeyframe::__staticClass())) << "the pulse runs from the start";
  // The tint of the definition's colour.
  r->setAnimation(rt::String("mira.walk"));
  // The colour is split into bytes and each is divided by 255: FF gives 1, 80 is 128 and gives
  // about 0.502, 00 gives 0.
  rt::Ref<platform::geom::ColorTransform> ct = r->anim_sprite->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 1.0);
  EXPECT_NEAR(ct->greenMultiplier, 128.0 / 255, 1e-9);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0.0);
  // Without a job: no attacks, default frame rate without "fps".
  auto plain = rt::make<NPC>(rt::Ref<mining::world::ObjectInfo>(rt::make<NPCInfo>(rt::Ref<orvexfl::IXml>(
                                 rt::make<orvexfl::XmlPath>(areatest::xml("<npc id='mira' fps='fast'/>"), rt::String(""))))),
                             0, 0);
  auto r2 = rt::create<NPCRenderer>(plain);
  EXPECT_EQ(r2->attacks->length(), 0);
  EXPECT_DOUBLE_EQ(r2->deltaFrame, 10.0 / 60);
}

TEST_F(NPCRendererTest, TheStageStartsAndReleasesTheJob) {
  auto job = rt::make<RecordingJob>();
  auto n = npc("", "", job);
  auto r = show(n);
  // The order counts: the job is initialised before it is asked for its first idle step.
  EXPECT_EQ(job->calls, (std::vector<std::string>{"getAttacks", "init", "handleIdle"}));
  EXPECT_EQ(r->animation, rt::String("mira.idle"));
  EXPECT_FALSE(r->loop) << "the idle animation plays once";
  step(r, 3);
  EXPECT_DOUBLE_EQ(job->frames, 3);
  // The end of the idle animation asks the job again.
  job->calls.clear();
  // Three frames have already run, so this reaches a few frames past the end of the 32-frame
  // animation but not to the end of the next round. Exactly one question to the job is therefore
  // expected.
  step(r, static_cast<int>(r->getShownLength()) + 1);
  EXPECT_EQ(job->count("handleIdle"), 1);
  // A job that started something is left to it: no idle animation is started.
  job->idleAnswer = false;
  // The walk serves as a marker: had playIdle gone on after the job's refusal, "mira.idle" would
  // have replaced it.
  r->setAnimation(rt::String("mira.walk"));
  r->playIdle();
  EXPECT_EQ(r->animation, rt::String("mira.walk"));
  job->calls.clear();
  r->get_parent()->removeChild(r);
  EXPECT_EQ(job->calls, std::vector<std::string>{"destroy"});
}

// The partner is set before the sprite is shown, so the stage entry picks the talk animation
// instead of asking the job. A later playIdle does switch to the idle animation, but still leaves
// the job alone.
TEST_F(NPCRendererTest, ATalkingNpcLoopsItsTalkOnTheStage) {
  auto job = rt::make<RecordingJob>();
  auto n = npc("", "", job);
  n->talking->set(rt::Dynamic(player));
  auto r = show(n);
  EXPECT_EQ(r->animation, rt::String("mira.talk"));
  EXPECT_TRUE(r->loop);
  EXPECT_EQ(job->count("handleIdle"), 0);
  // While it talks, the idle steps do not ask the job.
  r->playIdle();
  EXPECT_EQ(r->animation, rt::String("mira.idle"));
  EXPECT_EQ(job->count("handleIdle"), 0);
}

// A paused flag or, in single-player, an open window stops the job outright. A visible quest
// indicator stops it too, except at night, while asleep or before a back wall. The night attribute
// keeps the daytime rule in force, so the indicator at 21 blocks again. The hour 4.5 still counts
// as night.
TEST_F(NPCRendererTest, WhenTheJobMayAct) {
  struct Case {
    const char* name;
    const char* attrs;
    double hour;
    bool flag, window, server, asleep, wall, indicator;
    bool idle;
  };
  const Case cases[] = {
      {"daytime in the open", "", 12, false, false, false, false, false, false, true},
      {"a paused flag", "pauseIdle='busy'", 12, true, false, false, false, false, false, false},
      {"the flag unset", "pauseIdle='busy'", 12, false, false, false, false, false, false, true},
      {"a window in single-player", "", 12, false, true, false, false, false, false, false},
      {"a window in a session", "", 12, false, true, true, false, false, false, true},
      {"night shows no quest wait", "", 21, false, false, false, false, false, true, true},
      {"night with the daytime rules", "night='true'", 21, false, false, false, false, false, true, false},
      {"early night", "", 4.5, false, false, false, false, false, true, true},
      {"asleep", "", 12, false, false, false, true, false, true, true},
      {"waiting for the player", "", 12, false, false, false, false, false, true, false},
      {"before a back wall", "", 12, false, false, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    auto n = npc(c.attrs);
    auto r = rt::create<NPCRenderer>(n);
    // The sprite stays off the stage, so nothing runs between setting up a row and asking isIdle,
    // and the values set below stay as they are.
    n->renderer = r;
    app->game_time = c.hour;
    player->state->setFlag(rt::String("busy"), c.flag);
    orvexfl::WindowCount::window_ct = c.window ? 1 : 0;
    if (c.server) mining::network::Server::instance = rt::make<mining::network::Server>();
    // Being asleep is expressed by full transparency; there is no separate flag for it in this
    // check.
    r->set_alpha(c.asleep ? 0 : 1);
    // Layer 3 at tile (4, 4) is right behind the NPC, which stands at pixel 64 and 64 / 16 = 4.
    // The cell is written in both cases, so a row does not depend on the one before it.
    field->setTile(4, 4, 3, c.wall ? field->addTileIndex(rt::String("stone")) : 0);
    // Set directly, without an operate script, so that each row controls the indicator on its own.
    r->quest_indicator->set_visible(c.indicator);
    EXPECT_EQ(r->isIdle(), c.idle) << c.name;
    mining::network::Server::instance = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    field->removeObject(n);
  }
  // The tile test can be left out, and the window count ignored.
  auto n = npc();
  auto r = rt::create<NPCRenderer>(n);
  field->setTile(4, 4, 3, field->addTileIndex(rt::String("stone")));
  r->quest_indicator->set_visible(true);
  // The first argument turns the back wall test on. With it the wall excuses the visible
  // indicator; without it the indicator blocks the job as it would in the open.
  EXPECT_TRUE(r->isIdle(true));
  EXPECT_FALSE(r->isIdle(false));
  r->quest_indicator->set_visible(false);
  orvexfl::WindowCount::window_ct = 1;
  // The second argument makes isIdle ignore open windows. It is off by default, which is why the
  // window row in the table is refused.
  EXPECT_FALSE(r->isIdle(true, false));
  EXPECT_TRUE(r->isIdle(true, true));
}

// playIdle falls back to the idle animation alone while a window is open, whereas playIdlePaused
// asks the job regardless. Both calls happen under the same window count, so the difference lies
// in the methods.
TEST_F(NPCRendererTest, AnOpenWindowStopsTheJobOnlyForPlayIdle) {
  auto job = rt::make<RecordingJob>();
  auto n = npc("", "", job);
  auto r = show(n);
  job->calls.clear();
  orvexfl::WindowCount::window_ct = 1;
  r->playIdle();
  EXPECT_EQ(job->count("handleIdle"), 0);
  EXPECT_EQ(r->animation, rt::String("mira.idle"));
  r->playIdlePaused();
  EXPECT_EQ(job->count("handleIdle"), 1);
  // An NPC out of any area takes no idle step at all.
  field->removeObject(n);
  // Again a marker: the animation and the count both have to stay unchanged once the NPC has no
  // area.
  r->setAnimation(rt::String("mira.walk"));
  r->playIdlePaused();
  EXPECT_EQ(job->count("handleIdle"), 1);
  EXPECT_EQ(r->animation, rt::String("mira.walk"));
}

// The sprite's art looks left, so equal signs of the two scales mean left and opposite signs mean
// right. The vertical scale is the reference, so the check does not depend on the size of the
// sprite.
TEST_F(NPCRendererTest, WalkingFacesTheWayAndTakesTheShortWayRound) {
  auto n = npc();
  auto r = show(n);
  int done = 0;
  auto onDone = rt::fn([&done]() { ++done; });
  r->moveTo(n->xPos, n->yTile, onDone);
  step(r, 50);
  EXPECT_EQ(done, 0) << "a walk to where it stands does nothing";
  EXPECT_EQ(r->animation, rt::String("mira.idle"));
  r->moveTo(n->xPos + 2 * T, n->yTile, onDone);
  EXPECT_EQ(r->animation, rt::String("mira.walk"));
  EXPECT_TRUE(r->loop);
  EXPECT_EQ(r->get_scaleX(), -r->get_scaleY()) << "walking right faces right";
  // Walking takes four frames per pixel: 2 tiles are 32 pixels, hence 128 frames, and one more
  // lets the end be noticed and the callback run.
  step(r, 2 * T * 4 + 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(n->xPos, 6 * T);
  // This walk is only started to see which way the sprite turns. It is never stepped, so its
  // callback stays silent and the count of 2 further down comes from the walk in the ring.
  r->moveTo(n->xPos - T, n->yTile, onDone);
  EXPECT_EQ(r->get_scaleX(), r->get_scaleY());

  // A looping area of 100 tiles: from x 10 to x 1590 is 20 pixels to the left.
  areatest::AreaFixture::defineArea(R"(<area id="ring"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"), 100);
  ring->init();
  auto m = npc("", "", nullptr, 10, 4 * T, ring);
  auto rr = show(m);
  // The ring is 100 * 16 = 1600 pixels wide. Going right would take 1580 pixels, going left 20: 10
  // - 20 = -10, which wraps to 1590. The 81 frames below are enough only for the short way.
  rr->moveTo(1590, 4 * T, onDone);
  EXPECT_EQ(rr->get_scaleX(), rr->get_scaleY()) << "faces left";
  step(rr, 20 * 4 + 1);
  EXPECT_EQ(m->xPos, 1590);
  EXPECT_EQ(done, 2);
}

// The NPC's current tile is tried before the definition, name by name. "ghost_t.walk" exists from
// the setup and "ghost_t.idle" does not, so the two lookups end differently. The last check shows
// that a lookup is made anew on each call and an earlier miss is not remembered.
TEST_F(NPCRendererTest, AnotherTileWalksWithItsOwnAnimation) {
  auto n = npc();
  auto r = show(n);
  n->tile = rt::String("ghost_t");
  EXPECT_EQ(r->getAnim(rt::String("walk")), rt::String("ghost_t.walk"));
  EXPECT_EQ(r->getAnim(rt::String("idle")), rt::String("mira.idle")) << "none of its own: the definition's";
  r->moveTo(n->xPos + T, n->yTile);
  EXPECT_EQ(r->animation, rt::String("ghost_t.walk"));
  // An animation of the worn tile registered later is played from then on.
  tiles::TileAnimation::setAnimation(rt::String("ghost_t.idle"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  EXPECT_EQ(r->getAnim(rt::String("idle")), rt::String("ghost_t.idle"));
}

TEST_F(NPCRendererTest, UnderAWindowOnlyTheTalkAndPositionAnimationsGoOn) {
  auto n = npc();
  auto r = show(n);
  // Stage frames of the running game: the hub steps nothing while a window is open.
  auto stageFrames = [](int k) { frame(k); };
  // A looping talk is what the sprite keeps moving by itself while the hub is halted, so any
  // progress counted below comes from its own stage listener.
  n->playLoop(rt::String("talk"));
  orvexfl::WindowCount::window_ct = 1;
  const double f0 = r->frame;
  stageFrames(3);
  EXPECT_DOUBLE_EQ(r->frame, f0 + 3) << "the mouth moves";
  EXPECT_TRUE(r->canEnterFrame());
  // It wraps round within the animation.
  stageFrames(static_cast<int>(r->getShownLength()));
  EXPECT_LT(r->frame, r->getShownLength());

  // A position animation moves on; a walk and the indicator's pulse stand still.
  r->setAnimation(rt::String("mira.idle"));
  r->loop = false;
  const double idleFrame = r->frame;
  // Ten pixels in ten frames is one pixel per frame, so five frames under the window must move the
  // sprite by exactly 5.
  r->lerp(rt::make<lerps::PositionKeyframe>(r->get_x() + 10, r->get_y()), 10);
  const double x0 = r->get_x();
  auto pulse = track(r->quest_indicator, lerps::DarkenKeyframe::__staticClass());
  ASSERT_TRUE(pulse);
  // The pulse's own position is noted rather than the colour, since it would betray even a single
  // step.
  const double pulseFrame = pulse->frame;
  stageFrames(5);
  EXPECT_NEAR(r->get_x(), x0 + 5, 1e-9);
  EXPECT_DOUBLE_EQ(r->frame, idleFrame);
  EXPECT_DOUBLE_EQ(pulse->frame, pulseFrame);
  EXPECT_FALSE(r->canEnterFrame());
  // Only five frames of the move are left. The surplus ones must not carry the sprite beyond its
  // target, and the finished track must be gone.
  stageFrames(10);
  EXPECT_FALSE(track(r, lerps::PositionKeyframe::__staticClass())) << "the step reached its end";
  EXPECT_NEAR(r->get_x(), x0 + 10, 1e-9);

  // In a session nothing pauses: the hub steps the talk, the stage listener
  // adds nothing.
  mining::network::Server::instance = rt::make<mining::network::Server>();
  n->playLoop(rt::String("talk"));
  const double f1 = r->frame;
  stageFrames(3);
  EXPECT_DOUBLE_EQ(r->frame, f1 + 3);
}

// The quest element counts only while its condition holds, so the variable "offer" switches the
// indicator on and off. Changing the variable alone does nothing: an event from the player or a
// call of update has to follow before the sprite looks again.
TEST_F(NPCRendererTest, TheQuestIndicatorFollowsTheOperateScript) {
  auto n = npc("", "<operate><quest id='q' if='offer'/><action>x = 1</action></operate>");
  n->vars->set(rt::String("offer"), rt::Dynamic(true));
  auto r = show(n);
  auto ind = r->quest_indicator;
  EXPECT_TRUE(ind->get_visible()) << "shown from the stage entry on";
  EXPECT_EQ(ind->get_alpha(), 0);
  // The fade-in takes ten frames at 0.1 each, so alpha is 0.5 halfway.
  frame(5);
  EXPECT_NEAR(ind->get_alpha(), 0.5, 1e-9);
  frame(5);
  EXPECT_EQ(ind->get_alpha(), 1);
  // The state changes: it fades out over 10 frames and hides.
  n->vars->set(rt::String("offer"), rt::Dynamic(false));
  player->state->dispatchEvent(rt::make<rt::Event>(rt::Atom(mining::State::STATE_CHANGED)));
  EXPECT_TRUE(ind->get_visible());
  frame(10);
  EXPECT_FALSE(ind->get_visible());
  // Shown again, then hidden during the fade-in: it snaps hidden at full
  // alpha and the pulse stops until the next darken.
  n->vars->set(rt::String("offer"), rt::Dynamic(true));
  player->inventory->dispatchEvent(rt::make<rt::Event>(rt::Atom(mining::item::Inventory::ITEM_ADDED)));
  // Three frames bring alpha to about 0.3, so the following hide falls in the middle of the
  // fade-in. That takes the other path: no fade-out, but an immediate hide.
  frame(3);
  EXPECT_TRUE(ind->get_visible());
  n->vars->set(rt::String("offer"), rt::Dynamic(false));
  r->update();
  EXPECT_FALSE(ind->get_visible());
  EXPECT_EQ(ind->get_alpha(), 1);
  // Dropping all tracks ends the unfinished fade, but takes the pulse along with it. That is why
  // darken has to be called to start the pulse again.
  EXPECT_FALSE(ind->tracks);
  r->darken();
  EXPECT_TRUE(track(ind, lerps::DarkenKeyframe::__staticClass()));
  // A "complete" element counts too; a script with neither shows nothing.
  auto c = npc("", "<operate><complete id='q'/></operate>");
  EXPECT_TRUE(show(c)->quest_indicator->get_visible());
  auto none = npc("", "<operate><action>x = 1</action></operate>");
  EXPECT_FALSE(show(none)->quest_indicator->get_visible());
}

// The brightness goes from 1 to 0.75 in 20 frames and back in the next 20. Ten frames into the
// second swing it is halfway down: 1 - 0.25 / 2 = 0.875.
TEST_F(NPCRendererTest, ThePulseSwingsEveryTwentyFrames) {
  auto r = show(npc());
  auto ind = r->quest_indicator;
  frame(20);
  EXPECT_NEAR(ind->getColorTransform()->redMultiplier, 0.75, 1e-9);
  frame(20);
  EXPECT_NEAR(ind->getColorTransform()->redMultiplier, 1.0, 1e-9);
  frame(10);
  EXPECT_NEAR(ind->getColorTransform()->redMultiplier, 0.875, 1e-9);
}

TEST_F(NPCRendererTest, TakingTheAreaOverRestartsTheIdleStepOnce) {
  auto job = rt::make<RecordingJob>();
  auto r = show(npc("", "", job));
  job->calls.clear();
  r->loop = true;  // nothing ends on its own meanwhile
  // Pretends that someone else ran the area until now. The next frame notices the change, asks the
  // job once and sets the flag, so the two frames after it ask nothing more.
  r->__was_owner = false;
  step(r, 3);
  EXPECT_EQ(job->count("handleIdle"), 1);
  EXPECT_TRUE(r->__was_owner);
}

// The offer starts out false, so the indicator is hidden and any refresh that slips through later
// would make it visible.
TEST_F(NPCRendererTest, LeavingTheStageListensToNobodyAndMakesNoStorage) {
  auto n = npc("", "<operate><quest id='q' if='offer'/></operate>");
  n->vars->set(rt::String("offer"), rt::Dynamic(false));
  auto r = show(n);
  EXPECT_FALSE(r->quest_indicator->get_visible());
  // Another local player by the time the sprite leaves: the first one's
  // listeners go all the same, and the new one gets no coin storage.
  auto first = player;
  auto other = local();
  // The storage is removed so that its mere existence afterwards tells whether leaving the stage
  // has created one.
  if (other->storage) other->storage->remove(rt::String("coins"));
  ASSERT_FALSE(other->hasStorage(rt::String("coins")));
  r->get_parent()->removeChild(r);
  EXPECT_FALSE(other->hasStorage(rt::String("coins")));
  app->player = first;
  // With the offer now true, a single listener left on the first player would show the indicator.
  // The events below cover the inventory, the state and the coin storage in turn.
  n->vars->set(rt::String("offer"), rt::Dynamic(true));
  first->inventory->dispatchEvent(rt::make<rt::Event>(rt::Atom(mining::item::Inventory::ITEM_ADDED)));
  for (const rt::String& e : {mining::State::ADD_QUEST, mining::State::COMPLETE_QUEST, mining::State::STATE_CHANGED})
    first->state->dispatchEvent(rt::make<rt::Event>(rt::Atom(e)));
  first->getStorage(rt::String("coins"))->dispatchEvent(rt::make<rt::Event>(rt::Atom("updated")));
  EXPECT_FALSE(r->quest_indicator->get_visible()) << "no refresh after the sprite left";
  // While shown, each of those events refreshes it.
  platform::Lib::stage()->addChild(r);
  n->vars->set(rt::String("offer"), rt::Dynamic(false));
  first->state->dispatchEvent(rt::make<rt::Event>(rt::Atom(mining::State::ADD_QUEST)));
  frame(10);
  EXPECT_FALSE(r->quest_indicator->get_visible());
  n->vars->set(rt::String("offer"), rt::Dynamic(true));
  first->getStorage(rt::String("coins"))->dispatchEvent(rt::make<rt::Event>(rt::Atom("updated")));
  EXPECT_TRUE(r->quest_indicator->get_visible());
}

// shouldAttack only judges whether something is an enemy to fight, so it accepts the wolf behind
// the NPC. getAttackTarget also demands the right side and the reach, and so rejects the same
// wolf. The one ahead is added only afterwards, so the first search has nothing else to find.
TEST_F(NPCRendererTest, ItAttacksHostileEnemiesAheadWithinReach) {
  auto wolfDef = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      areatest::xml("<enemy id='wolf' health='20' width='16' height='16' hostile='true'/>"), rt::String(""))));
  auto job = rt::make<RecordingJob>();
  job->attacks = rt::make<rt::Array<rt::Ref<mining::enemy::Attack>>>();
  auto melee = rt::make<mining::enemy::Attack>(2, rt::String("melee"), rt::String("hit"), 1.0, 0.0);
  melee->range = 17;
  job->attacks->push(melee);
  auto n = npc("", "", job, 10 * T, 4 * T);
  auto r = show(n);
  // Facing left (positive horizontal scale): the strip runs 33 pixels left of its centre.
  r->set_scaleX(r->get_scaleY());
  auto behind = rt::make<mining::enemy::Enemy>(wolfDef, 12 * T, 4 * T);
  field->addObject(behind);
  EXPECT_TRUE(r->shouldAttack(behind));
  EXPECT_FALSE(r->getAttackTarget(melee)) << "an enemy on the other side is never chosen";
  auto ahead = rt::make<mining::enemy::Enemy>(wolfDef, 9 * T, 4 * T);
  field->addObject(ahead);
  EXPECT_EQ(r->getAttackTarget(melee).get(), ahead.get());
  EXPECT_FALSE(r->shouldAttack(n)) << "no NPC is a target";
  // An attack event is the NPC's; the end of a repeated attack too.
  int ends = 0;
  n->addEventListener(rt::Atom("end_attack"), rt::fn([&ends]() { ++ends; }));
  // Without an attack to repeat the method returns false, but the end is still announced, and on
  // the NPC rather than on the sprite.
  EXPECT_FALSE(r->repeatAttack(nullptr));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(r->getAttacker().get(), n.get());
  auto rect = r->getRectangle();
  EXPECT_EQ(rect->x, n->getBounds()->x);
  // The result is altered on purpose: a shared rectangle would hand the -1 to the next caller.
  rect->x = -1;
  EXPECT_NE(r->getRectangle()->x, -1) << "a fresh copy each time";
}

// An unknown element name gives null and a report in the log. An NPC with no element attribute
// gives null as well.
TEST_F(NPCRendererTest, ElementAndMisses) {
  auto r = show(npc("element='nowhere'"));
  areatest::logLines().clear();
  EXPECT_FALSE(r->getElement());
  EXPECT_TRUE(areatest::AreaFixture::logged("No Element found: nowhere"));
  EXPECT_FALSE(show(npc())->getElement());
  r->onMiss(nullptr);  // a popup and the miss sound, at the sprite; nothing throws
}

// The job is created outside the repeated part and survives it, so it must not keep any of the
// sprites that used it.
TEST_F(NPCRendererTest, LeavingTheStageLeavesNoSpriteAlive) {
  auto job = rt::make<RecordingJob>();
  auto once = [&] {
    auto n = npc("", "<operate><quest id='q'/></operate>", job);
    auto r = show(n);
    // Forty frames go past the end of the 32-frame idle animation. The walk after it is broken off
    // after 5 of its 64 frames, so the sprite leaves with an unfinished movement and its callback
    // machinery still set up.
    step(r, 40);
    r->moveTo(n->xPos + T, n->yTile);
    step(r, 5);
    r->get_parent()->removeChild(r);
    shown.clear();
    field->removeObject(n);
    // The NPC and its sprite refer to each other. This link is cut by hand because the sprite was
    // attached by hand in show().
    n->renderer = nullptr;
    job->calls.clear();
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

TEST_F(NPCRendererTest, ADestroyedShownAreaLeavesNoNpcJobOrSpriteAlive) {
  areatest::AreaFixture::defineArea(R"(<area id="town"/>)");
  // Weak references, so that the list can watch the objects without keeping them alive itself.
  std::vector<rt::WeakRef<rt::Object>> gone;
  auto once = [&] {
    auto town = rt::make<mining::world::Area>(rt::String("town"));
    town->init();
    // Working NPCs (the plain job base), one talking, one with a quest to offer.
    std::vector<rt::Ref<NPC>> people;
    for (int i = 0; i < 4; ++i) {
      const std::string inner = i == 3 ? "<operate><quest id='q'/></operate>" : "";
      auto n = rt::make<NPC>(rt::Ref<mining::world::ObjectInfo>(def("idle='defaultNPCIdle'", inner)), (2 + 3 * i) * T,
                             4 * T);
      town->addObject(n);
      people.push_back(n);
    }
    // One NPC talks and another has a quest to offer, so the teardown also meets a held player
    // reference and the listeners behind a visible indicator.
    people[1]->talking->set(rt::Dynamic(player));
    auto view = rt::make<mining::renderer::AreaRenderer>(town);
    town->renderer = view;
    platform::Lib::stage()->addChild(view);
    frame(30);
    // No sprite was made by the test here; entering the stage has to supply them. The NPC, its
    // sprite and its job are noted separately, so a survivor can be told by its index: three
    // entries per NPC, in that order.
    for (const auto& n : people) {
      ASSERT_TRUE(n->job());
      ASSERT_TRUE(n->renderer) << "the shown area gives each NPC its sprite";
      ASSERT_TRUE(n->renderer->stageRaw());
      gone.emplace_back(rt::Ref<rt::Object>(n));
      gone.emplace_back(rt::Ref<rt::Object>(n->renderer));
      gone.emplace_back(rt::as<rt::Object>(n->idle));
    }
    EXPECT_TRUE(rt::as<NPCRenderer>(people[3]->renderer)->quest_indicator->get_visible());
    // The test's own strong references have to go first, or the NPCs would outlive the area
    // whatever its teardown does.
    people.clear();
    view->get_parent()->removeChild(view);
    town->unload();
    town->destroy();
  };
  testsupport::expectNoLiveGrowth(once, 3, 3, [] { orvexfl::DeveloperConsole::clear(); });
  // Reference counting alone cannot free objects that hold each other, so the cycle collector runs
  // before the weak references are tried.
  rt::collectCycles();
  rt::collectCycles();
  for (size_t i = 0; i < gone.size(); ++i) EXPECT_FALSE(gone[i].lock()) << "object " << i << " is still alive";
}

}  // namespace
