// The generation order: the order key of a cell, the weights an area
// definition gives, the order build against literal insertion at the
// bisection position (equal keys included), and the packed order as scripts
// see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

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
    for (const rt::Dynamic& d : order->get_array()->items()) out.push_back(Node::nodeOf(d));
    return out;
  }
  // The cells of an order as its native readers see them.
  static std::vector<std::pair<int32_t, int32_t>> cells(const SortedArray& order) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < order.length(); ++i) {
      int32_t x = 0, y = 0;
      EXPECT_TRUE(order.nodeAt(i, x, y)) << i;
      out.emplace_back(x, y);
    }
    return out;
  }
  // The reference: each cell of the shape, in the shape's own order, put
  // into a plain vector at the position the bisection gives for its key.
  struct Keyed {
    int32_t x, y, key;
  };
  static std::vector<Keyed> insertLiterally(const std::vector<Keyed>& inShapeOrder) {
    std::vector<Keyed> out;
    for (const Keyed& k : inShapeOrder) {
      const int32_t p = SortedArray::lowerBound(out, k.key, [](const Keyed& e) { return static_cast<double>(e.key); });
      out.insert(out.begin() + p, k);
    }
    return out;
  }
  // The shape's cells in walk order with their keys for the noise offset z.
  std::vector<Keyed> walk(int x, int y, int w, int h, double z, double ys, double xs) {
    rt::Ref<mining::world::CompoundShape> shape = rect(x, y, w, h);
    auto point = rt::make<orvex::display::IPoint2D>();
    std::vector<Keyed> out;
    while (shape->hasNext()) {
      shape->next(point);
      out.push_back({point->x, point->y, Generate::orderKey(point->x, point->y, z, ys, xs)});
    }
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
    if (i) { EXPECT_LE(n[i - 1]->depth, n[i]->depth); }
    // With a large depth weight the rows come one after the other.
    if (i) { EXPECT_LE(n[i - 1]->y, n[i]->y); }
  }
  // The order's sort value is the depth, so later inserts keep it sorted.
  order->insert(rt::Dynamic(rt::make<Node>(0, 0, nullptr, n[10]->depth)));
  EXPECT_EQ(order->length(), 64);
  // An empty shape gives an empty order.
  EXPECT_EQ(Generate::generate(nullptr, rt::Dynamic(rt::make<mining::world::CompoundShape>()), rt::Dynamic(),
                               rt::Dynamic())
                ->length(),
            0);
}

// Inserting [K, K, K] at the bisection position puts the second before the
// first and the third between them: equal keys do not keep shape order.
TEST_F(GenerateOrderTest, EqualKeysGoWhereTheBisectionPutsThem) {
  std::vector<rt::Ref<Node>> made;
  for (int32_t x = 0; x < 3; ++x) made.push_back(rt::make<Node>(x, 0, nullptr, 700));
  auto filled = rt::make<SortedArray>(Generate::generate(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic())->getSortValue);
  Generate::fillOrder(filled, made);
  using C = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(cells(*filled), (C{{1, 0}, {2, 0}, {0, 0}}));
  // Weights that are not numbers give every cell key 0: a row of three
  // cells comes out the same way, and a row of five as five inserts give.
  Generate::randomSource = [] { return 0.5; };
  EXPECT_EQ(cells(*Generate::generate(nullptr, rt::Dynamic(rect(0, 0, 3, 1)), rt::Dynamic(std::nan("")), rt::Dynamic())),
            (C{{1, 0}, {2, 0}, {0, 0}}));
  EXPECT_EQ(cells(*Generate::generate(nullptr, rt::Dynamic(rect(0, 0, 5, 1)), rt::Dynamic(std::nan("")), rt::Dynamic())),
            (C{{1, 0}, {3, 0}, {4, 0}, {2, 0}, {0, 0}}));
}

