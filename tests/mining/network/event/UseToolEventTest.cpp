// A remote player's tool use replayed on its sprite: the use starts and the
// tool's looping sound plays from the sprite.

#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/UseToolEvent.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::renderer::RecordedSound;
using mining::renderer::SoundSink;
using orvexfl::adv::sound::Sound;

class UseToolEventTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    SoundSink::recorded = rt::make<rt::DynArray>();
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    for (const char* id : {"grind", "whirr"}) Sound::sound->set(rt::String(id), rt::String(id));
  }
  void TearDown() override {
    SoundSink::recorded = nullptr;
    Sound::reset();
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::item::ItemInfo> item(const char* xml) {
    auto e = rt::Xml::parseElement(rt::String(xml));
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(e, rt::String("")));
    return mining::item::ItemInfo::_get(e->get(rt::String("id")));
  }
};

TEST_F(UseToolEventTest, TheUseStartsWithTheToolsLoopAtTheSprite) {
  struct Case {
    const char* xml;
    const char* slot;
    const char* loop;  // null: no sound
  };
  const Case cases[] = {
      {R"(<item id="drill" slot="pickaxe" mineLoop="grind" loop="whirr"/>)", "pickaxe", "grind"},
      {R"(<item id="saw" slot="weapon" mineLoop="grind" loop="whirr"/>)", "weapon", "whirr"},
      {R"(<item id="pick" slot="pickaxe" loop="whirr"/>)", "pickaxe", "whirr"},
      {R"(<item id="club" slot="weapon"/>)", "weapon", nullptr},
  };
  for (const Case& c : cases) {
    SoundSink::recorded = rt::make<rt::DynArray>();
    rt::Ref<mining::Player> p = remote();
    field->addObject(p);
    auto r = rt::make<mining::renderer::RemotePlayerRenderer>(p);
    p->renderer = r;
    platform::Lib::current()->addChild(r);
    rt::Ref<mining::item::ItemInfo> def = item(c.xml);
    rt::make<mining::network::event::UseToolEvent>(p, def, nullptr, nullptr, rt::String(c.slot))->fire();
    EXPECT_TRUE(r->advEq) << c.xml;
    if (c.loop) {
      ASSERT_EQ(SoundSink::recorded->length(), 1) << c.xml;
      auto s = SoundSink::recorded->get(0).as<RecordedSound>();
      EXPECT_EQ(s->id.std(), c.loop) << c.xml;
      EXPECT_TRUE(s->loop) << c.xml;
      EXPECT_EQ(s->get_location().get(), r.get()) << c.xml;
    } else {
      EXPECT_EQ(SoundSink::recorded->length(), 0) << c.xml;
    }
    platform::Lib::current()->removeChild(r);
  }
}

}  // namespace
