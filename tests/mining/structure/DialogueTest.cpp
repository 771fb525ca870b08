// Dialogue points: the title rule (an announcement only on a change), the
// placing element, the record, upgrades, and reading with the dialogue box,
// the read flag, the achievement and "afterRead".

#include "mining/structure/Dialogue.hpp"

#include <string>
#include <vector>

#include "mining/MyAchievements.hpp"
#include "mining/State.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::structure::Dialogue;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::ui::DialogueBox;
using model_test::RecordWriter;

namespace {

class DialogueTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    ASSERT_TRUE(playertest::loadCoreTexts("structure_kinds.xml"));
    auto achievements = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
    ASSERT_TRUE(achievements);
    for (const char* id : {"first_sign", "blank_sign"})
      achievements->add(rt::Xml::parseElement(rt::String(std::string("<achievement id='") + id + "'/>")), "data/");
  }
  static rt::Ref<Dialogue> point(const std::string& attrs = "") {
    auto d = rt::as<Dialogue>(objects_test::structureInfo(
                                  "<structure id='sign' type='dialogue' width='16' height='32' " + attrs +
                                  "><afterRead><action>trace(\"afterRead \" + player.getFlag(\"sign.welcome.read\"))"
                                  "</action></afterRead></structure>")
                                  ->create(0, 0));
    EXPECT_TRUE(d);
    return d;
  }
  static std::vector<uint8_t> payload(const rt::Ref<Structure>& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    s->write(out);
    return model_test::bytesOf(out);
  }
  static rt::Ref<DialogueBox> box() {
    return DialogueBox::open && DialogueBox::open->length() > 0 ? DialogueBox::open->get(DialogueBox::open->length() - 1)
                                                                 : nullptr;
  }
  static int32_t boxes() { return DialogueBox::open ? DialogueBox::open->length() : 0; }
};

TEST_F(DialogueTest, TheTitleIsAnnouncedOnlyWhenItChanges) {
  auto d = point();
  std::vector<std::string> said;
  d->addEventListener(Dialogue::UPDATE_TITLE, rt::fn([&](rt::Ref<rt::Event>) { said.push_back(d->title.std()); }));
  struct Step {
    const char* value;  // null: the null title
    bool announced;
  };
  const Step steps[] = {{nullptr, false}, {"sign.welcome", true}, {"sign.welcome", false},
                        {"", true},       {"", false},             {nullptr, true}};
  size_t expected = 0;
  for (const Step& s : steps) {
    const rt::String v = s.value ? rt::String(s.value) : rt::String();
    EXPECT_EQ(d->set_title(v).isNull(), s.value == nullptr);
    if (s.announced) ++expected;
    EXPECT_EQ(said.size(), expected) << (s.value ? s.value : "null");
  }
  // Scripts and the network go through the same rule.
  rt::Reflect::setProperty(rt::Dynamic(d), rt::Atom("title"), rt::Dynamic(rt::String("x")));
  rt::Reflect::setProperty(rt::Dynamic(d), rt::Atom("title"), rt::Dynamic(rt::String("x")));
  EXPECT_EQ(said.size(), expected + 1);
}

TEST_F(DialogueTest, ThePlacingElementGivesTheTitleAsAScript) {
  auto vars = rt::make<rt::DynStringMap>();
  vars->set(rt::String("where"), rt::Dynamic(rt::String("welcome")));
  auto d = point();
  d->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p dialogue='\"sign.\" + where'/>")), vars);
  EXPECT_EQ(d->title.std(), "sign.welcome");
  // Without variables the text is taken as it stands.
  auto plain = point();
  plain->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p dialogue='Keep out'/>")), nullptr);
  EXPECT_EQ(plain->title.std(), "Keep out");
  // An element without "dialogue" leaves the title alone.
  plain->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p/>")), nullptr);
  EXPECT_EQ(plain->title.std(), "Keep out");
}

