// The stage-bound sprite: init on each joining of the stage, destroy on each
// leaving, through ancestors too, with the repeat-safe pairing that the
// keyframe sprites use, and the throwing base hooks.
#include <gtest/gtest.h>

#include "FrameTestSupport.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using platform::display::Sprite;
using rt::Ref;

namespace {

// Logs its hooks; like the keyframe sprites, its init first runs its own
// destroy(null) and then registers with the hub, so it never registers twice.
class Hooked : public InitSprite, public EnterFrameHandler {
 public:
  Hooked(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void init(const Ref<rt::Event>& e) override {
    destroy(nullptr);
    log->push_back(name + (e ? ".init" : ".init(null)"));
    OrvexFL::addEnterFrame(static_cast<EnterFrameHandler*>(this));
    if (onInit) onInit();
  }
  void destroy(const Ref<rt::Event>& e) override {
    if (e) log->push_back(name + ".destroy");
    OrvexFL::removeEnterFrame(static_cast<EnterFrameHandler*>(this));
  }
  void enter_frame(double) override {}
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onInit;
};

using InitSpriteTest = FrameTest;

int registrations(InitSprite* s) {
  int n = 0;
  if (OrvexFL::listeners)
    for (const FrameListener& l : OrvexFL::listeners->items()) n += l.object.get() == s ? 1 : 0;
  return n;
}

TEST_F(InitSpriteTest, HooksRunOnEachJoiningAndLeavingAndPairUp) {
  std::vector<std::string> log;
  auto root = platform::Lib::current();
  auto s = rt::make<Hooked>("s", &log);
  root->addChild(s);
  root->removeChild(s);
  root->addChild(s);
  EXPECT_EQ(log, (std::vector<std::string>{"s.init", "s.destroy", "s.init"}));
  EXPECT_EQ(registrations(s.get()), 1);

  // Moving between two parents on the stage is no change; a direct second
  // init (repeat) still leaves one registration.
  auto other = rt::make<Sprite>();
  root->addChild(other);
  other->addChild(s);
  s->init(nullptr);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(registrations(s.get()), 1);

  // The parent leaves the stage: the child is told although it stays in it.
  root->removeChild(other);
  EXPECT_EQ(log.back(), "s.destroy");
  EXPECT_EQ(s->get_parent().get(), other.get());
  EXPECT_EQ(registrations(s.get()), 0);
}

TEST_F(InitSpriteTest, NoInitOffTheStageOrBeforeTheHooksExist) {
  std::vector<std::string> log;
  auto parent = rt::make<Sprite>();
  auto s = rt::make<Hooked>("s", &log);
  parent->addChild(s);
  EXPECT_TRUE(log.empty());
  platform::Lib::current()->addChild(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"s.init"}));
}

TEST_F(InitSpriteTest, ASpriteAddedDuringDeliveryHearsInitOnce) {
  std::vector<std::string> log;
  auto root = platform::Lib::current();
  auto a = rt::make<Hooked>("a", &log);
  auto b = rt::make<Hooked>("b", &log);
  auto late = rt::make<Hooked>("late", &log);
  auto holder = rt::make<Sprite>();
  holder->addChild(a);
  holder->addChild(b);
  a->onInit = [&] {
    if (!late->get_parent()) b->addChild(late);  // b is on the stage already, not told yet
  };
  root->addChild(holder);
  EXPECT_EQ(log, (std::vector<std::string>{"a.init", "late.init", "b.init"}));
  EXPECT_EQ(registrations(late.get()), 1);
}

TEST_F(InitSpriteTest, TheBaseHooksThrow) {
  auto s = rt::make<InitSprite>();
  for (const char* hook : {"init", "destroy"}) {
    try {
      rt::Reflect::callField(rt::Dynamic(s.get()), hook, {rt::Dynamic()});
      ADD_FAILURE() << hook << " did not throw";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString(), "This should never be called.");
    }
  }
  // Joining the stage runs the base init, whose error reaches the caller.
  EXPECT_THROW(platform::Lib::current()->addChild(s), rt::Throw);
  EXPECT_NE(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.InitSprite"), nullptr);
}

}  // namespace