// The order is exactly what inserting each cell of the shape, in shape
// order, at the bisection position of its key leaves: the same cells at the
// same positions, on shapes with few and with very many equal keys.
TEST_F(GenerateOrderTest, TheOrderIsTheLiteralInsertionOfEveryCell) {
  struct Case {
    int x, y, w, h;
    double r, ys, xs;
  } cases[] = {
      {-30, -20, 60, 60, 0.125, 1, 0},        // the default weights
      {-30, -20, 60, 60, 0.8125, 1, 0},       // another noise offset
      {0, 0, 60, 60, 0.375, 0, 0},            // noise alone ("uniform")
      {-7, 3, 41, 23, 0.5, 0.5, 2},           // both weights
      {-10, -10, 25, 30, 0.25, 100, 0},       // row by row
      {-10, -10, 25, 30, 0.25, std::nan(""), 0},  // every key equal
      {5, 5, 1, 1, 0.25, 1, 0},               // one cell
  };
  for (const Case& c : cases) {
    const double z = c.r * 12345.6789;
    Generate::randomSource = [r = c.r] { return r; };
    rt::Ref<SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(rect(c.x, c.y, c.w, c.h)), rt::Dynamic(c.ys), rt::Dynamic(c.xs));
    const std::vector<Keyed> expected = insertLiterally(walk(c.x, c.y, c.w, c.h, z, c.ys, c.xs));
    const std::vector<std::pair<int32_t, int32_t>> got = cells(*order);
    ASSERT_EQ(got.size(), expected.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], std::make_pair(expected[i].x, expected[i].y)) << c.w << "x" << c.h << " r " << c.r << " at " << i;
  }
  // On the 60 x 60 square the equal keys matter: a stable sort of the same
  // keys puts hundreds of cells elsewhere.
  std::vector<Keyed> walked = walk(-30, -20, 60, 60, 0.125 * 12345.6789, 1, 0);
  const std::vector<Keyed> literal = insertLiterally(walked);
  std::stable_sort(walked.begin(), walked.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  int differing = 0;
  for (size_t i = 0; i < walked.size(); ++i) differing += walked[i].x != literal[i].x || walked[i].y != literal[i].y;
  EXPECT_GT(differing, 100);
}

TEST_F(GenerateOrderTest, CompoundsThatStopFillingARectangleGiveTheLiteralInsertion) {
  // Walks that fill a rectangle row by row for a while and then do not: a
  // row that starts elsewhere, a row cut short by cells handed out before,
  // a last row left unfinished, a second rectangle after a whole first one.
  const char* shapes[] = {
      "<a x='-5' y='-4' width='7' height='3'><shape x='-8' y='-3' width='12' height='3'/></a>",
      "<a x='0' y='0' width='6' height='2'><shape x='0' y='2' width='3' height='1'/></a>",
      "<a><shape type='trapezoid'><top y='0' fromX='-3' toX='3'/><bottom y='6' fromX='-9' toX='9'/></shape></a>",
      "<a x='2' y='1' width='9' height='1'><shape x='2' y='2' width='4' height='1'/>"
      "<shape x='-20' y='-20' width='5' height='5'/></a>",
      "<a x='-4' y='-4' width='8' height='8'><shape x='-4' y='-4' width='8' height='8'/></a>",
  };
  for (const char* text : shapes) {
    const double r = 0.3125, z = r * 12345.6789;
    Generate::randomSource = [r] { return r; };
    rt::Ref<SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(Generate::makeShape(rt::Dynamic(areatest::xml(text)), vars)),
                           rt::Dynamic(1), rt::Dynamic(0.5));
    auto shape = Generate::makeShape(rt::Dynamic(areatest::xml(text)), vars);
    auto point = rt::make<orvex::display::IPoint2D>();
    std::vector<Keyed> walked;
    while (shape->hasNext()) {
      shape->next(point);
      walked.push_back({point->x, point->y, Generate::orderKey(point->x, point->y, z, 1, 0.5)});
    }
    const std::vector<Keyed> expected = insertLiterally(walked);
    const std::vector<std::pair<int32_t, int32_t>> got = cells(*order);
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], std::make_pair(expected[i].x, expected[i].y)) << text << " at " << i;
  }
}

