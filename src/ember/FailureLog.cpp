#include "ember/FailureLog.hpp"

#include <exception>
#include <string>
#include <vector>

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace ember {

void FailureLog::report(const rt::Dynamic& failure) {
  std::vector<std::string> frames;
  if (std::current_exception()) {
    frames = rt::currentExceptionStack().describe();
    // The recorded stack runs from the throw to the outermost frame; the
    // frames it shares with the current stack (compared by name from the
    // outermost end) are below the handler and left out, except the
    // innermost shared one, the handler's own frame.
    const std::vector<std::string> here = rt::StackTrace::capture(1).describe();
    size_t shared = 0;
    while (shared < frames.size() && shared < here.size() &&
           frames[frames.size() - 1 - shared] == here[here.size() - 1 - shared])
      ++shared;
    if (shared > 0) frames.resize(frames.size() - shared + 1);
  }
  std::string text = failure.toString().std();
  for (const std::string& f : frames) {
    // A frame names a class (or namespace) and a function; bare entry
    // points such as "main" carry neither and are left out.
    if (f.find('.') == std::string::npos) continue;
    text += "\nCalled from ";
    text += f;
  }
  RT_TRACE(rt::Dynamic(rt::String(text)));
}

}  // namespace ember