TEST_F(DialogueTest, TheRecordEndsWithTheTitle) {
  struct Case {
    const char* title;  // null: none
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {nullptr, {0xFF, 0xFF}},
      {"", {0x00, 0x00}},
      {"sign.cave", RecordWriter().name("sign.cave").bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title ? c.title : "null");
    auto d = point();
    d->set_title(c.title ? rt::String(c.title) : rt::String());
    EXPECT_EQ(payload(d), c.bytes);
    // Every save version carries the title: there is no version test.
    for (int32_t version : {11, 55, 81}) {
      auto back = point();
      back->set_title(rt::String("old"));
      RecordWriter w;
      w.bytes = c.bytes;
      back->read(w.input(), version);
      EXPECT_EQ(back->title.isNull(), c.title == nullptr);
      if (c.title) {
        EXPECT_EQ(back->title.std(), c.title);
      }
    }
  }
  // After the base payload: a point that keeps its custom name writes it first.
  auto named = point("includeName='true'");
  named->set_name(rt::String("Post"));
  named->set_title(rt::String("sign.cave"));
  EXPECT_EQ(payload(named), RecordWriter().name("Post").name("sign.cave").bytes);
  // A record that ends before the title keeps the title, with a warning.
  auto cut = point();
  cut->set_title(rt::String("kept"));
  cut->read(RecordWriter().u8(4).input(), 81);
  EXPECT_EQ(cut->title.std(), "kept");
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Warning: the dialogue record of sign ends before its title"));
}

TEST_F(DialogueTest, AnUpgradeTakesOverOnlyAnotherDialoguePointsTitle) {
  auto old = point();
  old->set_title(rt::String("sign.welcome"));
  auto next = point();
  next->upgradeFrom(old);
  EXPECT_EQ(next->title.std(), "sign.welcome");
  auto shed = objects_test::structureInfo(R"(<structure id="shed" width="16" height="16"/>)")->create(0, 0);
  auto fresh = point();
  fresh->upgradeFrom(shed);
  EXPECT_TRUE(fresh->title.isNull());
}

TEST_F(DialogueTest, ReadingShowsTheTextMarksItReadAndRunsAfterReadOnClose) {
  auto me = local();
  auto other = remote();
  auto d = point("achievement='first_sign'");
  d->set_title(rt::String("sign.welcome"));
  EXPECT_FALSE(d->isRead(me));
  d->onOperate(me);
  ASSERT_EQ(boxes(), 1);
  EXPECT_EQ(box()->markup.std(), "Welcome to the meadow. Mind the water by the jetty.");
  EXPECT_TRUE(me->state->getFlag(rt::String("sign.welcome.read")));
  EXPECT_TRUE(d->isRead(me));
  EXPECT_FALSE(d->isRead(other));
  EXPECT_TRUE(orvexfl::achievement::Achievements::instance->hasAchievement(rt::String("first_sign")));
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("afterRead"));
  frame(11);  // the box slides in (a framed box ignores closing meanwhile)
  box()->close();
  frame(12);  // it slides out, then its callback runs
  EXPECT_TRUE(areatest::AreaFixture::logged("afterRead true"));
  EXPECT_EQ(boxes(), 0);

  // A title the tables do not resolve is shown as it stands.
  d->set_title(rt::String("Gone fishing"));
  d->onOperate(other);
  ASSERT_EQ(boxes(), 1);
  EXPECT_EQ(box()->markup.std(), "Gone fishing");
  EXPECT_TRUE(other->state->getFlag(rt::String("Gone fishing.read")));
  frame(11);  // the box slides in (a framed box ignores closing meanwhile)
  box()->close();
  frame(12);  // it slides out, then its callback runs
}

TEST_F(DialogueTest, ANullTitleShowsNothingButStillGrantsTheAchievement) {
  auto me = local();
  auto d = point("achievement='blank_sign'");
  d->onOperate(me);
  EXPECT_EQ(boxes(), 0);
  EXPECT_TRUE(orvexfl::achievement::Achievements::instance->hasAchievement(rt::String("blank_sign")));
  EXPECT_FALSE(me->state->getFlag(rt::String("null.read")));
}

}  // namespace