// fillOrder over given nodes: the very nodes that one insert after another
// leaves, at every position, whatever the share of equal keys.
TEST_F(GenerateOrderTest, FillOrderMatchesSortedInsertionNodeForNode) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int32_t range : {1, 2, 3, 17, 400, 1 << 20}) {
    for (int32_t count : {2, 7, 65, 300, 1500, 5000}) {
      std::vector<rt::Ref<Node>> made;
      for (int i = 0; i < count; ++i)
        made.push_back(
            rt::make<Node>(i % 50 - 25, i / 50 - 10, nullptr, static_cast<int32_t>(next() % range) - range / 2));
      auto fast = rt::make<SortedArray>(
          Generate::generate(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic())->getSortValue);
      Generate::fillOrder(fast, made);
      auto plain = rt::make<SortedArray>(fast->getSortValue);
      for (const auto& n : made) plain->insert(rt::Dynamic(n));
      std::vector<Node*> a = nodes(fast), b = nodes(plain);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << range << " " << count << " at " << i;
    }
  }
}

// The order holds no node objects until someone asks for its elements; a
// script then sees nodes as before (x, y, the key as depth, no parent) and
// may change the elements, which the generation steps then walk.
TEST_F(GenerateOrderTest, ScriptsSeeTheNodesOfThePackedOrder) {
  Generate::randomSource = [] { return 0.625; };
  rt::Ref<SortedArray> order = Generate::generate(nullptr, rt::Dynamic(rect(-3, -2, 6, 5)), rt::Dynamic(), rt::Dynamic());
  EXPECT_TRUE(order->isPacked());
  EXPECT_FALSE(order->array);
  const std::vector<std::pair<int32_t, int32_t>> before = cells(*order);
  ASSERT_EQ(before.size(), 30u);
  vars->set(rt::String("order"), rt::Dynamic(order));
  EXPECT_EQ(orvexfl::events::EventHandler::_execute(rt::String("order.array.length"), vars).toInt(), 30);
  EXPECT_FALSE(order->isPacked());
  std::vector<Node*> n = nodes(order);
  ASSERT_EQ(n.size(), 30u);
  const double z = 0.625 * 12345.6789;
  for (size_t i = 0; i < n.size(); ++i) {
    ASSERT_TRUE(n[i]);
    EXPECT_EQ(std::make_pair(n[i]->x, n[i]->y), before[i]);
    EXPECT_EQ(n[i]->depth, Generate::orderKey(n[i]->x, n[i]->y, z, 1, 0));
    EXPECT_FALSE(n[i]->parent);
  }
  EXPECT_EQ(cells(*order), before);
  EXPECT_EQ(orvexfl::events::EventHandler::_execute(rt::String("order.array[2].x"), vars).toInt(), before[2].first);
  // A script takes the first cell out and moves another: the fill walks
  // what the script left.
  orvexfl::events::EventHandler::_execute(rt::String("order.array.shift(); order.array[0].x = 40; order.array[0].y = 41"),
                                          vars);
  EXPECT_EQ(order->length(), 29);
  rt::Ref<mining::world::Area> area = rt::make<mining::world::Area>(rt::String());
  Generate::addTiles(area, order, rt::String("dirt"), 0, 0.04, 0, 0, nullptr, 0, 0);  // the first cell only
  EXPECT_NE(area->getTileId(40, 41, mining::world::Area::BASE_LAYER), -1);
  EXPECT_EQ(area->getTileId(before[0].first, before[0].second, mining::world::Area::BASE_LAYER), -1);
  // An element that is no node fails as reading x of null does.
  orvexfl::events::EventHandler::_execute(rt::String("order.array[0] = 'text'"), vars);
  EXPECT_THROW(Generate::addTiles(area, order, rt::String("dirt"), 0, 0.04, 0, 0, nullptr, 0, 0), rt::Throw);
  // Replacing the elements by name drops the rest.
  orvexfl::events::EventHandler::_execute(rt::String("order.array = []"), vars);
  EXPECT_EQ(order->length(), 0);
  // An insert into a packed order makes the nodes first and goes where the
  // bisection puts it.
  rt::Ref<SortedArray> other = Generate::generate(nullptr, rt::Dynamic(rect(0, 0, 4, 4)), rt::Dynamic(), rt::Dynamic());
  const int32_t depth = nodes(other)[5]->depth;
  auto extra = rt::make<Node>(99, 99, nullptr, depth);
  other = Generate::generate(nullptr, rt::Dynamic(rect(0, 0, 4, 4)), rt::Dynamic(), rt::Dynamic());
  other->insert(rt::Dynamic(extra));
  EXPECT_EQ(other->length(), 17);
  std::vector<Node*> now = nodes(other);
  EXPECT_NE(std::find(now.begin(), now.end(), extra.get()), now.end());
  for (size_t i = 1; i < now.size(); ++i) EXPECT_LE(now[i - 1]->depth, now[i]->depth);
}

