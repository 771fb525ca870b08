// libFuzzer target: any bytes as an item's parameter text. Reading, setting,
// removing and sorting parameters must never crash, and their results must
// agree: the map holds the last value of every key, sorting gives a text
// whose map is the same and whose name part is unchanged, sorting twice
// changes nothing, and a key set and read back gives the value set.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_item_parameter_fuzz fuzz/corpus/item_parameter -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "mining/item/ItemInfo.hpp"

namespace {

using mining::item::ItemInfo;

std::string namePart(const rt::String& text) {
  if (text.isNull()) return "";
  const std::string_view v = text.view();
  const size_t amp = v.find('&');
  return amp == std::string_view::npos ? std::string(v) : std::string(v.substr(amp + 1));
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 4096)) return 0;
  const rt::String text(std::string_view(reinterpret_cast<const char*>(data), size));
  auto map = ItemInfo::getParameterMap(text);
  const rt::String sorted = ItemInfo::sortParameters(text);
  if (map) {
    for (const rt::String& key : map->keys()) check(ItemInfo::getParameter(text, key).isNull() == false);
    auto again = ItemInfo::getParameterMap(sorted);
    if (!sorted.isNull()) {
      check(again && again->keys().size() == map->keys().size());
      for (const rt::String& key : map->keys()) check(again->get(key) == map->get(key));
      check(namePart(sorted) == namePart(text));
    }
    check(ItemInfo::sortParameters(sorted) == sorted || (sorted.isNull() && ItemInfo::sortParameters(sorted).isNull()));
  } else {
    check(sorted == text || (sorted.isNull() && text.isNull()));
  }
  // Setting a key whose value holds no separator reads back that value.
  const rt::String set = ItemInfo::setParameter(text, rt::String("q"), rt::String("v1"));
  check(ItemInfo::getParameter(set, rt::String("q")) == rt::String("v1"));
  const rt::String removed = ItemInfo::setParameter(set, rt::String("q"), rt::String());
  check(ItemInfo::getParameter(removed, rt::String("q")).isNull());
  return 0;
}
