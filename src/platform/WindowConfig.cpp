/*
 * Applies the command-line display options and supplies fallbacks for an unusable frame rate or an
 * empty title.
 */
#include "platform/WindowConfig.hpp"

#include "Version.hpp"

namespace platform {

std::optional<int32_t> WindowConfig::parseFrameRate(std::string_view text) { return rt::parseInt(text); }

void WindowConfig::applyCommandLine(const std::vector<rt::String>& args) {
  const size_t n = args.size();
  for (size_t i = 0; i < n; ++i) {
    if (args[i] == "-fps") {
      ++i;
      // Failure also clears the default 500, so frameRate() gives 60. In "-fps -vsync true",
      // "-vsync" is consumed as the rate and vsync stays unchanged.
      fps = i < n && !args[i].isNull() ? parseFrameRate(args[i].view()) : std::nullopt;
      frameRateGiven = fps && *fps > 0;
    } else if (args[i] == "-vsync") {
      ++i;
      vsync = i < n && args[i] == "true";
    }
  }
}

double WindowConfig::frameRate() const { return fps && *fps > 0 ? static_cast<double>(*fps) : kFallbackFrameRate; }

rt::String WindowConfig::windowTitle() const {
  return title.isNull() || title.view().empty() ? rt::String(KELVANE_TITLE) : title;
}

}  // namespace platform
