// libFuzzer target: any bytes as a list of placed-object records (item
// objects of every kind, blueprints) of any readable save version. The first
// byte picks the version (11 to 81, so every version gate of the records is
// reached: the label from 74, the framed payload from 56, ids from 75), the
// second the network transfer switch; the rest are records up to the null
// end. Reading hands over objects, skips broken records or throws a value
// (a stream that ends inside a record), and never crashes. Every object read
// writes a current record that reads back into an object writing the same
// bytes.
//
// The kinds are a table (`kKinds`): a definition id, its item element and a
// factory of the kind's objects. A kind joins the target with one row.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_placed_object_record_fuzz -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Minecart.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/SmelterObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::world::ItemObjectInfo;
using mining::world::Object;
using mining::world::ObjectInfo;
using Factory = std::function<rt::Ref<Object>(const rt::Ref<ObjectInfo>&, double, double)>;

struct Kind {
  const char* id;
  const char* item;  // the item element
  Factory make;
};

template <class T>
Factory of() {
  return [](const rt::Ref<ObjectInfo>& info, double x, double y) -> rt::Ref<Object> {
    return rt::create<T>(info, x, y);
  };
}

// One row per kind of placed object whose record is read here.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"pebble", "<item id='pebble'/>", of<mining::world::ItemObject>()},
      {"sign", "<item id='sign' object='sign'/>", of<mining::world::SignObject>()},
      {"chest", "<item id='chest' object='storehouse'/>", of<mining::world::StorehouseObject>()},
      {"cart", "<item id='cart' object='minecart' rail='rail'/>", of<mining::world::Minecart>()},
      {"brazier", "<item id='brazier' object='fuelable' durability='100'/>", of<mining::world::FuelableObject>()},
      {"forge", "<item id='forge' object='smelter' durability='100'/>", of<mining::world::SmelterObject>()},
      {"dynamo", "<item id='dynamo' object='powerplant' powerCost='2'/>", of<mining::world::PowerplantObject>()},
  };
  return k;
}

// The item object definition of a row: its objects come from the row's factory.
class FuzzPlacedInfo : public ItemObjectInfo {
 public:
  RT_CLASS(FuzzPlacedInfo)
  FuzzPlacedInfo(const rt::Ref<mining::item::ItemInfo>& item, const Factory* make)
      : ItemObjectInfo(item), make_(make) {}
  explicit FuzzPlacedInfo(rt::EmptyTag) : ItemObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    return make_ ? (*make_)(rt::Ref<ObjectInfo>(this), x.toFloat(), y.toFloat()) : nullptr;
  }

 private:
  const Factory* make_ = nullptr;
};

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void define() {
  // What the records name besides the kinds: items kept in storage, a blueprint's item and its structure.
  for (const char* item : {"<item id='gem' weight='1'/>", "<item id='ore' weight='2.5'/>",
                           "<item id='kit'><action id='build' structure='hut' buildTime='2'/></item>"})
    mining::item::ItemInfo::loadItem(view(item));
  mining::structure::StructureInfo::set(rt::String("hut"),
                                        rt::make<mining::structure::StructureInfo>(
                                            view("<structure id='hut' width='32' height='32'/>")));
  for (const Kind& k : kinds()) {
    mining::item::ItemInfo::loadItem(view(k.item));
    ObjectInfo::loadInfo(rt::make<FuzzPlacedInfo>(mining::item::ItemInfo::_get(rt::String(k.id)), &k.make));
  }
  ObjectInfo::loadInfo(rt::make<mining::world::BlueprintInfo>());
}

std::vector<uint8_t> record(const rt::Ref<Object>& o) {
  auto out = rt::make<rt::io::BytesOutput>();
  Object::save(o, out, true);
  return out->data();
}

}  // namespace

RT_REGISTER(FuzzPlacedInfo, "fuzz.placed.FuzzPlacedInfo", mining::world::ItemObjectInfo)
void FuzzPlacedInfo::__reflect(rt::ClassBuilder<FuzzPlacedInfo>&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 18) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2));
  std::vector<rt::Ref<Object>> objects;
  auto keep = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        objects.push_back(a[0].as<Object>());
        return rt::Dynamic();
      },
      1);
  try {
    for (int32_t n = 0; n < 20000 && Object::load(in, version, keep); ++n) {
    }
  } catch (const rt::Throw&) {
    // A record cut short (before 56 nothing frames a kind's payload).
  }
  for (const auto& o : objects) {
    if (!o || !o->info) std::abort();
    const std::vector<uint8_t> first = record(o);
    if (first.empty()) continue;  // left out: a payload too large to frame
    rt::Ref<Object> back;
    auto take = rt::nativeFunction(
        [&](rt::Args a) -> rt::Dynamic {
          back = a[0].as<Object>();
          return rt::Dynamic();
        },
        1);
    if (!Object::load(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, take) || !back ||
        record(back) != first)
      std::abort();
  }
  mining::world::Area::__WRITE_IDS = false;
  rt::ClassInfo::resetAllStatics();
  return 0;
}
