#include "orvex/text/CharacterPlacer.hpp"

#include <cmath>
#include <string_view>

namespace orvex::text {

namespace {

// The larger of a and b; a NaN `a` wins, a NaN `b` loses.
inline double larger(double a, double b) { return a < b ? b : a; }

inline double R(double v) { return CharacterPos::round(v); }

// The glyph's font; a glyph whose font is gone throws "Null Object Reference".
inline rt::Ref<Font> fontOf(const Character& c) {
  rt::Ref<Font> f = c.font.lock();
  if (!f) rt::throwNullReference();
  return f;
}

// fontOf for a run of glyphs: the glyphs of a line nearly always share one
// font, so it is locked once and held while the glyphs point at the same
// object (the held reference keeps that object alive, so the comparison of
// addresses is safe).
class FontOf {
 public:
  const rt::Ref<Font>& operator()(const Character& c) {
    if (!held_ || c.font.unsafeGet() != held_.get()) held_ = fontOf(c);
    return held_;
  }

 private:
  rt::Ref<Font> held_;
};

// Walks the code points of a text: next() gives each code in turn, index()
// the code-point index of the code it gives next.
class CodeWalk {
 public:
  explicit CodeWalk(const rt::String& text) {
    std::string_view v = text.view();
    p_ = reinterpret_cast<const uint8_t*>(v.data());
    end_ = p_ + v.size();
  }
  bool more() const { return p_ < end_; }
  int32_t next() {
    ++index_;
    return Font::nextCode(p_, end_);
  }
  int32_t index() const { return index_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  int32_t index_ = 0;
};

// The glyph of a code for the measuring loops (a missing code above 32 is traced).
inline Character* glyph(Font& font, int32_t code) {
  if (Character* c = font.findCharacter(code)) return c;
  font.getCharacter(code);
  return nullptr;
}

}  // namespace

CharacterPlacer::CharacterPlacer(double width, int32_t alignment, double spacing, bool incCharacterHeight)
    : incCharacterHeight(incCharacterHeight),
      width(width),
      line(rt::make<Line>()),
      alignment(alignment),
      spacing(spacing) {}

rt::Ref<CharacterPos> CharacterPlacer::place(const rt::Ref<Character>& character, int32_t last, double scale,
                                             int32_t id) {
  const Character& c = *character;
  double k = c.kerning(last);
  double x = (k + c.xoffset) * scale + tx;
  double y = c.yoffset * scale;
  tx = (spacing + k + c.xadvance) * scale + tx;
  auto pos = rt::make<CharacterPos>(character, x, y, scale, id, 0);
  line->push(pos);
  return pos;
}

double CharacterPlacer::getCurrentY() { return 0; }

void CharacterPlacer::reset() {
  tx = 0;
  line = rt::make<Line>();
}

void CharacterPlacer::finish() { finishLine(); }

void CharacterPlacer::newLine(const rt::Ref<Font>&, double) {}

double CharacterPlacer::getLineHeight(const rt::Ref<Font>& font, double scale) { return font->lineHeight * scale; }

double CharacterPlacer::lineWidth() {
  const auto& items = line->items();
  size_t n = items.size();
  if (n == 0) return 0;
  const CharacterPos& l = *items[n - 1];
  int32_t prev = n >= 2 ? items[n - 2]->character->id : -1;
  const Character& c = *l.character;
  return R(l.x) + l.scale * (c.kerning(prev) + c.xadvance);
}

double CharacterPlacer::charHeight(const CharacterPos& pos, const rt::Ref<Font>& font) {
  const Character& c = *pos.character;
  if (c.userData.isNull()) return getLineHeight(font, pos.scale);
  // A font without a baseline ("base" absent or 0) would put the picture at an
  // infinite height; it then takes its image height as it is.
  const double h = R(c.height * font->internalScaleY);
  return font->baseline > 0 ? h / font->baseline : h;
}

double CharacterPlacer::getCharHeight(const rt::Ref<CharacterPos>& pos) {
  return charHeight(*pos, fontOf(*pos->character));
}

double CharacterPlacer::finishLine() {
  rt::Ref<Line> glyphs = line;  // held: the virtual calls below may replace `line`
  double offset = std::floor(alignment * 0.5 * (width - lineWidth()) + 0.5);
  double height = 0;
  FontOf fonts;
  for (size_t i = 0; i < glyphs->size(); ++i) {
    CharacterPos& g = *(*glyphs)[i];
    const rt::Ref<Font>& f = fonts(*g.character);
    double h = charHeight(g, f);
    if (incCharacterHeight) h = larger(h, g.scale * R(g.character->height * f->internalScaleY));
    height = larger(height, h);
    g.x = R(g.x) + offset;
  }
  for (size_t i = 0; i < glyphs->size(); ++i) {
    CharacterPos& g = *(*glyphs)[i];
    const rt::Ref<Font>& f = fonts(*g.character);
    g.y = f->baseline * (height - getLineHeight(f, g.scale)) + startY + R(g.y);
  }
  return height;
}

int32_t CharacterPlacer::parse(const rt::String& name) {
  if (name == "left") return 0;
  if (name == "right") return 2;
  return 1;
}

double CharacterPlacer::getWidth(const rt::String& text, const rt::Ref<Font>& font, double scale, int32_t start,
                                 int32_t end) {
  if (end == -1) end = text.length();
  double w = 0;
  int32_t last = -1;
  CodeWalk walk(text);
  while (walk.more() && walk.index() < end) {
    int32_t i = walk.index();
    int32_t code = walk.next();
    if (i < start) continue;
    if (Character* c = glyph(*font, code)) w += (c->kerning(last) + c->xadvance) * scale;
    last = code;
  }
  return w;
}

int32_t CharacterPlacer::getIndex(const rt::String& text, const rt::Ref<Font>& font, double scale, double x) {
  double pen = 0;
  int32_t last = -1;
  CodeWalk walk(text);
  while (walk.more()) {
    int32_t i = walk.index();
    int32_t code = walk.next();
    Character* c = glyph(*font, code);
    double d = c ? (c->kerning(last) + c->xadvance) * scale : 0;
    if (x < pen + d / 2) return i;
    pen += d;
    last = code;
  }
  return walk.index();
}

}  // namespace orvex::text

RT_REGISTER(orvex::text::CharacterPlacer, "com.tamsinvoll.orvex.text.CharacterPlacer", rt::Object)
void orvex::text::CharacterPlacer::__reflect(rt::ClassBuilder<CharacterPlacer>& b) {
  // The last argument is a flag; callers also pass it as an integer (non-zero is true).
  b.ctor<double, int32_t, double, bool>()
      .field("incCharacterHeight", &CharacterPlacer::incCharacterHeight)
      .field("startY", &CharacterPlacer::startY)
      .field("tx", &CharacterPlacer::tx)
      .field("width", &CharacterPlacer::width)
      .field("line", &CharacterPlacer::line)
      .field("alignment", &CharacterPlacer::alignment)
      .field("spacing", &CharacterPlacer::spacing)
      .method("place", &CharacterPlacer::place)
      .method("getCurrentY", &CharacterPlacer::getCurrentY)
      .method("reset", &CharacterPlacer::reset)
      .method("finish", &CharacterPlacer::finish)
      .method("newLine", &CharacterPlacer::newLine)
      .method("getLineHeight", &CharacterPlacer::getLineHeight)
      .method("finishLine", &CharacterPlacer::finishLine)
      .method("lineWidth", &CharacterPlacer::lineWidth)
      .method("getCharHeight", &CharacterPlacer::getCharHeight)
      .staticMethod("parse", &CharacterPlacer::parse)
      .staticMethod("getWidth", &CharacterPlacer::getWidth, rt::opt(0), rt::opt(-1))
      .staticMethod("getIndex", &CharacterPlacer::getIndex);
}
