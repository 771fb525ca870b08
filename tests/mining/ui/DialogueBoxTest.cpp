// The speech window on a running game's stage: the speaker is told when the
// speech begins and ends, the first confirm shows the rest and the next one
// closes, cancel closes at once, the close callback runs once after the box
// has left, the frame is asked of the window skin, and the box keeps typing
// while the world is paused. Also the script's dialogue and message boxes.
#include "mining/ui/DialogueBox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"

namespace markuptest {

// A speaker by name: records its calls.
class Talker : public rt::Object {
 public:
  RT_CLASS(Talker)
  Talker() = default;
  std::vector<std::string> said;
  void beginSpeak() { said.push_back("begin"); }
  void endSpeak(bool removed) { said.push_back(removed ? "end removed" : "end shown"); }
};

// Something a script may name as a speaker that cannot speak.
class Mute : public rt::Object {
 public:
  RT_CLASS(Mute)
  Mute() = default;
  void beginSpeak() {}
};

// A window skin recording the frame sizes asked of it.
class FakeFrames : public rt::Object {
 public:
  RT_CLASS(FakeFrames)
  FakeFrames() = default;
  std::vector<std::pair<double, double>> asked;
  rt::Ref<rt::Object> create(double w, double h) {
    asked.emplace_back(w, h);
    return rt::make<orvexfl::SolidDrawable>(0x224466, w, h < 16 ? 16 : h);
  }
};

}  // namespace markuptest

RT_REGISTER(markuptest::Talker, "tests.markup.Talker", rt::Object)
void markuptest::Talker::__reflect(rt::ClassBuilder<Talker>& b) {
  b.ctor<>().method("beginSpeak", &Talker::beginSpeak).method("endSpeak", &Talker::endSpeak);
}
RT_REGISTER(markuptest::Mute, "tests.markup.Mute", rt::Object)
void markuptest::Mute::__reflect(rt::ClassBuilder<Mute>& b) { b.ctor<>().method("beginSpeak", &Mute::beginSpeak); }
RT_REGISTER(markuptest::FakeFrames, "tests.markup.FakeFrames", rt::Object)
void markuptest::FakeFrames::__reflect(rt::ClassBuilder<FakeFrames>& b) {
  b.ctor<>().method("create", &FakeFrames::create);
}

namespace {

using mining::ui::DialogueBox;
using markuptest::Talker;

class DialogueBoxTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    frames = rt::make<markuptest::FakeFrames>();
    mining::Main::window_factory = frames;
    orvexfl::RevealText::TEXT_SPEED = 4;
    DialogueBox::open = nullptr;
  }
  void TearDown() override {
    DialogueBox::open = nullptr;
    mining::Main::window_factory = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<rt::Function> counter() {
    return rt::fn([this]() { ++closed; });
  }
  // Frames until the box has left its parent (at most n).
  void untilGone(const rt::Ref<DialogueBox>& box, int n = 30) {
    for (int i = 0; i < n && box->get_parent(); ++i) frame();
  }
  rt::Ref<markuptest::FakeFrames> frames;
  int closed = 0;
};

TEST_F(DialogueBoxTest, TheSpeechTypesOutThenTheSecondConfirmClosesOnce) {
  auto talker = rt::make<Talker>();
  auto box = DialogueBox::show(rt::String("A long enough line to take a few frames"), rt::Dynamic(talker), counter());
  ASSERT_TRUE(box->get_stage());
  EXPECT_EQ(talker->said, std::vector<std::string>{"begin"});
  EXPECT_TRUE(box->isModal);
  EXPECT_TRUE(mining::Main::isPaused());
  // The world is paused by the box; the text types on regardless.
  for (int i = 0; i < 200 && talker->said.size() < 2; ++i) frame();
  EXPECT_EQ(talker->said, (std::vector<std::string>{"begin", "end shown"}));
  // Revealed: the next confirm closes; the callback waits for the box to leave.
  box->onEmptySelect();
  EXPECT_EQ(closed, 0);
  untilGone(box);
  EXPECT_FALSE(box->get_parent());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(talker->said, (std::vector<std::string>{"begin", "end shown", "end removed"}));
  EXPECT_EQ(DialogueBox::open->length(), 0);
  // Nothing runs twice.
  box->onEmptySelect();
  box->onCancel();
  frame(12);
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogueBoxTest, AFirstConfirmShowsTheRestAndCancelClosesAtOnce) {
  auto talker = rt::make<Talker>();
  auto box = DialogueBox::show(rt::String("Another line that is long enough to type out"), rt::Dynamic(talker), counter());
  frame();
  box->onEmptySelect();  // hurried: all shown, still open
  EXPECT_EQ(talker->said, (std::vector<std::string>{"begin", "end shown"}));
  untilGone(box, 12);
  EXPECT_TRUE(box->get_parent());
  // Cancel while typing (once the box has slid in): closed, told only that
  // the box went.
  orvexfl::RevealText::TEXT_SPEED = 1;
  auto other = rt::make<Talker>();
  auto typing = DialogueBox::show(rt::String("Yet another line that types for a while"), rt::Dynamic(other), counter());
  frame(11);
  typing->onCancel();
  untilGone(typing);
  EXPECT_EQ(other->said, (std::vector<std::string>{"begin", "end removed"}));
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogueBoxTest, AtTheLowestSpeedTheTextIsWholeInTheFirstFrame) {
  orvexfl::RevealText::TEXT_SPEED = 0.1;
  auto talker = rt::make<Talker>();
  auto box = DialogueBox::show(rt::String("All at once"), rt::Dynamic(talker), counter());
  frame();
  EXPECT_EQ(talker->said, (std::vector<std::string>{"begin", "end shown"}));
  EXPECT_EQ(box->text->advanceReveal(10000), 10000);
  // Adding the text to the stage again keeps one frame listener.
  EXPECT_TRUE(box->text->__listening());
  box->removeChild(box->text);
  EXPECT_FALSE(box->text->__listening());
  box->addChild(box->text);
  box->addChild(box->text);
  EXPECT_TRUE(box->text->__listening());
}

