#include "runtime/CastCache.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"
#include "runtime/Throw.hpp"

namespace {

using rt::CastCache;

// A hierarchy with every shape a cast can meet: single inheritance, a second
// polymorphic base at an offset (cross-casts), a diamond of virtual bases, a
// base present twice, a private base and an object whose second base lies
// further than the cache's offsets reach.
struct CcRoot {
  virtual ~CcRoot() = default;
  int root = 1;
};
struct CcLeft : CcRoot {
  int left = 2;
};
struct CcDeep : CcLeft {
  int deep = 3;
};
struct CcSide {  // not derived from the root: reached only by a cross-cast
  virtual ~CcSide() = default;
  double side[3] = {};
};
struct CcBoth : CcLeft, CcSide {
  int both = 4;
};
struct CcOther : CcRoot {};
struct CcFinal final : CcLeft {};

struct CcVBase {
  virtual ~CcVBase() = default;
  int v = 5;
};
struct CcVA : virtual CcVBase {
  int a = 6;
};
struct CcVB : virtual CcVBase {
  int b = 7;
};
struct CcDiamond : CcVA, CcVB {
  int d = 8;
};

struct CcTwiceA : CcRoot {};
struct CcTwiceB : CcRoot {};
struct CcTwice : CcTwiceA, CcTwiceB {};  // two CcRoot subobjects

struct CcHidden : CcRoot, private CcSide {};  // the side is no public base

struct CcFar : CcRoot {
  char pad[40000] = {};
};
struct CcFarBoth : CcFar, CcSide {};  // the side lies 40 000 bytes along

// The answer of the cache for (U → T) beside the language's, as two
// addresses (the test compares addresses, not objects).
template <class T, class U>
std::pair<const void*, const void*> bothCasts(U* p) {
  return {static_cast<const void*>(CastCache::cast<T>(p)), static_cast<const void*>(dynamic_cast<T*>(p))};
}

struct CastCase {
  std::string name;
  std::function<std::pair<const void*, const void*>()> run;
  bool succeeds;
};

// Every source class, every target class: the objects live for the whole test.
std::vector<CastCase> castCases() {
  static CcLeft left;
  static CcDeep deep;
  static CcBoth both;
  static CcOther other;
  static CcFinal fin;
  static CcDiamond diamond;
  static CcVA va;
  static CcTwice twice;
  static CcHidden hidden;
  static auto far = std::make_unique<CcFarBoth>();
  CcRoot* twiceA = static_cast<CcTwiceA*>(&twice);
  CcRoot* twiceB = static_cast<CcTwiceB*>(&twice);
  return {
      {"single: root to its class", [] { return bothCasts<CcLeft>(static_cast<CcRoot*>(&left)); }, true},
      {"single: root to a class below", [] { return bothCasts<CcDeep>(static_cast<CcRoot*>(&deep)); }, true},
      {"single: middle of a deeper object", [] { return bothCasts<CcLeft>(static_cast<CcRoot*>(&deep)); }, true},
      {"single: to a class below what it is", [] { return bothCasts<CcDeep>(static_cast<CcRoot*>(&left)); }, false},
      {"single: to a sibling", [] { return bothCasts<CcLeft>(static_cast<CcRoot*>(&other)); }, false},
      {"final class", [] { return bothCasts<CcFinal>(static_cast<CcRoot*>(&fin)); }, true},
      {"final class, another object", [] { return bothCasts<CcFinal>(static_cast<CcRoot*>(&left)); }, false},
      {"multiple: cross-cast to the second base", [] { return bothCasts<CcSide>(static_cast<CcRoot*>(&both)); },
       true},
      {"multiple: second base to the whole", [] { return bothCasts<CcBoth>(static_cast<CcSide*>(&both)); }, true},
      {"multiple: second base across to the first", [] { return bothCasts<CcLeft>(static_cast<CcSide*>(&both)); },
       true},
      {"multiple: cross-cast of an object without it", [] { return bothCasts<CcSide>(static_cast<CcRoot*>(&left)); },
       false},
      {"virtual: base to the whole", [] { return bothCasts<CcDiamond>(static_cast<CcVBase*>(&diamond)); }, true},
      {"virtual: base to one side", [] { return bothCasts<CcVB>(static_cast<CcVBase*>(&diamond)); }, true},
      {"virtual: side across to side", [] { return bothCasts<CcVB>(static_cast<CcVA*>(&diamond)); }, true},
      {"virtual: base of a lone side", [] { return bothCasts<CcVA>(static_cast<CcVBase*>(&va)); }, true},
      {"virtual: lone side has no other", [] { return bothCasts<CcVB>(static_cast<CcVBase*>(&va)); }, false},
      {"repeated base, first copy", [twiceA] { return bothCasts<CcTwice>(twiceA); }, true},
      {"repeated base, second copy", [twiceB] { return bothCasts<CcTwice>(twiceB); }, true},
      {"repeated base, first copy to its side", [twiceA] { return bothCasts<CcTwiceA>(twiceA); }, true},
      {"repeated base, second copy across", [twiceB] { return bothCasts<CcTwiceA>(twiceB); }, true},
      {"private base", [] { return bothCasts<CcSide>(static_cast<CcRoot*>(&hidden)); }, false},
      {"offset beyond the cache's reach", [] { return bothCasts<CcSide>(static_cast<CcRoot*>(far.get())); }, true},
      {"offset beyond reach, back", [] { return bothCasts<CcFarBoth>(static_cast<CcSide*>(far.get())); }, true},
      {"const", [] { return bothCasts<const CcSide>(static_cast<const CcRoot*>(&both)); }, true},
      {"const, wrong class", [] { return bothCasts<const CcDeep>(static_cast<const CcRoot*>(&both)); }, false},
      {"upcast", [] { return bothCasts<CcRoot>(static_cast<CcDeep*>(&deep)); }, true},
      {"null", [] { return bothCasts<CcLeft>(static_cast<CcRoot*>(nullptr)); }, false},
  };
}

TEST(CastCache, AnswersAsDynamicCastForEveryShapeOfHierarchy) {
  // Three rounds: the first fills the cache, the later ones read it (each
  // case's source object and pair of classes is asked again).
  for (int round = 0; round < 3; ++round) {
    for (const CastCase& c : castCases()) {
      const auto [cached, plain] = c.run();
      EXPECT_EQ(cached, plain) << c.name << ", round " << round;
      EXPECT_EQ(plain != nullptr, c.succeeds) << c.name;
    }
  }
}

// Records what a cast of the object under construction or destruction
// answers, from a base's constructor and destructor, beside dynamic_cast.
struct CcPhaseLog {
  std::vector<std::pair<const void*, const void*>> toBoth, toSide, toDiamond, toVA;
};
CcPhaseLog* ccPhaseLog = nullptr;

struct CcPhased : CcRoot {
  CcPhased() { log(); }
  CcPhased(const CcPhased&) = delete;
  CcPhased& operator=(const CcPhased&) = delete;
  ~CcPhased() override { log(); }
  void log();
};
struct CcPhasedBoth : CcPhased, CcSide {};

void CcPhased::log() {
  if (!ccPhaseLog) return;
  CcRoot* self = this;
  ccPhaseLog->toBoth.push_back(bothCasts<CcPhasedBoth>(self));
  ccPhaseLog->toSide.push_back(bothCasts<CcSide>(self));
}

struct CcPhasedVA : virtual CcVBase {
  CcPhasedVA() { log(); }
  CcPhasedVA(const CcPhasedVA&) = delete;
  CcPhasedVA& operator=(const CcPhasedVA&) = delete;
  ~CcPhasedVA() override { log(); }
  void log();
};
struct CcPhasedVB : virtual CcVBase {};
struct CcPhasedDiamond : CcPhasedVA, CcPhasedVB {};

void CcPhasedVA::log() {
  if (!ccPhaseLog) return;
  CcVBase* self = this;
  ccPhaseLog->toDiamond.push_back(bothCasts<CcPhasedDiamond>(self));
  ccPhaseLog->toVA.push_back(bothCasts<CcPhasedVA>(self));
}

TEST(CastCache, AnObjectBeingBuiltOrTornDownIsItsBaseAsDynamicCastSays) {
  CcPhaseLog log;
  // A whole object fills the cache with its success first; an object under
  // construction or destruction must not be answered from that entry.
  auto whole = std::make_unique<CcPhasedBoth>();
  auto wholeDiamond = std::make_unique<CcPhasedDiamond>();
  const CcRoot* wholeRoot = whole.get();
  EXPECT_EQ(CastCache::cast<const CcSide>(wholeRoot), static_cast<const CcSide*>(whole.get()));
  EXPECT_NE(CastCache::cast<CcPhasedDiamond>(static_cast<CcVBase*>(wholeDiamond.get())), nullptr);
  ccPhaseLog = &log;
  for (int i = 0; i < 2; ++i) {
    auto b = std::make_unique<CcPhasedBoth>();
    EXPECT_EQ(CastCache::cast<CcSide>(static_cast<CcRoot*>(b.get())), static_cast<CcSide*>(b.get()));
    b.reset();
    auto d = std::make_unique<CcPhasedDiamond>();
    EXPECT_EQ(CastCache::cast<CcPhasedDiamond>(static_cast<CcVBase*>(d.get())), d.get());
    d.reset();
  }
  ccPhaseLog = nullptr;
  ASSERT_EQ(log.toBoth.size(), 4u);  // two constructions, two destructions
  ASSERT_EQ(log.toDiamond.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log.toBoth[i].first, log.toBoth[i].second) << i;
    EXPECT_EQ(log.toBoth[i].second, nullptr) << i;  // a base under construction is not yet the whole
    EXPECT_EQ(log.toSide[i].first, log.toSide[i].second) << i;
    EXPECT_EQ(log.toSide[i].second, nullptr) << i;
    EXPECT_EQ(log.toDiamond[i].first, log.toDiamond[i].second) << i;
    EXPECT_EQ(log.toDiamond[i].second, nullptr) << i;
    EXPECT_EQ(log.toVA[i].first, log.toVA[i].second) << i;
    EXPECT_NE(log.toVA[i].second, nullptr) << i;  // but it is its own class
  }
}

