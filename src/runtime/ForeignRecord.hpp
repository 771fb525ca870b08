#pragma once
// Builds a record from fields whose names come from outside input (a web
// reply, a stored record): names the game does not know stay the record's
// own (rt::Anon::addForeign), and repeated names are found through an index
// of the names added so far, so a record of n fields costs O(n) to build
// however many there are.
//
//   rt::ForeignRecord r;
//   if (r.find(name) >= 0) ...  // a repeated name
//   r.set(name, value);         // adds it, or replaces the earlier value in its place
//   rt::Ref<rt::Anon> done = r.record;

#include <string_view>
#include <unordered_map>

#include "runtime/Anon.hpp"

namespace rt {

class ForeignRecord {
 public:
  ForeignRecord() : record(make<Anon>()) {}

  // The place of the field of that name, or -1.
  long find(std::string_view name) {
    if (record->size() < kLinear) {
      const auto& e = record->entries();
      for (size_t i = 0; i < e.size(); ++i)
        if (e[i].first.view() == name) return static_cast<long>(i);
      return -1;
    }
    if (index_.empty())
      for (size_t i = 0; i < record->size(); ++i) index_.emplace(record->entries()[i].first.view(), i);
    auto it = index_.find(name);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
  }

  void set(std::string_view name, const Dynamic& value) {
    if (long i = find(name); i >= 0) {
      record->setAt(static_cast<size_t>(i), value);
      return;
    }
    record->addForeign(name, value);
    // The view points at the name's data, which the record keeps while this index lives.
    if (!index_.empty()) index_.emplace(record->entries().back().first.view(), record->size() - 1);
  }

  Ref<Anon> record;

 private:
  // Small records (nearly all) are searched; larger ones get the index.
  static constexpr size_t kLinear = 16;
  std::unordered_map<std::string_view, size_t> index_;
};

}  // namespace rt