TEST_F(DialogueBoxTest, SpeakersPlaceTheBoxAndTheFrameFollowsTheText) {
  // No speaker, a non-player or one that cannot speak: the box is at the top.
  double top = 0;
  for (const rt::Dynamic& who : {rt::Dynamic(), rt::Dynamic(rt::make<Talker>()), rt::Dynamic(rt::make<markuptest::Mute>())}) {
    auto box = rt::make<DialogueBox>(rt::Ref<rt::Object>(mining::Main::getContainer()), rt::String(""), nullptr, who);
    frame(12);
    EXPECT_LT(box->get_y(), 72);
    top = box->get_y();
  }
  EXPECT_TRUE(DialogueBox::speakerOf(rt::Dynamic(rt::make<markuptest::Mute>())).isNull());
  // An empty text asks for a 200 x 9 frame: the text's top margin, the
  // frame's border and a pixel of its face below.
  ASSERT_FALSE(frames->asked.empty());
  EXPECT_EQ(frames->asked.back(), (std::pair<double, double>(200, 9)));
  // A placement given puts a speakerless box there: a message in the middle.
  auto middle = rt::make<DialogueBox>(rt::Ref<rt::Object>(mining::Main::getContainer()), rt::String("x"), nullptr,
                                      rt::Dynamic(), true, nullptr, 0.5);
  mining::Main::getContainer()->addDisplay(middle, 2);
  frame(12);
  const double mid = middle->get_y();
  EXPECT_GT(mid, top + 20);
  EXPECT_LT(mid, 72);
  // A player's box stands at the bottom.
  auto p = local();
  auto mine = DialogueBox::show(rt::String("Mine"), rt::Dynamic(p));
  frame(12);
  EXPECT_GT(mine->get_y(), 72);
  EXPECT_GT(mine->get_y(), mid);
  EXPECT_EQ(mine->speaker.as<mining::Player>(), p);
  // Dark false: no backdrop, still modal.
  auto light = rt::make<DialogueBox>(rt::Ref<rt::Object>(mining::Main::getContainer()), rt::String("x"), nullptr,
                                     rt::Dynamic(), false);
  EXPECT_FALSE(light->darken);
  EXPECT_TRUE(light->isModal);
}

TEST_F(DialogueBoxTest, WithoutAWindowSkinTheBoxHasNoFrameAndStillWorks) {
  mining::Main::window_factory = nullptr;
  auto box = DialogueBox::show(rt::String("No frame"), rt::Dynamic(), counter());
  EXPECT_FALSE(box->bg);
  box->onEmptySelect();
  box->onEmptySelect();
  untilGone(box);
  EXPECT_EQ(closed, 1);
}

}  // namespace

namespace {

TEST_F(DialogueBoxTest, ClosedBoxesLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    auto talker = rt::make<Talker>();
    auto box = DialogueBox::show(rt::String("A [b]short[/b] line [item=gem] [icon=gem]"), rt::Dynamic(talker), counter());
    frame(12);
    box->onEmptySelect();
    box->onEmptySelect();
    untilGone(box);
    frame(2);
  };
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='gem'/>")));
  for (int i = 0; i < 3; ++i) once();  // caches and interned names made on first uses
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  for (int i = 0; i < 6; ++i) once();
  rt::collectCycles();
  EXPECT_LE(rt::Object::liveCount(), live);
  EXPECT_EQ(closed, 9);
}

}  // namespace