// More classes through one pair than the cache keeps: answers stay right
// while entries are pushed out and taken again.
template <int N>
struct CcMany : CcLeft {
  int n = N;
};
template <int N>
struct CcManySide : CcRoot, CcSide {
  int n = N;
};

template <int... N>
std::vector<std::unique_ptr<CcRoot>> manyObjects(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<CcRoot>> out;
  (out.push_back(std::make_unique<CcMany<N>>()), ...);
  (out.push_back(std::make_unique<CcManySide<N>>()), ...);
  return out;
}

TEST(CastCache, MoreClassesThanSlotsStayRight) {
  auto objects = manyObjects(std::make_integer_sequence<int, CastCache::kSlots / 2 + 8>());
  for (int round = 0; round < 4; ++round) {
    for (size_t i = 0; i < objects.size(); ++i) {
      const auto j = round % 2 ? objects.size() - 1 - i : i;  // both orders
      CcRoot* p = objects[j].get();
      EXPECT_EQ(CastCache::cast<CcLeft>(p), dynamic_cast<CcLeft*>(p)) << j;
      EXPECT_EQ(CastCache::cast<CcSide>(p), dynamic_cast<CcSide*>(p)) << j;
    }
  }
}

TEST(CastCache, ThreadsShareTheCacheAndAgreeWithDynamicCast) {
  auto objects = manyObjects(std::make_integer_sequence<int, CastCache::kSets>());
  static CcBoth both;
  static CcOther other;
  objects.push_back(nullptr);
  std::vector<CcRoot*> sources;
  for (auto& o : objects) sources.push_back(o.get());
  sources.push_back(&both);
  sources.push_back(&other);
  std::vector<CcSide*> expectSide;
  std::vector<CcLeft*> expectLeft;
  for (CcRoot* p : sources) {
    expectSide.push_back(p ? dynamic_cast<CcSide*>(p) : nullptr);
    expectLeft.push_back(p ? dynamic_cast<CcLeft*>(p) : nullptr);
  }
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        for (size_t i = 0; i < sources.size(); ++i) {
          const size_t j = (i * (t + 1) + r) % sources.size();  // each thread its own order
          if (CastCache::cast<CcSide>(sources[j]) != expectSide[j]) wrong.fetch_add(1);
          if (CastCache::cast<CcLeft>(sources[j]) != expectLeft[j]) wrong.fetch_add(1);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The runtime's own downcasts go through the cache: the answers of rt::as,
// rt::cast, Dynamic::as / cast and the conversion of values to references.
class CcNode : public rt::Object {};
class CcLeaf final : public CcNode {};
class CcFace {  // an interface beside Object, as drawing interfaces are
 public:
  virtual ~CcFace() = default;
  int face = 9;
};
class CcFaced : public rt::Object, public CcFace {};

TEST(CastCache, TheRuntimesDowncastsAnswerAsBefore) {
  rt::Ref<rt::Object> leaf = rt::make<CcLeaf>();
  rt::Ref<rt::Object> node = rt::make<CcNode>();
  rt::Ref<rt::Object> faced = rt::make<CcFaced>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(rt::as<CcNode>(leaf).get(), leaf.get());
    EXPECT_EQ(rt::as<CcLeaf>(node).get(), nullptr);
    EXPECT_EQ(rt::as<CcLeaf>(rt::Ref<rt::Object>()).get(), nullptr);
    EXPECT_EQ(rt::cast<CcLeaf>(leaf).get(), leaf.get());
    EXPECT_EQ(rt::cast<CcLeaf>(rt::Ref<rt::Object>()).get(), nullptr);
    EXPECT_THROW(rt::cast<CcLeaf>(node), rt::Throw);
    EXPECT_EQ(CastCache::cast<CcFace>(faced.get()), dynamic_cast<CcFace*>(faced.get()));
    EXPECT_NE(static_cast<void*>(CastCache::cast<CcFace>(faced.get())), static_cast<void*>(faced.get()));
    EXPECT_EQ(CastCache::cast<CcFace>(node.get()), nullptr);

    const rt::Dynamic vLeaf(leaf), vFaced(faced), vNode(node), vInt(3), vNull;
    EXPECT_EQ(vLeaf.as<CcLeaf>().get(), leaf.get());
    EXPECT_EQ(vNode.as<CcLeaf>().get(), nullptr);
    EXPECT_EQ(vInt.as<CcLeaf>().get(), nullptr);
    EXPECT_EQ(rt::as<CcFaced>(vFaced.as<rt::Object>()).get(), faced.get());
    EXPECT_EQ(vNull.cast<CcLeaf>().get(), nullptr);
    EXPECT_EQ(vLeaf.cast<CcNode>().get(), leaf.get());
    EXPECT_THROW(vNode.cast<CcLeaf>(), rt::Throw);
    EXPECT_THROW(vInt.cast<CcLeaf>(), rt::Throw);
    EXPECT_EQ(rt::fromDynamic<rt::Ref<CcLeaf>>(vLeaf).get(), leaf.get());
    EXPECT_EQ(rt::fromDynamic<rt::Ref<CcLeaf>>(vNode).get(), nullptr);
    EXPECT_EQ(rt::fromDynamic<rt::Ref<CcFaced>>(vFaced).get(), faced.get());
  }
}

}  // namespace
