// The container's child list: insertions and removals anywhere keep the
// order a plain vector would have, whichever end has its free slots, and
// the list holds exactly the children it lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/display/ChildList.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"

using platform::display::ChildList;
using platform::display::DisplayObject;
using platform::display::Sprite;
using rt::Ref;

namespace {

void expectListedAsModel(const ChildList& list, const std::vector<Ref<DisplayObject>>& model) {
  ASSERT_EQ(list.size(), model.size());
  EXPECT_EQ(list.empty(), model.empty());
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list[i].get(), model[i].get()) << "at " << i;
  size_t n = 0;
  for (const auto& c : list) {
    EXPECT_TRUE(c) << "a listed slot is empty";
    ++n;
  }
  EXPECT_EQ(n, model.size());
}

// Each object is held by the model and, once, by the list.
void expectEachHeldByListOnce(const std::vector<Ref<DisplayObject>>& model) {
  for (const auto& o : model) EXPECT_EQ(o->refCount(), 2);
}

}  // namespace

TEST(ChildListTest, EndsAndMiddleKeepTheOrderOfAVector) {
  // Where each step adds (a fraction of the size: 0 the bottom, 1 the top)
  // or, for a negative entry, takes.
  struct Case {
    const char* name;
    std::vector<double> steps;
  };
  const std::vector<Case> cases = {
      {"only on top", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"only at the bottom", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"alternating ends", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"middle", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
      {"bottom then taken from both ends", {0, 0, 0, 0, 0, 0, -0.01, -1, -0.01, -1, -0.5, -0.01}},
      {"emptied and filled again", {1, 0, -0.01, -0.01, 0, 0, 1, -1, -1, -1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildList list;
    std::vector<Ref<DisplayObject>> model;
    for (double step : c.steps) {
      if (step >= 0) {
        const size_t at = static_cast<size_t>(step * static_cast<double>(model.size()) + 0.5);
        Ref<DisplayObject> o = rt::make<Sprite>();
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), o);
        list.insert(at, o);
      } else if (!model.empty()) {
        const size_t at = std::min(model.size() - 1, static_cast<size_t>(-step * static_cast<double>(model.size())));
        Ref<DisplayObject> taken = list.take(at);
        EXPECT_EQ(taken.get(), model[at].get());
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      }
      expectListedAsModel(list, model);
    }
    expectEachHeldByListOnce(model);
  }
}

TEST(ChildListTest, RandomEditsMatchAVector) {
  std::mt19937 random(20270103);
  ChildList list;
  std::vector<Ref<DisplayObject>> model;
  for (int i = 0; i < 3000; ++i) {
    const uint32_t r = random() % 10;
    if (r < 6 || model.empty()) {
      // Mostly at the ends, as the game adds children.
      const size_t at = r < 2 ? 0 : r < 4 ? model.size() : random() % (model.size() + 1);
      Ref<DisplayObject> o = rt::make<Sprite>();
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), o);
      list.insert(at, o);
    } else {
      const size_t at = r < 8 ? (r == 6 ? 0 : model.size() - 1) : random() % model.size();
      EXPECT_EQ(list.take(at).get(), model[at].get());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (i % 97 == 0) expectListedAsModel(list, model);
  }
  expectListedAsModel(list, model);
  expectEachHeldByListOnce(model);
  // Taking everything out leaves nothing held.
  while (!list.empty()) list.take(list.size() / 2);
  for (const auto& o : model) EXPECT_EQ(o->refCount(), 1);
}
