// Wraps a PCRE2 pattern for scripts. The constructor compiles it once and allocates the match data
// and limits that each later search reuses. All searching goes through find, which leaves the
// offsets of the match in data; match also keeps its subject, since matched, matchedLeft and
// matchedRight cut their results out of it by those offsets. replace and split loop over find on a
// subject of their own. The code unit width has to be defined before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "mining/main/EReg.hpp"

#include <pcre2.h>

#include "runtime/Throw.hpp"

namespace mining::main {

namespace {

std::string errorText(int code) {
  PCRE2_UCHAR buf[256];
  pcre2_get_error_message(code, buf, sizeof buf);
  return reinterpret_cast<const char*>(buf);
}

}  // namespace

EReg::EReg(const rt::String& pattern, const rt::String& flags) {
  const std::string p = pattern.isNull() ? std::string() : pattern.std();
  const std::string f = flags.isNull() ? std::string() : flags.std();
  if (p.size() > MAX_PATTERN) rt::throwString("EReg: pattern longer than " + std::to_string(MAX_PATTERN) + " bytes");
  // Malformed UTF-8 in a subject then simply does not match; with PCRE2_UTF alone it would make
  // pcre2_match return an error, which find throws.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  for (char c : f) {
    switch (c) {
      case 'i': options |= PCRE2_CASELESS; break;
      case 'm': options |= PCRE2_MULTILINE; break;
      case 's': options |= PCRE2_DOTALL; break;
      case 'g': global = true; break;
      case 'u': break;  // always UTF-8
      default: rt::throwString(std::string("EReg: unknown flag '") + c + "'");
    }
  }
  int err = 0;
  PCRE2_SIZE offset = 0;
  code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), options, &err, &offset, nullptr);
  if (!code)
    rt::throwString("EReg: bad pattern /" + p + "/ at " + std::to_string(offset) + ": " + errorText(err));
  // Sized from the pattern, so there is an offset pair for the whole match and for each group.
  data = pcre2_match_data_create_from_pattern(code, nullptr);
  context = pcre2_match_context_create(nullptr);
  if (!data || !context) rt::throwString("EReg: out of memory");
  // The limits act only through this context, so find has to pass it to every pcre2_match.
  pcre2_set_match_limit(context, MATCH_LIMIT);
  pcre2_set_depth_limit(context, DEPTH_LIMIT);
}

EReg::~EReg() {
  if (context) pcre2_match_context_free(context);
  if (data) pcre2_match_data_free(data);
  if (code) pcre2_code_free(code);
}

bool EReg::find(const std::string& subject, size_t start) {
  // An object built from EmptyTag has no compiled pattern.
  if (!code) rt::throwString("EReg: not compiled");
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, 0, data,
                             context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
    rt::throwString("EReg: the match took too long (" + errorText(rc) + ")");
  if (rc < 0) rt::throwString("EReg: match failed (" + errorText(rc) + ")");
  return true;
}

bool EReg::match(const rt::String& s) {
  last = s.isNull() ? std::string() : s.std();
  found = find(last, 0);
  return found;
}

rt::String EReg::matched(int32_t n) {
  if (!found) rt::throwString("EReg: no match");
  // The count includes group 0: a pattern with two groups has 3 pairs, so n may be 0 to 2.
  if (n < 0 || static_cast<uint32_t>(n) >= pcre2_get_ovector_count(data)) rt::throwString("EReg: no group " + std::to_string(n));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  // A group that took no part gives null, unlike one that matched empty text, which gives "".
  if (ov[2 * n] == PCRE2_UNSET) return rt::String();
  return rt::String(last.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]));
}

rt::String EReg::matchedLeft() {
  if (!found) rt::throwString("EReg: no match");
  return rt::String(last.substr(0, pcre2_get_ovector_pointer(data)[0]));
}

rt::String EReg::matchedRight() {
  if (!found) rt::throwString("EReg: no match");
  return rt::String(last.substr(pcre2_get_ovector_pointer(data)[1]));
}

rt::String EReg::replace(const rt::String& s, const rt::String& by) {
  const std::string subject = s.isNull() ? std::string() : s.std();
  const std::string with = by.isNull() ? std::string() : by.std();
  std::string out;
  size_t at = 0;
  // The whole subject is passed with a start offset, so ^ and lookbehind still see what precedes
  // it: without "m", ^a replaces only the first letter of "aaa". The bound includes the end, where
  // an empty match is still possible.
  while (at <= subject.size() && find(subject, at)) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    const uint32_t groups = pcre2_get_ovector_count(data);
    out.append(subject, at, ov[0] - at);
    for (size_t i = 0; i < with.size(); ++i) {
      if (with[i] == '$' && i + 1 < with.size()) {
        const char c = with[i + 1];
        if (c == '$') {
          out += '$';
          ++i;
          continue;
        }
        if (c >= '0' && c <= '9') {
          const uint32_t g = static_cast<uint32_t>(c - '0');
          // Only one digit is read, so "$12" is group 1 followed by "2". A group that is missing
          // or took no part inserts nothing.
          if (g < groups && ov[2 * g] != PCRE2_UNSET) out.append(subject, ov[2 * g], ov[2 * g + 1] - ov[2 * g]);
          ++i;
          continue;
        }
      }
      out += with[i];
    }
    const size_t end = ov[1];
    if (end == ov[0]) {
      // An empty match: keep the next character and go on past it.
      if (end < subject.size()) out += subject[end];
      // Without this step the same empty match would be found forever. With "g", replacing x* by
      // "-" in "ab" gives "-a-b-".
      at = end + 1;
    } else {
      at = end;
    }
    if (!global) break;
  }
  // After an empty match at the end, at is one past the size, where append would throw.
  if (at < subject.size()) out.append(subject, at, std::string::npos);
  return rt::String(out);
}

rt::Ref<rt::Array<rt::String>> EReg::split(const rt::String& s) {
  const std::string subject = s.isNull() ? std::string() : s.std();
  auto out = rt::make<rt::Array<rt::String>>();
  // piece is where the pending piece begins and at is where the search resumes; they differ only
  // after empty matches.
  size_t piece = 0, at = 0;
  while (at <= subject.size() && find(subject, at)) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    if (ov[1] == ov[0]) {
      // An empty match splits nothing; look again one character on.
      at = ov[1] + 1;
      if (at > subject.size()) break;
      continue;
    }
    out->push(rt::String(subject.substr(piece, ov[0] - piece)));
    piece = at = ov[1];
    if (!global) break;
  }
  // The rest is pushed even when empty, so the result has at least one element. Splitting "a,b,c"
  // on a comma gives three pieces with "g", but "a" and "b,c" without.
  out->push(rt::String(subject.substr(piece)));
  return out;
}

}  // namespace mining::main

RT_REGISTER(mining::main::EReg, "EReg", rt::Object)
void mining::main::EReg::__reflect(rt::ClassBuilder<EReg>& b) {
  using E = EReg;
  b.ctor<rt::String, rt::String>()
      .method("match", &E::match)
      .method("matched", &E::matched)
      .method("matchedLeft", &E::matchedLeft)
      .method("matchedRight", &E::matchedRight)
      .method("replace", &E::replace)
      .method("split", &E::split);
}
