// The detail panes: layout of an info entry (title, information lines,
// additional lines, the background first), the same entry twice is a no-op,
// refresh redraws, text mode holds the shared empty entry, null hides.
#include <gtest/gtest.h>

#include <vector>

#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/item/InfoItem.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/StringDetails.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"

namespace {

using mining::ui::Details;

// An entry whose information lines take `lines` pixels; counts its drawings.
class Entry : public rt::Object, public mining::item::InfoItem {
 public:
  explicit Entry(int lines) : lines(lines) {}
  rt::Dynamic getName() override { return rt::Dynamic(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Gem")))); }
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
  rt::Dynamic getElement() override { return rt::Dynamic(); }
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>&, double w, double x, double y) override {
    calls.push_back({w, x, y});
    return y + lines;
  }
  int lines;
  std::vector<std::vector<double>> calls;
};

// A frame skin that records the sizes asked for.
class Frames : public rt::Object, public orvexfl::DrawableFactory {
 public:
  class Frame : public rt::Object, public orvexfl::Drawable {
   public:
    Frame(double w, double h) : w(w), h(h) {}
    double getWidth() override { return w; }
    double getHeight() override { return h; }
    rt::Ref<platform::display::DisplayObject> create(double, double) override {
      made = rt::make<platform::display::Sprite>();
      return made;
    }
    double w, h;
    rt::Ref<platform::display::DisplayObject> made;
  };
  rt::Ref<rt::Object> create(double w, double h) override {
    last = rt::make<Frame>(w, h);
    return last;
  }
  rt::Ref<Frame> last;
};

class DetailsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    frames = rt::make<Frames>();
    mining::Main::window_factory = frames;
  }
  rt::Ref<Frames> frames;
};

TEST_F(DetailsTest, AnEntryIsLaidOutOnItsBackground) {
  auto pane = rt::make<Details>(100);
  EXPECT_FALSE(pane->get_visible());
  EXPECT_EQ(pane->getHeight(), 0);
  auto entry = rt::make<Entry>(30);
  int extraCalls = 0;
  pane->setInfo(rt::Dynamic(entry), rt::nativeFunction([&extraCalls](rt::Args a) {
                  ++extraCalls;
                  EXPECT_EQ(rt::arg(a, 1).toFloat(), 92);
                  return rt::Dynamic(rt::arg(a, 3).toFloat() + 6.7);  // taken as an integer
                }));
  EXPECT_TRUE(pane->get_visible());
  ASSERT_EQ(entry->calls.size(), 1u);
  EXPECT_EQ(entry->calls[0], (std::vector<double>{92, 4, 16}));  // title at 4, lines from 16
  EXPECT_EQ(pane->getHeight(), 16 + 30 + 6 + 4);
  ASSERT_TRUE(frames->last);
  EXPECT_EQ(frames->last->w, 100);
  EXPECT_EQ(frames->last->h, pane->getHeight());
  EXPECT_EQ(pane->getChildAt(0).get(), frames->last->made.get());

  // The same entry: nothing runs again, even with another function.
  const int children = pane->get_numChildren();
  pane->setInfo(rt::Dynamic(entry), rt::nativeFunction([&extraCalls](rt::Args) {
                  extraCalls += 100;
                  return rt::Dynamic(0);
                }));
  EXPECT_EQ(entry->calls.size(), 1u);
  EXPECT_EQ(extraCalls, 1);
  EXPECT_EQ(pane->get_numChildren(), children);

  pane->refresh();  // redrawn, without the additional function
  EXPECT_EQ(entry->calls.size(), 2u);
  EXPECT_EQ(extraCalls, 1);
  EXPECT_EQ(pane->getHeight(), 16 + 30 + 4);

  pane->setInfo(rt::Dynamic(), nullptr);
  EXPECT_FALSE(pane->get_visible());
  EXPECT_GT(pane->get_numChildren(), 0);  // kept until the next show
  pane->refresh();  // a hidden pane stays hidden
  EXPECT_FALSE(pane->get_visible());
  EXPECT_EQ(entry->calls.size(), 2u);
}

TEST_F(DetailsTest, TextModeHoldsTheSharedEmptyEntry) {
  auto pane = rt::make<Details>(80);
  pane->setString(rt::String("Hello"));
  EXPECT_TRUE(pane->get_visible());
  ASSERT_TRUE(Details::TEXT_ITEM);
  EXPECT_EQ(pane->getInfo().object(), Details::TEXT_ITEM.get());
  EXPECT_TRUE(Details::TEXT_ITEM->getName().isNull());
  EXPECT_TRUE(Details::TEXT_ITEM->createIcon().isNull());
  EXPECT_TRUE(Details::TEXT_ITEM->getElement().isNull());
  EXPECT_EQ(frames->last->w, 80);
  EXPECT_EQ(pane->getChildAt(0).get(), frames->last->made.get());
  const int children = pane->get_numChildren();
  pane->setInfo(rt::Dynamic(Details::TEXT_ITEM), nullptr);  // the same entry: untouched
  EXPECT_EQ(pane->get_numChildren(), children);
  EXPECT_TRUE(pane->get_visible());

  pane->setString(rt::String(""));  // an empty text still shows a pane
  EXPECT_TRUE(pane->get_visible());
  EXPECT_GE(pane->getHeight(), 8);
  pane->setString(rt::String());  // null hides
  EXPECT_FALSE(pane->get_visible());

  auto entry = rt::make<Entry>(0);
  pane->setText(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("x"))));
  pane->setInfo(rt::Dynamic(entry), nullptr);  // any other entry redraws
  EXPECT_EQ(entry->calls.size(), 1u);
}

TEST_F(DetailsTest, StringPaneDrawsTheSameTextOnce) {
  auto pane = rt::make<mining::ui::StringDetails>(60);
  int extra = 0;
  auto more = rt::nativeFunction([&extra](rt::Args a) {
    ++extra;
    return rt::Dynamic(rt::arg(a, 3).toInt() + 10);
  });
  pane->setInfo(rt::String("Easy mode"), 1.0, more);
  pane->setInfo(rt::String("Easy mode"), 1.0, more);
  EXPECT_EQ(extra, 1);
  EXPECT_TRUE(pane->get_visible());
  EXPECT_EQ(frames->last->w, 60);
  EXPECT_EQ(frames->last->h, pane->_height);
  EXPECT_EQ(pane->getChildAt(0).get(), frames->last->made.get());
  pane->setInfo(rt::String(), 1.0, more);
  EXPECT_FALSE(pane->get_visible());
  pane->setInfo(rt::String(), 1.0, more);
  EXPECT_EQ(extra, 1);
}

}  // namespace
