// The generation order: the order key of a cell, the weights an area
// definition gives, and the order build against plain sorted insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/RectangleShape.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace {

using mining::world::Generate;
using orvex::common::Node;
using orvex::common::SortedArray;

class GenerateOrderTest : public areatest::AreaFixture {
 protected:
  void TearDown() override {
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();

  rt::Ref<mining::world::CompoundShape> rect(int x, int y, int w, int h) {
    return Generate::makeShape(rt::Dynamic(areatest::xml("<a x='" + std::to_string(x) + "' y='" + std::to_string(y) +
                                                         "' width='" + std::to_string(w) + "' height='" +
                                                         std::to_string(h) + "'/>")),
                               vars);
  }
  static std::vector<Node*> nodes(const rt::Ref<SortedArray>& order) {
    std::vector<Node*> out;
    for (const rt::Dynamic& d : order->array->items()) out.push_back(Node::nodeOf(d));
    return out;
  }
};

TEST_F(GenerateOrderTest, TheKeyIsDepthPlusNoise) {
  struct Case {
    int x, y;
    double z, ys, xs;
  } cases[] = {{0, 0, 0, 1, 0}, {3, -7, 17.25, 1, 0}, {-12, 40, 5000.5, 0, 0}, {8, 2, 1.5, 0.5, 2}, {-5, -5, 99, 100, -1}};
  for (const Case& c : cases) {
    const double n = orvex::common::Noise::noise(c.x * 0.1, c.y * 0.1, c.z);
    const auto expected = static_cast<int32_t>(
        std::floor((std::fabs(n * 0.5 + 0.5) * 64 + c.y * c.ys * 2 + c.x * c.xs * 2) * 1024 + 0.5));
    EXPECT_EQ(Generate::orderKey(c.x, c.y, c.z, c.ys, c.xs), expected) << c.x << "," << c.y;
    rt::Ref<Node> node = Generate::makeNode(c.x, c.y, c.z, rt::Dynamic(c.ys), rt::Dynamic(c.xs));
    EXPECT_EQ(node->depth, expected);
    EXPECT_EQ(node->x, c.x);
    EXPECT_FALSE(node->parent);
  }
  // Missing weights are 1 and 0; weights that are not numbers give key 0.
  EXPECT_EQ(Generate::makeNode(4, 9, 2.5, rt::Dynamic(), rt::Dynamic())->depth, Generate::orderKey(4, 9, 2.5, 1, 0));
  EXPECT_EQ(Generate::orderKey(4, 9, 2.5, std::nan(""), 0), 0);
}

TEST_F(GenerateOrderTest, TheOrderIsAscendingAndUsesOneDrawForItsNoise) {
  int draws = 0;
  Generate::randomSource = [&draws] {
    ++draws;
    return 0.25;
  };
  rt::Ref<SortedArray> order = Generate::generate(nullptr, rt::Dynamic(rect(-4, -3, 9, 7)), rt::Dynamic(100), rt::Dynamic());
  EXPECT_EQ(draws, 1);
  std::vector<Node*> n = nodes(order);
  ASSERT_EQ(n.size(), 63u);
  const double z = 0.25 * 12345.6789;
  for (size_t i = 0; i < n.size(); ++i) {
    EXPECT_EQ(n[i]->depth, Generate::orderKey(n[i]->x, n[i]->y, z, 100, 0));
    if (i) EXPECT_LE(n[i - 1]->depth, n[i]->depth);
    // With a large depth weight the rows come one after the other.
    if (i) EXPECT_LE(n[i - 1]->y, n[i]->y);
  }
  // The order's sort value is the depth, so later inserts keep it sorted.
  order->insert(rt::Dynamic(rt::make<Node>(0, 0, nullptr, n[10]->depth)));
  EXPECT_EQ(order->array->length(), 64);
  // An empty shape gives an empty order.
  EXPECT_EQ(Generate::generate(nullptr, rt::Dynamic(rt::make<mining::world::CompoundShape>()), rt::Dynamic(),
                               rt::Dynamic())
                ->array->length(),
            0);
}

// The order is filled by one sort; inserting each node at the bisection
// position of its key, one at a time, gives the same key sequence over the
// same nodes, also when most keys are equal.
TEST_F(GenerateOrderTest, TheBuildMatchesSortedInsertionWithManyTies) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int32_t range : {1, 3, 17, 400, 1 << 20}) {
    std::vector<rt::Ref<Node>> made;
    for (int i = 0; i < 1500; ++i)
      made.push_back(rt::make<Node>(i % 50 - 25, i / 50 - 10, nullptr, static_cast<int32_t>(next() % range) - range / 2));
    auto fast = Generate::generate(nullptr, rt::Dynamic(rt::make<mining::world::CompoundShape>()), rt::Dynamic(),
                                   rt::Dynamic());
    Generate::fillOrder(fast, made);
    auto plain = rt::make<SortedArray>(fast->getSortValue);
    for (const auto& n : made) plain->insert(rt::Dynamic(n));
    std::vector<Node*> a = nodes(fast), b = nodes(plain);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i]->depth, b[i]->depth) << range << " at " << i;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << range;
  }
  // Over a real shape at both default weights the same holds.
  for (double ys : {0.0, 1.0}) {
    Generate::randomSource = [] { return 0.75; };
    rt::Ref<SortedArray> order = Generate::generate(nullptr, rt::Dynamic(rect(-20, -10, 40, 30)), rt::Dynamic(ys), rt::Dynamic(0));
    auto plain = rt::make<SortedArray>(order->getSortValue);
    for (const rt::Dynamic& d : order->array->items()) plain->insert(d);
    std::vector<Node*> a = nodes(order), b = nodes(plain);
    ASSERT_EQ(a.size(), 1200u);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i]->depth, b[i]->depth) << ys << " at " << i;
  }
}

TEST_F(GenerateOrderTest, TheDefinitionGivesTheWeights) {
  // "uniform" makes the default depth weight 0; "yStrength" wins over it.
  Generate::randomSource = [] { return 0.5; };
  const double z = 0.5 * 12345.6789;
  struct Case {
    const char* attrs;
    double ys, xs;
  } cases[] = {{"", 1, 0}, {"uniform='true'", 0, 0}, {"uniform='TRUE'", 1, 0},
               {"uniform='true' yStrength='0.5'", 0.5, 0}, {"xStrength='3'", 1, 3}};
  for (const Case& c : cases) {
    defineArea(std::string("<area id='w' x='-2' y='-2' width='3' height='3' ") + c.attrs + "/>");
    rt::Ref<mining::world::Area> area = rt::make<mining::world::Area>(rt::String("w"));
    auto handler = Generate::_load(area, rt::Dynamic(), Generate::get(rt::String("w")), vars, rt::Dynamic(),
                                   rt::Dynamic(), nullptr);
    ASSERT_TRUE(handler);
    std::vector<Node*> n = nodes(handler->array);
    ASSERT_EQ(n.size(), 9u) << c.attrs;
    for (Node* node : n) EXPECT_EQ(node->depth, Generate::orderKey(node->x, node->y, z, c.ys, c.xs)) << c.attrs;
  }
}

}  // namespace
