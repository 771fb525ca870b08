#pragma once
// The scripts' regular expression: new EReg(pattern, flags), with flags any
// of "i" (ignore case), "g" (global: replace and split every match, not
// only the first), "m" (multi-line ^ and $) and "s" (dot matches line
// breaks). Patterns come from mods, so they are data: a pattern that does
// not compile, or a match that runs past the match and depth limits, is a
// script error with the reason, never a hang or a crash.
//
// match(s) -> Bool; after a match: matched(n) (group n, 0 the whole match,
// null for a group that took no part), matchedLeft(), matchedRight();
// replace(s, by) with "$1".."$9" for groups and "$$" for "$"; split(s).

#include <cstdint>
#include <string>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

namespace mining::main {

class EReg : public rt::Object {
 public:
  RT_CLASS(EReg)

  // The most steps and the deepest backtracking one match may take.
  static constexpr uint32_t MATCH_LIMIT = 200000;
  static constexpr uint32_t DEPTH_LIMIT = 2000;
  // The longest pattern accepted.
  static constexpr size_t MAX_PATTERN = 4096;

  EReg(const rt::String& pattern, const rt::String& flags);
  explicit EReg(rt::EmptyTag) {}
  ~EReg() override;

  bool match(const rt::String& s);
  rt::String matched(int32_t n);
  rt::String matchedLeft();
  rt::String matchedRight();
  rt::String replace(const rt::String& s, const rt::String& by);
  rt::Ref<rt::Array<rt::String>> split(const rt::String& s);

 private:
  // One match from `start`: true when found; throws on a limit or error.
  bool find(const std::string& subject, size_t start);

  pcre2_real_code_8* code = nullptr;
  pcre2_real_match_data_8* data = nullptr;
  pcre2_real_match_context_8* context = nullptr;
  bool global = false;
  // The subject of the last match and whether it matched.
  std::string last;
  bool found = false;
};

}  // namespace mining::main
