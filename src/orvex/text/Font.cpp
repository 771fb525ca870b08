/*
 * Builds a font in one pass over a parsed XML tree and then answers glyph and width queries from
 * the resulting map. The constructor reads the scales first because the later metrics are
 * multiplied by them, then the glyphs, then the kerning pairs, which need their glyphs in place.
 * Lookups go through findCharacter; getCharacter adds a trace on a miss, and missingReport limits
 * those traces with counters kept in the font. stringWidth decodes the text code by code and sums
 * the advances.
 */
#include "orvex/text/Font.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "runtime/Xml.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Utf8.hpp"

namespace orvex::text {

namespace {

pugi::xml_node required(const pugi::xml_node& parent, const char* name) {
  pugi::xml_node n = parent.child(name);
  if (!n) rt::throwNullReference();
  return n;
}

double fontFloatAttr(const pugi::xml_node& e, const char* name) { return rt::parseFloat(e.attribute(name).value()); }

}  // namespace

Font::Font(const pugi::xml_node& root, const rt::String& path) {
  pugi::xml_node page = required(required(root, "pages"), "page");
  file = rt::String(page.attribute("file").value());
  // The shared scale is read before the two specific ones so that they overwrite it: internalScale
  // 0.5 with internalScaleX 2 gives X 2 and Y 0.5. An absent attribute leaves the default of 1.
  if (pugi::xml_attribute a = root.attribute("internalScale")) internalScaleX = internalScaleY = rt::parseFloat(a.value());
  if (pugi::xml_attribute a = root.attribute("internalScaleX")) internalScaleX = rt::parseFloat(a.value());
  if (pugi::xml_attribute a = root.attribute("internalScaleY")) internalScaleY = rt::parseFloat(a.value());
  // The prefix keeps its slash: path "ui/a.fnt" with page file "a.png" gives "ui/a.png". A path
  // without a slash leaves the page's name as it was read.
  int32_t slash = path.lastIndexOf("/");
  if (slash >= 0) file = path.substr(0, slash + 1) + file;

  pugi::xml_node info = required(root, "info");
  fontName = rt::String(info.attribute("face").value());
  size = fontFloatAttr(info, "size") * internalScaleY;

  pugi::xml_node common = required(root, "common");
  lineHeight = fontFloatAttr(common, "lineHeight") * internalScaleY;
  // Needs lineHeight from the line before. Both values carry the Y scale, so it cancels out: base
  // 24 and lineHeight 32 at scale 0.5 give 12 / 16 = 0.75.
  baseline = fontFloatAttr(common, "base") * internalScaleY / lineHeight;
  double offX = 0, offY = 0;
  if (pugi::xml_attribute a = common.attribute("xoffset")) offX = rt::parseFloat(a.value()) * internalScaleX;
  if (pugi::xml_attribute a = common.attribute("yoffset")) offY = rt::parseFloat(a.value()) * internalScaleY;

  characters = rt::make<rt::IntMap<rt::Ref<Character>>>();
  rt::Ref<Font> self(this);
  for (pugi::xml_node c : required(root, "chars").children("char")) {
    auto ch = rt::make<Character>(c, self);
    // offX and offY were scaled when read, so they are added here without a further factor.
    ch->xoffset += offX;
    ch->yoffset += offY;
    characters->set(ch->id, ch);
  }

  if (pugi::xml_node kernings = root.child("kernings")) {
    for (pugi::xml_node k : kernings.children("kerning")) {
      Character* second = findCharacter(rt::parseInt(k.attribute("second").value()).value_or(0));
      if (!second) continue;
      int32_t first = rt::parseInt(k.attribute("first").value()).value_or(0);
      double amount = fontFloatAttr(k, "amount");
      // Amounts are horizontal and take the X scale: -2 at scale 0.5 is stored as -1. The pair is
      // passed over when the glyph has no kerning map.
      if (second->kernings) second->kernings->set(first, amount * internalScaleX);
    }
  }
}

// Reached for lead bytes from 0x80 up. The decoder is told how many bytes remain and reports in
// used how many it consumed. Its negative results become the replacement code, which leaves -1
// free to mean "no previous code" in stringWidth.
int32_t Font::nextCodeSlow(const uint8_t*& p, const uint8_t* end) {
  size_t used = 1;
  int32_t c = rt::io::Utf8::next(p, static_cast<size_t>(end - p), used);
  p += used;
  return c < 0 ? rt::io::Utf8::kReplacement : c;
}

namespace {

// Strips trailing zeros and looks at what is left: 1000 shrinks to 1 and passes, 120 stops at 12
// and fails, and 0 skips the loop and fails.
bool isPowerOfTen(uint64_t n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}

}  // namespace

// A line of the same mark repeated (a peer's chat line of combining marks)
// writes one trace and a few counts, not a trace per mark.
std::string Font::missingReport(int32_t code) {
  uint64_t* count = nullptr;
  if (auto it = missing_.find(code); it != missing_.end())
    count = &it->second;
  else if (missing_.size() < kFoldedCodes)
    count = &missing_.emplace(code, 0).first->second;
  // Null here means the code is new and missing_ is already full. Such misses share one counter,
  // which gives a report at 1, 10, 100 and so on, so the map's size stays bounded whatever the
  // texts contain.
  if (!count) {
    ++missingOthers_;
    return isPowerOfTen(missingOthers_)
               ? "Character not found: " + std::to_string(missingOthers_) + " more code points (folded)"
               : std::string();
  }
  ++*count;
  // Tested before the power-of-ten case because 1 is a power of ten too and would otherwise be
  // worded as a folded repeat.
  if (*count == 1) return "Character not found: " + std::to_string(code);
  if (isPowerOfTen(*count))
    return "Character not found: " + std::to_string(code) + " (" + std::to_string(*count) + " times, folded)";
  return std::string();
}

rt::Ref<Character> Font::getCharacter(int32_t code) {
  if (Character* c = findCharacter(code)) return rt::Ref<Character>(c);
  // Space and the control codes up to 32 may lack a glyph without being reported; they return null
  // like other misses.
  if (code > 32)
    if (const std::string report = missingReport(code); !report.empty()) RT_TRACE(rt::Dynamic(rt::String(report)));
  return nullptr;
}

double Font::stringWidth(const rt::String& text) {
  double w = 0;
  int32_t last = -1;
  std::string_view v = text.view();
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  const auto* end = p + v.size();
  while (p < end) {
    int32_t code = nextCode(p, end);
    // Hits use the raw pointer and so leave the glyph's reference count alone. Only a miss goes on
    // to getCharacter, whose result is ignored.
    if (Character* c = findCharacter(code))
      w += c->kerning(last) + c->xadvance;
    else
      getCharacter(code);  // reports the missing code
    last = code;
  }
  return w;
}

}  // namespace orvex::text

namespace {
// Constructor used through reflection: it unwraps the Xml object to the node that the C++
// constructor expects, and a null document throws before a Font is made.
rt::Ref<rt::Object> makeFont(rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  return rt::make<orvex::text::Font>(e->node(), rt::arg(a, 1).toStringOrNull());
}
}  // namespace

RT_REGISTER(orvex::text::Font, "com.tamsinvoll.orvex.text.Font", rt::Object)
void orvex::text::Font::__reflect(rt::ClassBuilder<Font>& b) {
  b.ctorRaw(&makeFont)
      .field("fontName", &Font::fontName)
      .field("size", &Font::size)
      .field("lineHeight", &Font::lineHeight)
      .field("baseline", &Font::baseline)
      .field("characters", &Font::characters)
      .field("file", &Font::file)
      .field("userData", &Font::userData)
      .field("internalScaleX", &Font::internalScaleX)
      .field("internalScaleY", &Font::internalScaleY)
      .method("getCharacter", &Font::getCharacter)
      .method("stringWidth", &Font::stringWidth);
}
