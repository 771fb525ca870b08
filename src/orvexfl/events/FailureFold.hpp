#pragma once
// Repeats of one script failure at one place, folded as the developer
// console folds repeated traces: the first report is written in full by the
// caller; later ones at the same place and with the same key are only
// counted into a console log item made of the first report's first line
// (LogItem::fold). `flush` writes each report counted more than once with
// the console's count (" (xN)" after its first line) followed by the rest of
// the report, then forgets everything. Up to `places` reports are followed
// at once; further ones are written as they come.
//
// The event runner folds per outermost run (place: the element, key: the
// report); a structure folds the failures of its tick script while it
// stands in an area (place: the script, key: where it runs), so that a
// script failing every frame is written once, and its count when it stops.
//
// Main thread only.

#include <cstddef>
#include <string>
#include <vector>

#include "orvexfl/LogItem.hpp"
#include "runtime/Object.hpp"

namespace orvexfl::events {

class FailureFold {
 public:
  static constexpr size_t DEFAULT_PLACES = 64;

  explicit FailureFold(size_t places = DEFAULT_PLACES) : places_(places) {}

  // True when a report with `key` at `place` was seen since the last flush:
  // it is counted and the caller writes nothing. Otherwise the report is
  // remembered (while there is room) and the caller writes it.
  bool repeat(const rt::Ref<rt::Object>& place, const std::string& key, const std::string& report);
  // Writes the counts and forgets what was seen.
  void flush();
  bool empty() const { return seen_.empty(); }

 private:
  struct Seen {
    rt::Ref<rt::Object> place;
    std::string key;
    std::string report;      // as written the first time
    rt::Ref<LogItem> item;   // its first line, with the count of repeats
  };
  size_t places_;
  std::vector<Seen> seen_;
};

}  // namespace orvexfl::events
