// The option row factory: integer values become point rows that step
// within their bounds and ask their value, whose setter decides; other
// entries become plain label rows; the base integer value is abstract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/IntValue.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::ui::IntValue;
using mining::ui::OptionRenderer;
using mining::ui::_OptionRenderer::PointOption;

// An integer setting that refuses odd values above 3.
struct Volume : IntValue {
  Volume() : IntValue(rt::String("volume"), 1, 5) {}
  int32_t v = 2;
  int32_t getValue() override { return v; }
  void setValue(int32_t n) override {
    if (n > 3 && n % 2 == 1) return;
    v = n;
  }
};

struct Recorder : rt::Object, controls::ItemHandler {
  std::vector<std::string> calls;
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + d.toString().std()); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + (d.isNull() ? "null" : d.toString().std())); }
  bool isEnabled(const rt::Dynamic&) override { return true; }
};

class OptionRendererTest : public playertest::LocalPlayerFixture {};

TEST_F(OptionRendererTest, PointRowsStepWithinTheBoundsAndFollowTheSetter) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<OptionRenderer>(handler);
  EXPECT_EQ(renderer->getWidth(), 170);
  auto value = rt::make<Volume>();
  auto row = rt::as<PointOption>(renderer->create(rt::Dynamic(rt::Ref<IntValue>(value)), 0, 7));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_y(), 7);
  EXPECT_EQ(row->shown, 2);
  // (step up, whether it changed, the value after)
  const struct {
    bool next;
    bool changed;
    int32_t value;
  } steps[] = {
      {false, true, 1}, {false, false, 1},  // not below the lowest
      {true, true, 2},  {true, true, 3},  {true, true, 4},
      {true, false, 4},  // 5 is refused by the value's setter
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.next ? row->nextValue() : row->prevValue(), s.changed);
    EXPECT_EQ(value->v, s.value);
    EXPECT_EQ(row->shown, s.value);
  }
  row->_setValue(9);  // held at the highest, 5, which the value refuses
  EXPECT_EQ(value->v, 4);
  row->_setValue(-3);
  EXPECT_EQ(value->v, 1);
  EXPECT_EQ(row->shown, 1);
  row->onClick();
  row->onHover(true);
  row->onHover(false);
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select volume", "hover volume", "hover null"}));
}

TEST_F(OptionRendererTest, OtherEntriesArePlainRowsAndTheBaseValueIsAbstract) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<OptionRenderer>(handler);
  auto row = rt::as<mining::ui::StringButton>(renderer->create(rt::Dynamic(rt::String("gameplay")), 0, 0));
  ASSERT_TRUE(row);
  EXPECT_FALSE(rt::as<PointOption>(rt::Ref<rt::Object>(row)));
  row->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select gameplay"}));
  auto base = rt::make<IntValue>(rt::String("x"), 0, 3);
  EXPECT_FALSE(base->getIcon());
  try {
    base->getValue();
    ADD_FAILURE() << "no throw";
  } catch (...) {
    EXPECT_EQ(rt::currentExceptionValue().toString().std(), rt::kAbstractMethod);
  }
  // Rows of a handler that is gone report nothing.
  handler = nullptr;
  row->onClick();
}

}  // namespace
