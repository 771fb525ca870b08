/*
 * Walks the arguments once, left to right, and fills a RunOptions. An option that takes a value
 * moves the index past it, so the value is not read as an option itself. Unknown arguments are
 * skipped, a repeated option overwrites the earlier one, and a bad value throws at once.
 */
#include "platform/app/RunOptions.hpp"

#include <charconv>

#include "runtime/Throw.hpp"

namespace platform::app {

namespace {

std::string_view text(const rt::String& v) { return v.isNull() ? std::string_view() : v.view(); }

// A null or empty next argument counts as missing, just like none at all.
bool missing(const std::vector<rt::String>& args, size_t i) { return i + 1 >= args.size() || text(args[i + 1]).empty(); }

}  // namespace

RunOptions RunOptions::parse(const std::vector<rt::String>& args) {
  RunOptions o;
  const size_t n = args.size();
  for (size_t i = 0; i < n; ++i) {
    const rt::String& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const rt::String v = i + 1 < n ? args[++i] : rt::String("");
      const std::string_view t = text(v);
      std::optional<int32_t> count;
      // Nine digits at most: 999999999 fits int32_t, whereas ten digits could exceed 2147483647.
      // The digit test also rules out signs and spaces.
      if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos && t.size() <= 9)
        count = rt::parseInt(t);
      if (!count) rt::throwString("Invalid value for --frames: " + v);
      o.frames = count;
    } else if (a == "--screenshot") {
      if (missing(args, i)) rt::throwString("Missing path after --screenshot");
      o.screenshot = args[++i];
    } else if (a == "--input") {
      if (missing(args, i)) rt::throwString("Missing path after --input");
      o.input = std::make_shared<const InputScript>(InputScript::load(std::string(text(args[++i]))));
    } else if (a == "--seed") {
      const rt::String v = i + 1 < n ? args[++i] : rt::String("");
      const std::string_view t = text(v);
      uint64_t seed = 0;
      // A number above 2^64 - 1, such as 18446744073709551616, is reported through `ec`.
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seed);
      // Digits only: no sign, no spaces, nothing after the number.
      if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos || ec != std::errc() ||
          end != t.data() + t.size())
        rt::throwString("Invalid value for --seed: " + v);
      o.seed = seed;
    }
  }
  return o;
}

}  // namespace platform::app
