// The layered container: its fixed logical size and addDisplay's layers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/Shape.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using platform::display::DisplayObject;
using platform::display::Sprite;
using rt::Ref;

namespace {

// One call of addDisplay. The name also picks the object: a name used twice in a case stands for
// the same object added twice.
struct AddStep {
  const char* name;
  int32_t layer;
  bool bottom;
};

struct LayerCase {
  const char* label;
  std::vector<AddStep> steps;
  int32_t layers;                                    // children of the container afterwards
  std::vector<std::vector<std::string>> content;     // names per layer, bottom first
};

// Asking for layer 2 of an empty container makes layers 0, 1 and 2, the first two empty. With
// `bottom` set an object goes to the start of its layer, so adding a and then b gives {"b", "a"}.
// Adding an object again takes it from its old place first, so it is never listed twice.
TEST(ContainerSpriteTest, AddDisplayMakesMissingLayersAndStacks) {
  const LayerCase cases[] = {
      {"layer 2 on an empty container", {{"d", 2, false}}, 3, {{}, {}, {"d"}}},
      {"a lower layer lies below", {{"d", 2, false}, {"e", 0, false}}, 3, {{"e"}, {}, {"d"}}},
      {"same layer stacks in call order", {{"a", 1, false}, {"b", 1, false}}, 2, {{}, {"a", "b"}}},
      {"bottom goes underneath", {{"a", 1, true}, {"b", 1, true}}, 2, {{}, {"b", "a"}}},
      {"moving an object already added", {{"a", 0, false}, {"b", 0, false}, {"a", 0, false}}, 1, {{"b", "a"}}},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto box = rt::make<ContainerSprite>(1280, 720);
    std::map<std::string, Ref<DisplayObject>> objects;
    for (const AddStep& s : c.steps) {
      // This is a reference to the map's slot: filling it below stores the object, and a later
      // step with the same name finds it there.
      Ref<DisplayObject>& d = objects[s.name];
      if (!d) {
        d = rt::make<Sprite>();
        d->set_name(s.name);
      }
      EXPECT_EQ(box->addDisplay(d, s.layer, s.bottom).get(), d.get());
    }
    // The loop below fetches children by index, so a wrong count has to end the test here.
    ASSERT_EQ(box->get_numChildren(), c.layers);
    for (int32_t i = 0; i < c.layers; ++i) {
      auto layer = rt::cast<Sprite>(box->getChildAt(i));
      std::vector<std::string> names;
      for (int32_t k = 0; k < layer->get_numChildren(); ++k)
        names.push_back(layer->getChildAt(k)->get_name().c_str());
      EXPECT_EQ(names, c.content[static_cast<size_t>(i)]) << "layer " << i;
    }
  }
}

TEST(ContainerSpriteTest, ReportsItsLogicalSizeWhateverItHolds) {
  auto box = rt::make<ContainerSprite>(1280, 720);
  EXPECT_EQ(box->getWidth(), 1280);
  EXPECT_EQ(box->getHeight(), 720);
  auto big = rt::make<Sprite>();
  big->get_graphics()->beginFill(0xff0000, 1);
  // The rectangle reaches from -100 to 3900 across and from -100 to 2900 down, far beyond 1280 x
  // 720 on each side, so a size measured from the content would show at once.
  big->get_graphics()->drawRect(-100, -100, 4000, 3000);
  box->addDisplay(big, 0);
  EXPECT_EQ(box->getWidth(), 1280);
  EXPECT_EQ(box->getHeight(), 720);

  rt::Dynamic d(box.get());
  // The size is read from the field on each call: changing `_width` by name changes what getWidth
  // returns, and both can be reached through reflection.
  rt::Reflect::setField(d, "_width", 256);
  EXPECT_EQ(rt::Reflect::callField(d, "getWidth", {}).toFloat(), 256);
  EXPECT_TRUE(rt::Std::is(d, rt::Dynamic(Container::__staticClass().value())));
}

TEST(ContainerSpriteTest, ALayerThatIsNotASpriteOrANegativeLayerFails) {
  auto box = rt::make<ContainerSprite>(10, 10);
  // The Shape takes index 0, so layer 0 exists but cannot hold children. Both this and the
  // negative index must raise an rt::Throw that callers can catch.
  box->addChild(rt::make<platform::display::Shape>());
  EXPECT_THROW(box->addDisplay(rt::make<Sprite>(), 0), rt::Throw);
  EXPECT_THROW(box->addDisplay(rt::make<Sprite>(), -1), rt::Throw);
}

}  // namespace
