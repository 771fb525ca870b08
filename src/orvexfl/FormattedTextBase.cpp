#include "orvexfl/FormattedTextBase.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "orvex/text/FontManager.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

using orvex::text::Character;
using orvex::text::CharacterPlacer;
using orvex::text::CharacterPos;
using orvex::text::Font;

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A colour value: leading blanks, a sign and "0x" accepted, hexadecimal
// digits up to the first other character (32-bit wrap); no digits gives 0.
int32_t readHex(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlankChar(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  uint32_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    v = v * 16 + d;
  }
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

// The text still to be parsed and the read position (bytes) in it; shared
// with the insert function, which may outlive the parse harmlessly.
struct ParseState {
  std::string text;
  size_t i = 0;
};

}  // namespace

FormattedTextBase::FormattedTextBase(double width, bool wrap, int32_t alignment, bool wordWrap, double linePadding) {
  FormattedTextBase::setStyle(width, wrap, alignment, wordWrap, linePadding);
  default_font = orvex::text::FontManager::defaultFont;
  bold = namedFont("bold");
  if (!bold) bold = default_font;
  italic = namedFont("italic");
  if (!italic) italic = default_font;
}

rt::Ref<FormattedTextBase::Mutable> FormattedTextBase::namedFont(const rt::String& name) {
  const auto& fonts = orvex::text::FontManager::font_map;
  if (!fonts) return nullptr;
  const rt::Ref<Mutable>* entry = fonts->find(name);
  if (!entry || !*entry) return nullptr;
  if (!(*entry)->get().as<Font>()) return nullptr;
  return *entry;
}

void FormattedTextBase::setStyle(double width, bool wrap, int32_t alignment, bool wordWrap, double linePadding) {
  if (wrap)
    placer = rt::make<orvex::text::WrapCharacterPlacer>(width, alignment, wordWrap, linePadding);
  else
    placer = rt::make<CharacterPlacer>(width, alignment);
}

bool FormattedTextBase::startCustomTag(const rt::String&, const rt::String&, const rt::Ref<GlyphMap>&,
                                       const rt::Ref<rt::Function>&) {
  return false;
}

void FormattedTextBase::renderText(const rt::Ref<GlyphMap>&) {}

void FormattedTextBase::prepareMap(const rt::Ref<GlyphMap>&) {}

bool FormattedTextBase::endCustomTag(const rt::String&) { return false; }

void FormattedTextBase::setText(const rt::String& text) {
  rt::Ref<CharacterPlacer> p = placer;  // held: a hook may install another placer
  if (!p) rt::throwNullReference();
  p->reset();
  auto map = rt::make<GlyphMap>();
  prepareMap(map);
  parseFormattedText(text.isNull() ? rt::String("") : text, map);
  p->finish();
  renderText(map);
}

void FormattedTextBase::parseFormattedText(const rt::String& text, const rt::Ref<GlyphMap>& map) {
  rt::Ref<Mutable> font = default_font;
  int32_t size = default_size;
  int32_t color = default_color;
  std::vector<int32_t> colors;
  auto st = std::make_shared<ParseState>();
  st->text = text.std();
  rt::Ref<rt::Function> insert;  // made on the first custom tag
  auto run = [&](std::string_view s) { addText(rt::String(s), font, map, size, color); };

  while (st->i < st->text.size()) {
    const std::string& t = st->text;
    const size_t i = st->i;
    const size_t j = t.find('[', i);
    if (j == std::string::npos) {
      run(std::string_view(t).substr(i));
      break;
    }
    if (j > i) run(std::string_view(t).substr(i, j - i));
    st->i = j + 1;
    if (j + 1 < t.size() && t[j + 1] == '[') {
      run("[");
      st->i += 1;
      continue;
    }
    const size_t k = t.find(']', st->i);
    if (k == std::string::npos) {
      run(std::string_view(t).substr(j));
      break;
    }
    const std::string tag = t.substr(st->i, k - st->i);
    st->i = k + 1;
    if (!tag.empty() && tag[0] == '/') {
      const std::string_view name = std::string_view(tag).substr(1);
      if (name == "b" || name == "i" || name == "font") {
        font = default_font;
      } else if (name == "color") {
        if (colors.empty()) {
          color = default_color;
        } else {
          color = colors.back();
          colors.pop_back();
        }
      } else if (name == "size") {
        size = default_size;
      } else {
        endCustomTag(rt::String(name));
      }
      continue;
    }
    const size_t eq = tag.find('=');
    const std::string name = eq == std::string::npos ? tag : tag.substr(0, eq);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? tag.substr(eq + 1) : std::string();
    if (name == "b") {
      font = bold;
    } else if (name == "i") {
      font = italic;
    } else if (name == "font") {
      if (hasValue) {
        rt::Ref<Mutable> named = namedFont(rt::String(value));
        font = named ? named : default_font;
      }
    } else if (name == "color") {
      if (hasValue) {
        colors.push_back(color);
        color = readHex(value);
      }
    } else if (name == "size") {
      if (hasValue) size = rt::parseInt(value).value_or(0);
    } else {
      if (!insert)
        insert = rt::fn([st](rt::String s) {
          std::string rest = st->i < st->text.size() ? st->text.substr(st->i) : std::string();
          st->text = (s.isNull() ? std::string() : s.std()) + rest;
          st->i = 0;
        });
      startCustomTag(rt::String(name), hasValue ? rt::String(value) : rt::String(), map, insert);
    }
  }
}

