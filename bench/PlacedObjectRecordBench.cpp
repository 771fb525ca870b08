// Placed-object records each way: 50,000 mixed records (plain item objects,
// signs with a text, storehouses holding three stacks and a label, minecarts
// with one stack, blueprints of an item) written from objects, and the same
// list read back into objects, which are kept until the list is read as an
// area keeps them. Goals: writing the list in at most 80 ms, reading it in
// at most 80 ms (the counter "ms_per_list" of each run).
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Minecart.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::world::Object;
using mining::world::ObjectInfo;

// i runs below this, so the largest x written, 49,999 * 16 = 799,984, fits an int32_t. With five
// definitions taken in turn, each kind gets 10,000 objects.
constexpr int32_t kCount = 50000;

// An item object definition whose objects are of class T.
template <class T>
class KindInfo : public mining::world::ItemObjectInfo {
 public:
  explicit KindInfo(const rt::Ref<mining::item::ItemInfo>& item) : ItemObjectInfo(item) {}
  explicit KindInfo(rt::EmptyTag tag) : ItemObjectInfo(tag) {}
  // The new object gets this very definition as its info, so the record saved for it leads back to
  // the class T that made it. Integer coordinates from setUp become floats here.
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    return rt::create<T>(rt::Ref<ObjectInfo>(this), x.toFloat(), y.toFloat());
  }
};

// A named class per kind, because RT_CLASS and RT_REGISTER are applied to each concrete definition
// and not to the KindInfo template.
class PebbleInfo : public KindInfo<mining::world::ItemObject> {
 public:
  RT_CLASS(PebbleInfo)
  using KindInfo::KindInfo;
  // Declared here although the constructors of KindInfo are inherited: a constructor of the same
  // signature in the derived class hides the inherited one.
  explicit PebbleInfo(rt::EmptyTag) : KindInfo(rt::EmptyTag{}) {}
};
class SignInfo : public KindInfo<mining::world::SignObject> {
 public:
  RT_CLASS(SignInfo)
  using KindInfo::KindInfo;
  explicit SignInfo(rt::EmptyTag) : KindInfo(rt::EmptyTag{}) {}
};
class ChestInfo : public KindInfo<mining::world::StorehouseObject> {
 public:
  RT_CLASS(ChestInfo)
  using KindInfo::KindInfo;
  explicit ChestInfo(rt::EmptyTag) : KindInfo(rt::EmptyTag{}) {}
};
class CartInfo : public KindInfo<mining::world::Minecart> {
 public:
  RT_CLASS(CartInfo)
  using KindInfo::KindInfo;
  explicit CartInfo(rt::EmptyTag) : KindInfo(rt::EmptyTag{}) {}
};

rt::Ref<orvexfl::IXml> placedObjectRecordView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// Loads the definition first and then looks it up, so `id` has to repeat the id attribute inside
// `text`.
rt::Ref<mining::item::ItemInfo> item(const std::string& text, const char* id) {
  mining::item::ItemInfo::loadItem(placedObjectRecordView(text));
  return mining::item::ItemInfo::_get(rt::String(id));
}

// `objects` is the input of the write run; `list` is the same objects already saved, which the
// read run loads and the write run takes its expected length from.
struct World {
  std::vector<rt::Ref<Object>> objects;
  rt::Ref<rt::io::Bytes> list;
};

// Builds the same world on each call, as all values derive from i. The benchmark functions call it
// before their loops, so none of this is in the measured seconds.
World setUp() {
  // Has to come before the definitions below are loaded, so that the run starts from reset statics
  // and keeps what it then registers.
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  rt::Ref<mining::item::ItemInfo> gem = item("<item id='gem' weight='1'/>", "gem");
  rt::Ref<mining::item::ItemInfo> ore = item("<item id='ore' weight='2.5'/>", "ore");
  // The kit names the ore loaded just above and the structure "hut", which is registered right
  // after it.
  rt::Ref<mining::item::ItemInfo> kit =
      item("<item id='kit'><action id='build' structure='hut' buildTime='2'><item id='ore' count='3'/></action></item>",
           "kit");
  mining::structure::StructureInfo::set(rt::String("hut"),
                                        rt::make<mining::structure::StructureInfo>(
                                            placedObjectRecordView("<structure id='hut' width='32' height='32'/>")));
  // The order decides the kind by i % 5: 0 pebble, 1 sign, 2 chest, 3 cart, 4 blueprint.
  rt::Ref<ObjectInfo> defs[] = {
      rt::make<PebbleInfo>(item("<item id='pebble'/>", "pebble")),
      rt::make<SignInfo>(item("<item id='sign' object='sign'/>", "sign")),
      rt::make<ChestInfo>(item("<item id='chest' object='storehouse'/>", "chest")),
      rt::make<CartInfo>(item("<item id='cart' object='minecart' rail='rail'/>", "cart")),
      rt::make<mining::world::BlueprintInfo>(),
  };
  // The objects are created straight from `defs`, but reading finds a definition by the id in the
  // record, so each must be loaded as well.
  for (const rt::Ref<ObjectInfo>& d : defs) ObjectInfo::loadInfo(d);
  World w;
  w.objects.reserve(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    // For i = 203 this is a cart (203 % 5 = 3) at x = 3248, y = -48.
    rt::Ref<Object> o = defs[i % 5]->create(rt::Dynamic(i * 16), rt::Dynamic(-(i % 200) * 16));
    o->health = i % 99;
    if (auto s = rt::as<mining::world::SignObject>(o)) s->set_message(rt::String("Sign " + std::to_string(i)));
    // The minecart test comes first: an object that passed both casts would get only the single
    // ore stack and no label.
    if (auto m = rt::as<mining::world::Minecart>(o)) {
      m->inventory->addItems(ore, 1 + i % 7);
    } else if (auto c = rt::as<mining::world::StorehouseObject>(o)) {
      // Three stacks: the name "Polished" sets the last gem apart from the plain ones. For i = 7
      // the chest holds 8 gems, 2 ore and 1 polished gem, and is labelled "Store 7".
      c->inventory->addItems(gem, 1 + i % 20);
      c->inventory->addItems(ore, 2);
      c->inventory->addItems(gem, 1, 0, rt::String("Polished"));
      c->set_label(rt::String("Store " + std::to_string(i % 50)));
    }
    if (auto b = rt::as<mining::world::BlueprintObject>(o)) {
      b->setBlueprint(kit);
      // Replaces the i % 99 set above, and comes after setBlueprint so that this value is the one
      // saved.
      b->health = i % 100;
    }
    w.objects.push_back(o);
  }
  auto out = rt::make<rt::io::BytesOutput>();
  for (const rt::Ref<Object>& o : w.objects) Object::save(o, out, true);
  // Ends the list; the loop over Object::load in the read run stops at this record.
  Object::writeNull(out);
  w.list = out->getBytes();
  return w;
}

