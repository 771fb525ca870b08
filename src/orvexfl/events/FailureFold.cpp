/*
 * Finds an earlier report by object identity and key in a linear scan, and holds the count back
 * until the flush.
 */
#include "orvexfl/events/FailureFold.hpp"

#include <utility>

#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::events {

bool FailureFold::repeat(const rt::Ref<rt::Object>& place, const std::string& key, const std::string& report) {
  for (Seen& f : seen_)
    if (f.place.get() == place.get() && f.key == key) {
      f.item->fold();
      return true;
    }
  if (seen_.size() < places_) {
    auto item =
        rt::make<LogItem>(rt::String(report.substr(0, report.find('\n'))), DeveloperConsole::ERROR_COLOR);
    seen_.push_back(Seen{place, key, report, std::move(item)});
  }
  return false;
}

void FailureFold::flush() {
  std::vector<Seen> done;
  // Emptied before tracing, so a report arriving meanwhile joins a fresh list and cannot disturb
  // this loop.
  done.swap(seen_);
  for (const Seen& f : done) {
    if (f.item->repeats <= 1 || f.item->lines->length() == 0) continue;
    const size_t cut = f.report.find('\n');
    std::string line = f.item->lines->get(0).std();
    // For "A\nB", the item holds "A" with its count and this puts back "\nB".
    if (cut != std::string::npos) line += f.report.substr(cut);
    RT_TRACE(rt::Dynamic(rt::String(line)));
  }
}

}  // namespace orvexfl::events