// A packed order that a script made into nodes, and that holds itself,
// is still found and freed by the cycle collector.
TEST_F(GenerateOrderTest, AnOrderHoldingItselfIsCollected) {
  rt::WeakRef<SortedArray> weak;
  {
    rt::Ref<SortedArray> order = Generate::generate(nullptr, rt::Dynamic(rect(0, 0, 3, 3)), rt::Dynamic(), rt::Dynamic());
    order->get_array()->push(rt::Dynamic(order));
    weak = rt::WeakRef<SortedArray>(order.get());
  }
  rt::CycleCollector::collect();
  EXPECT_FALSE(weak.lock());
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

// FNV-1a over the cells and keys of an order, position by position.
uint64_t orderHash(SortedArray& order) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](int32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (static_cast<uint32_t>(v) >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const rt::Dynamic& d : order.get_array()->items()) {
    const Node* n = Node::nodeOf(d);
    if (!n) return 0;
    add(n->x);
    add(n->y);
    add(n->depth);
  }
  return h;
}

// The orders of a table of shapes, weights and noise draws as they were
// recorded before the order build was made cheaper, to the last cell:
// overlapping shapes, a trapezoid, negative places, both weights, large
// and non-integer noise offsets.
TEST_F(GenerateOrderTest, GivesTheRecordedOrders) {
  struct Case {
    const char* shape;
    double r, ys, xs;
    int32_t length;
    uint64_t hash;
  } cases[] = {
      {"<a x='-150' y='-70' width='300' height='200'/>", 0.125, 1, 0, 60000, 13225828166154301997ull},
      {"<a x='0' y='0' width='257' height='131'/>", 0.999, 1, 0, 33667, 10503918471373298338ull},
      {"<a x='-40' y='-40' width='120' height='90'/>", 0.3, 0, 0, 10800, 3770233143465879547ull},
      {"<a x='-17' y='5' width='90' height='77'/>", 0.71, 0.5, 2, 6930, 6345860573377447377ull},
      {"<a x='-17' y='5' width='90' height='77'/>", 0.0, 3, -1.25, 6930, 4785185237646794435ull},
      {"<a><shape x='-30' y='0' width='80' height='40'/><shape x='0' y='-20' width='30' height='90'/>"
       "<shape type='trapezoid'><top y='50' fromX='-10' toX='10'/><bottom y='90' fromX='-60' toX='70'/></shape></a>",
       0.4375, 1, 0, 7190, 7206600556207026169ull},
  };
  for (const Case& c : cases) {
    Generate::randomSource = [r = c.r] { return r; };
    rt::Ref<SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(Generate::makeShape(rt::Dynamic(areatest::xml(c.shape)), vars)),
                           rt::Dynamic(c.ys), rt::Dynamic(c.xs));
    EXPECT_EQ(order->length(), c.length) << c.shape;
    EXPECT_EQ(orderHash(*order), c.hash) << c.shape << " r " << c.r << " length " << order->length();
  }
}

}  // namespace