void BM_PlacedObjectRecordWrite(benchmark::State& state) {
  World w = setUp();
  double seconds = 0;
  int64_t runs = 0, bytes = 0;
  for (auto _ : state) {
    // A fresh output per run, made before the clock starts, so `bytes` is the length of one list
    // and not a running total.
    auto out = rt::make<rt::io::BytesOutput>();
    const double t0 = bench::threadSeconds();
    for (const rt::Ref<Object>& o : w.objects) Object::save(o, out, true);
    Object::writeNull(out);
    seconds += bench::threadSeconds() - t0;
    bytes = out->length();
    ++runs;
  }
  state.counters["ms_per_list"] = seconds * 1e3 / static_cast<double>(runs);
  // Saving unchanged objects with the same flag and end record must give as many bytes as setUp's
  // list; the length compared is that of the last run.
  bench::require(state, bytes == w.list->length(), "the records were not written");
  rt::ClassInfo::resetAllStatics();
}

void BM_PlacedObjectRecordRead(benchmark::State& state) {
  World w = setUp();
  double seconds = 0;
  int64_t runs = 0, made = 0;
  for (auto _ : state) {
    std::vector<rt::Dynamic> kept;
    // Room for all the objects is taken before the clock starts, so growing the vector is not
    // measured as loading.
    kept.reserve(kCount);
    // Holds `made` and `kept` by reference; both outlive it, since `kept` is declared before it in
    // the same iteration.
    auto keep = rt::nativeFunction(
        [&](rt::Args a) -> rt::Dynamic {
          ++made;
          kept.push_back(a[0]);
          return rt::Dynamic();
        },
        1);
    auto in = rt::make<rt::io::BytesInput>(w.list);
    const double t0 = bench::threadSeconds();
    while (Object::load(in, 81, keep)) {
    }
    seconds += bench::threadSeconds() - t0;
    ++runs;
    // `seconds` is already closed at this point; the pause keeps the release out of the benchmark
    // library's own time too.
    state.PauseTiming();
    kept.clear();  // letting go of them is not part of loading
    state.ResumeTiming();
  }
  state.counters["ms_per_list"] = seconds * 1e3 / static_cast<double>(runs);
  // `made` runs on over all iterations, so three runs must have made 150,000 objects.
  bench::require(state, made == runs * kCount, "the records were not read");
  rt::ClassInfo::resetAllStatics();
}

}  // namespace

// The parent named is ItemObjectInfo, skipping KindInfo, which has no RT_CLASS of its own.
RT_REGISTER(PebbleInfo, "bench.placed.PebbleInfo", mining::world::ItemObjectInfo)
void PebbleInfo::__reflect(rt::ClassBuilder<PebbleInfo>&) {}
RT_REGISTER(SignInfo, "bench.placed.SignInfo", mining::world::ItemObjectInfo)
void SignInfo::__reflect(rt::ClassBuilder<SignInfo>&) {}
RT_REGISTER(ChestInfo, "bench.placed.ChestInfo", mining::world::ItemObjectInfo)
void ChestInfo::__reflect(rt::ClassBuilder<ChestInfo>&) {}
RT_REGISTER(CartInfo, "bench.placed.CartInfo", mining::world::ItemObjectInfo)
void CartInfo::__reflect(rt::ClassBuilder<CartInfo>&) {}

BENCHMARK(BM_PlacedObjectRecordWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedObjectRecordRead)->Unit(benchmark::kMillisecond);
