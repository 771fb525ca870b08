#include "mining/network/PlayerName.hpp"

#include <locale.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utypes.h>
#include <wctype.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "runtime/io/Utf8.hpp"

namespace mining::network {

namespace {

struct Range {
  int32_t first, last;
};

// General category Cf (Unicode 15).
constexpr Range kFormat[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool in(const Range* begin, const Range* end, int32_t c) {
  for (const Range* r = begin; r != end; ++r)
    if (c >= r->first && c <= r->last) return true;
  return false;
}

// The C library's Unicode classification (C.UTF-8 is built into the C
// library), or none: then only the explicit rules hold.
locale_t unicode() {
  static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return l;
}

// The confusable-skeleton checker, made once; ICU's checks on a checker
// that is no longer configured are safe from every thread.
const USpoofChecker* spoofChecker() {
  struct Close {
    void operator()(USpoofChecker* sc) const { uspoof_close(sc); }
  };
  static const std::unique_ptr<USpoofChecker, Close> checker([] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* sc = uspoof_open(&status);
    if (U_FAILURE(status)) {
      if (sc) uspoof_close(sc);
      return static_cast<USpoofChecker*>(nullptr);
    }
    return sc;
  }());
  return checker.get();
}

bool isMark(int32_t c) {
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

icu::UnicodeString nfc(const icu::UnicodeString& s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || !n) return s;
  icu::UnicodeString out = n->normalize(s, status);
  return U_FAILURE(status) ? s : out;
}

icu::UnicodeString skeleton(const icu::UnicodeString& s) {
  const USpoofChecker* sc = spoofChecker();
  if (!sc) return s;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out;
  uspoof_getSkeletonUnicodeString(sc, 0, s, out, &status);
  return U_FAILURE(status) ? s : out;
}

// Compatibility forms read as their letters (a fullwidth "Ｒ" as "R", a
// ligature as its letters), which the confusables table leaves to this;
// case folded on the way.
icu::UnicodeString compatibility(const icu::UnicodeString& s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status) || !nfkc) return s;
  icu::UnicodeString out = nfkc->normalize(s, status);
  return U_FAILURE(status) ? s : out;
}

// Folded once more and stripped of the marks the decomposed skeleton left
// standing alone (a small accent is easily missed in the game's pixel font).
std::string bare(icu::UnicodeString text) {
  text.foldCase();
  icu::UnicodeString kept;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    const int8_t type = u_charType(c);
    if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK) kept.append(c);
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

// The Latin small capitals (the phonetic letters of U+1D00 and on, the IPA
// ones around U+0280 and the later additions) and the letter each reads as:
// the confusables table leaves them unmapped.
struct SmallCapital {
  UChar32 c;
  char letter;
};
constexpr SmallCapital kSmallCapitals[] = {
    {0x0262, 'g'}, {0x026A, 'i'}, {0x0274, 'n'}, {0x0280, 'r'}, {0x028F, 'y'}, {0x0299, 'b'}, {0x029C, 'h'},
    {0x029F, 'l'}, {0x1D00, 'a'}, {0x1D04, 'c'}, {0x1D05, 'd'}, {0x1D07, 'e'}, {0x1D0A, 'j'}, {0x1D0B, 'k'},
    {0x1D0D, 'm'}, {0x1D0F, 'o'}, {0x1D18, 'p'}, {0x1D1B, 't'}, {0x1D1C, 'u'}, {0x1D20, 'v'}, {0x1D21, 'w'},
    {0x1D22, 'z'}, {0xA730, 'f'}, {0xA731, 's'}, {0xA7AF, 'q'},
};

icu::UnicodeString smallCapitalsRead(const icu::UnicodeString& s) {
  icu::UnicodeString out;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    UChar32 c = s.char32At(i);
    for (const SmallCapital& sc : kSmallCapitals)
      if (sc.c == c) c = static_cast<UChar32>(sc.letter);
    out.append(c);
  }
  return out;
}

bool validUtf8(std::string_view name) {
  return rt::io::Utf8::isValid(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

}  // namespace

bool PlayerName::isMarkup(int32_t c) { return c == '[' || c == ']' || c == '{' || c == '}' || c == '%'; }

std::string PlayerName::refusal(std::string_view name) {
  if (!validUtf8(name)) return "not UTF-8";
  const icu::UnicodeString text =
      nfc(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))));
  if (text.isEmpty()) return "empty";
  if (isMark(text.char32At(0))) return "a combining mark first";
  if (u_isUWhiteSpace(text.char32At(0)) || u_isUWhiteSpace(text.char32At(text.length() - 1)))
    return "space at an end";
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (c != ' ' && (u_charType(c) == U_SPACE_SEPARATOR || u_isUWhiteSpace(c))) return "a space other than U+0020";
    if (isMarkup(c)) return "a markup character";
  }
  // Marks are counted decomposed, as they stack on their letter.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::UnicodeString parts = U_SUCCESS(status) && nfd ? nfd->normalize(text, status) : text;
  size_t marks = 0;
  for (int32_t i = 0; i < parts.length(); i = parts.moveIndex32(i, 1)) {
    marks = isMark(parts.char32At(i)) ? marks + 1 : 0;
    if (marks > kMaxMarks) return "too many combining marks";
  }
  return std::string();
}

std::string PlayerName::key(std::string_view name) { return keys(name).folded; }

PlayerName::Keys PlayerName::keys(std::string_view name) {
  if (!validUtf8(name)) return {};
  const icu::UnicodeString typed =
      smallCapitalsRead(nfc(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
  Keys out;
  // Case folded first: "VOLE" and "vole" meet.
  icu::UnicodeString folded = typed;
  folded.foldCase();
  out.folded = bare(skeleton(compatibility(folded)));
  // The skeleton of the name as typed first: a capital "I" reads as "l"
  // there, before folding makes it an "i" ("VoIe" meets "Vole").
  out.typed = bare(skeleton(compatibility(skeleton(typed))));
  return out;
}

bool PlayerName::sameToReader(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return keys(a).meets(keys(b));
}

const std::string* PlayerName::passesFor(std::string_view name, const std::vector<std::string>& known) {
  if (std::find(known.begin(), known.end(), name) != known.end()) return nullptr;
  const Keys mine = keys(name);
  if (mine.folded.empty()) return nullptr;
  for (const std::string& k : known)
    if (keys(k).meets(mine)) return &k;
  return nullptr;
}

bool PlayerName::isFormat(int32_t c) { return in(std::begin(kFormat), std::end(kFormat), c); }

bool PlayerName::isPrivateUse(int32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

bool PlayerName::allowed(int32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) return false;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  // Noncharacters: U+FDD0..U+FDEF and the last two of every plane.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
  if (isFormat(c) || isPrivateUse(c)) return false;
  if (locale_t l = unicode()) return iswprint_l(static_cast<wint_t>(c), l) != 0;
  return true;
}

}  // namespace mining::network