void FormattedTextBase::addText(const rt::String& text, const rt::Ref<Mutable>& font, const rt::Ref<GlyphMap>& map,
                                int32_t, int32_t color) {
  if (!font) rt::throwNullReference();
  rt::Ref<Font> f = font->get().as<Font>();
  if (!f) rt::throwNullReference();
  placeCharacters(groupOf(map, rt::Dynamic(f), color), f, text, placer);
}

rt::Ref<FormattedTextBase::Group> FormattedTextBase::groupOf(const rt::Ref<GlyphMap>& map, const rt::Dynamic& key,
                                                            int32_t color) {
  if (!map) rt::throwNullReference();
  rt::Ref<ColorMap>* colors = map->find(key);
  rt::Ref<ColorMap> m = colors ? *colors : nullptr;
  if (!m) {
    m = rt::make<ColorMap>();
    map->set(key, m);
  }
  rt::Ref<Group>* found = m->find(color);
  if (found && *found) return *found;
  auto g = rt::make<Group>();
  m->set(color, g);
  return g;
}

void FormattedTextBase::placeCharacters(const rt::Ref<Group>& arr, const rt::Ref<Font>& font, const rt::String& text,
                                        const rt::Ref<CharacterPlacer>& placer) {
  if (!arr || !font || !placer) rt::throwNullReference();
  const std::string_view v = text.view();
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  const uint8_t* end = p + v.size();
  int32_t previous = -1;
  while (p < end) {
    const int32_t code = Font::nextCode(p, end);
    rt::Ref<Character> c = font->getCharacter(code);  // traces a missing code above 32
    if (code == 10) placer->newLine(font, 1.0);
    if (c) {
      rt::Ref<CharacterPos> pos = placer->place(c, previous, 1.0, code);
      if (pos && c->width > 0 && c->height > 0) arr->push(pos);
    }
    previous = code;
  }
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::FormattedTextBase, "com.tamsinvoll.orvexfl.FormattedTextBase", platform::display::Sprite)
void orvexfl::FormattedTextBase::__reflect(rt::ClassBuilder<FormattedTextBase>& b) {
  using T = FormattedTextBase;
  b.ctor<double, bool, int32_t, bool, double>(rt::opt(0), rt::opt(true), rt::opt(0.0))
      .field("default_font", &T::default_font)
      .field("default_size", &T::default_size)
      .field("default_color", &T::default_color)
      .field("bold", &T::bold)
      .field("italic", &T::italic)
      .field("placer", &T::placer)
      .method("setStyle", &T::setStyle, rt::opt(0), rt::opt(true), rt::opt(0.0))
      .method("startCustomTag", &T::startCustomTag)
      .method("renderText", &T::renderText)
      .method("prepareMap", &T::prepareMap)
      .method("setText", &T::setText)
      .method("parseFormattedText", &T::parseFormattedText)
      .method("addText", &T::addText)
      .method("getArray", &T::getArray)
      .method("endCustomTag", &T::endCustomTag)
      .staticMethod("placeCharacters", &T::placeCharacters)
      .staticMethod("namedFont", &T::namedFont);
}
