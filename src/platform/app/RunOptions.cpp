#include "platform/app/RunOptions.hpp"

#include "runtime/Throw.hpp"

namespace platform::app {

RunOptions RunOptions::parse(const std::vector<rt::String>& args) {
  RunOptions o;
  const size_t n = args.size();
  for (size_t i = 0; i < n; ++i) {
    const rt::String& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const rt::String v = i + 1 < n ? args[++i] : rt::String("");
      const std::string_view t = v.isNull() ? std::string_view() : v.view();
      std::optional<int32_t> count;
      if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos && t.size() <= 9)
        count = rt::parseInt(t);
      if (!count) rt::throwString("Invalid value for --frames: " + v);
      o.frames = count;
    } else if (a == "--screenshot") {
      if (i + 1 >= n || args[i + 1].isNull() || args[i + 1].view().empty())
        rt::throwString("Missing path after --screenshot");
      o.screenshot = args[++i];
    }
  }
  return o;
}

}  // namespace platform::app
