/*
 * Draws a text held in a mutable value as bitmap font tiles, and draws it again when that value
 * reports an update while the sprite is on the stage. A draw has two passes: getChars turns the
 * string into placed characters through the placer, then drawCharacters writes them as tile
 * entries for the font's tile sheet. Both passes use static buffers shared by all text sprites, so
 * one text has to be finished before the next begins. Layout is done in unscaled font pixels; the
 * scale goes on the sprite at the end.
 */
#include "orvexfl/TextSprite.hpp"

#include <algorithm>

#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl {

using orvex::display::Rectangle2D;
using orvex::text::Character;
using orvex::text::CharacterPlacer;
using orvex::text::CharacterPos;
using orvex::text::Font;

bool TextSprite::SMOOTH = false;
// The buffers keep their contents between texts, so entries from ct and char_ct onwards may be
// left over from earlier, longer ones and do not belong to the current text.
rt::Ref<rt::Array<double>> TextSprite::data = rt::make<rt::Array<double>>();
int32_t TextSprite::ct = 0;
rt::Ref<TextSprite::Placed> TextSprite::chars = rt::make<TextSprite::Placed>();
int32_t TextSprite::char_ct = 0;

namespace {

// Decides both the length of a tile entry and the flag given to the tile sheet; the two must agree
// or the numbers are read at the wrong places.
bool internallyScaled(const Font& f) { return f.internalScaleX != 1 || f.internalScaleY != 1; }

// The buffers are statics a script may overwrite; a missing one is made again.
rt::Array<double>& tileBuffer() {
  if (!TextSprite::data) TextSprite::data = rt::make<rt::Array<double>>();
  return *TextSprite::data;
}

TextSprite::Placed& placedBuffer() {
  if (!TextSprite::chars) TextSprite::chars = rt::make<TextSprite::Placed>();
  return *TextSprite::chars;
}

void putValue(std::vector<double>& v, int32_t& n, double value) {
  const auto i = static_cast<size_t>(n);
  // Capacity goes 0, 16, 32 and so on; one doubling is enough because values are appended one at a
  // time.
  if (i >= v.size()) v.resize(std::max<size_t>(16, v.size() * 2));
  v[i] = value;
  ++n;
}

}  // namespace

rt::Ref<TextSprite::Mutable> TextSprite::emptyText() {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
}

TextSprite::TextSprite(const rt::Ref<Mutable>& text, const rt::Ref<CharacterPlacer>& placer, int32_t color,
                       double scale, const rt::Ref<Mutable>& font)
    : text(text), scale(scale), placer(placer) {
  if (!this->text) {
    orvex::common::Utils::printStackTrace(rt::Dynamic(rt::String("Null Text!")));
    this->text = emptyText();
  }
  if (color != 0xFFFFFF) {
    rt::Ref<platform::geom::ColorTransform> t = getColorTransform();
    makeColor(*t, color);
    setColorTransform(*t);
  }
  this->font = font ? font : orvex::text::FontManager::defaultFont;
  bounds = rt::make<Rectangle2D>(0, 0, 0, 0);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &TextSprite::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &TextSprite::destroy));
}

// Keeps one function object per sprite, because removal has to name the same listener that was
// added.
rt::Ref<rt::Function> TextSprite::updatedListener() {
  if (!updated_) updated_ = rt::self(this, &TextSprite::handleEvent);
  return updated_;
}

void TextSprite::init(const rt::Ref<rt::Event>& event) {
  // Removing first keeps a single registration, and so a single redraw per update, if this runs
  // twice without a removal between.
  destroy(event);
  if (text) text->addEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
  draw(nullptr);
}

void TextSprite::destroy(const rt::Ref<rt::Event>&) {
  if (text) text->removeEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
}

void TextSprite::handleEvent(const rt::Ref<rt::Event>&) { draw(nullptr); }

// Called by draw after placing and before any tile is written, so an override that moves
// characters changes what is shown. Only the entries below the count belong to this text.
void TextSprite::updateChars(const rt::Ref<Placed>&, int32_t) {}

void TextSprite::setText(const rt::Ref<Mutable>& t) {
  rt::Ref<Mutable> next = t;
  if (!next) {
    orvex::common::Utils::printStackTrace(rt::Dynamic(rt::String("Null Text!")));
    next = emptyText();
  }
  if (next == text) return;
  if (text) text->removeEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
  text = next;
  // Off the stage only the reference is swapped; init subscribes and draws once the sprite is
  // added.
  if (get_stage()) {
    text->addEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
    draw(nullptr);
  }
}

double TextSprite::draw(const rt::Ref<rt::Function>& charHook) {
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->clear();
  if (!placer) rt::throwNullReference();
  placer->reset();
  // The font is looked up at each draw and nothing here listens to its holder, so a new font shows
  // at the next draw. Without a font the sprite stays blank, as the graphics are already cleared.
  rt::Ref<Font> f = font ? rt::Dynamic(font->get()).as<Font>() : nullptr;
  if (!f) return 0;
  const rt::String s = text ? text->get().toString() : rt::String("");
  // A text too wide for fitWidth is drawn smaller, centred on the line it
  // would have filled: `dy` is in the sprite's own (scaled) pixels.
  double drawn = scale;
  double dy = 0;
  if (fitWidth > 0 && scale > 0) {
    const double natural = CharacterPlacer::getWidth(s, f, 1);
    if (natural * scale > fitWidth) {
      drawn = fitWidth / natural;
      // With lineHeight 20, scale 2, natural 100 and fitWidth 100, drawn is 1 and dy is 20 * (2 -
      // 1) * 0.5 / 1 = 10, which centres the 20 pixel line in the 40 it would have filled.
      dy = f->lineHeight * (scale - drawn) * 0.5 / drawn;
    }
  }
  drawnScale = drawn;
  const double width = placer->width;
  // The placer works in unscaled pixels, so its limit is converted: 300 at a drawn scale of 1.5
  // becomes 200. Restore puts the old width back even when a hook throws; otherwise the next draw
  // would convert the converted value again.
  placer->width = width / drawn;
  struct Restore {
    CharacterPlacer& p;
    double w;
    ~Restore() { p.width = w; }
  } restore{*placer, width};
  rt::Ref<TextSprite> self(this);
  rt::Ref<rt::Function> onPlaced = rt::fn([self](rt::Ref<Placed> c, int32_t n) { self->updateChars(c, n); });
  const double w = drawText(f, g, s, 0, dy, placer, onPlaced, charHook, bounds);
  set_scaleY(drawn);
  set_scaleX(drawn);
  return w * drawn;
}

// The hook serves both passes: first it gets a code and null and may return a Character to use
// instead of the font's, then it gets a tile index (-1 for no tile) and the placed character. The
// offset x, y is applied only in the second pass, so the positions onPlaced sees do not contain
// it.
double TextSprite::drawText(const rt::Ref<Font>& font, const rt::Ref<platform::display::Graphics>& graphics,
                            const rt::String& text, double x, double y, const rt::Ref<CharacterPlacer>& placer,
                            const rt::Ref<rt::Function>& onPlaced, const rt::Ref<rt::Function>& charHook,
                            const rt::Ref<Rectangle2D>& bounds) {
  const double w = getChars(font, text, x, y, placer, charHook);
  if (onPlaced) (*onPlaced)(rt::Dynamic(chars), rt::Dynamic(char_ct));
  drawCharacters(chars, char_ct, graphics, x, y, charHook, bounds);
  return w;
}

double TextSprite::getChars(const rt::Ref<Font>& font, const rt::String& text, double, double,
                            const rt::Ref<CharacterPlacer>& placer, const rt::Ref<rt::Function>& charHook) {
  if (!font || !placer) rt::throwNullReference();
  getRenderer(font);
  Placed& out = placedBuffer();
  char_ct = 0;
  int32_t previous = -1;
  double width = 0;
  const std::string_view v = text.isNull() ? std::string_view() : text.view();
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  const uint8_t* end = p + v.size();
  for (int32_t i = 0; p < end; ++i) {
    const int32_t code = Font::nextCode(p, end);
    rt::Ref<Character> c;
    if (charHook) {
      const rt::Dynamic answer = (*charHook)(rt::Dynamic(code), rt::Dynamic());
      c = answer.as<Character>();
    }
    if (!c) c = font->getCharacter(code);
    // The new line starts before any placing, so a glyph that stands for the line feed itself
    // lands on the new line.
    if (code == 10) placer->newLine(font, 1.0);
    if (c) {
      // The sum runs over the whole text, not its widest line, and includes characters the placer
      // drops: two lines of two glyphs advancing 10 each give 40 without spacing and kerning.
      width += placer->spacing + c->xadvance + c->kerning(previous);
      rt::Ref<CharacterPos> pos = placer->place(c, previous, 1.0, i);
      if (pos) out.set(char_ct++, pos);
    }
    // Also set for codes without a character, so the next glyph is kerned against the code before
    // it in the text, not against the last glyph placed.
    previous = code;
  }
  placer->finish();
  return width;
}

void TextSprite::drawCharacters(const rt::Ref<Placed>& placed, int32_t count,
                                const rt::Ref<platform::display::Graphics>& graphics, double x, double y,
                                const rt::Ref<rt::Function>& charHook, const rt::Ref<Rectangle2D>& bounds) {
  if (bounds) {
    // The box starts inside out, so the first glyph sets every edge: at gx 5 and 8 wide, left is
    // min(100000, 5) = 5 and right is max(-100000, 13) = 13. If no glyph is drawn, the negative
    // size remains.
    bounds->x = rt::Dynamic(100000.0);
    bounds->y = rt::Dynamic(100000.0);
    bounds->width = rt::Dynamic(-200000.0);
    bounds->height = rt::Dynamic(-200000.0);
  }
  std::vector<double>& v = tileBuffer().items();
  ct = 0;
  rt::Ref<Font> drawFont;
  rt::Ref<_TextSprite::FontRenderer> renderer;
  for (int32_t i = 0; i < count; ++i) {
    rt::Ref<CharacterPos> pos = placed ? placed->get(i) : nullptr;
    if (!pos || !pos->character) rt::throwNullReference();
    const Character& c = *pos->character;
    // Characters without an image area take no tile and do not widen the bounds, but the hook
    // still hears of them.
    if (c.width < 1 || c.height < 1 || c.x < 0) {
      if (charHook) (*charHook)(rt::Dynamic(-1), rt::Dynamic(pos));
      continue;
    }
    rt::Ref<Font> cf = c.get_font();
    if (!cf) rt::throwNullReference();
    const double gx = CharacterPos::round(pos->x) + x;
    const double gy = CharacterPos::round(pos->y) + y;
    if (bounds) {
      const double gw = CharacterPos::round(c.width * cf->internalScaleX);
      const double gh = CharacterPos::round(c.height * cf->internalScaleY);
      const double bx = bounds->x.toFloat(), by = bounds->y.toFloat();
      const double right = std::max(bx + bounds->width.toFloat(), gx + gw);
      const double bottom = std::max(by + bounds->height.toFloat(), gy + gh);
      const double nx = std::min(bx, gx), ny = std::min(by, gy);
      bounds->x = rt::Dynamic(nx);
      bounds->y = rt::Dynamic(ny);
      bounds->width = rt::Dynamic(right - nx);
      bounds->height = rt::Dynamic(bottom - ny);
    }
    putValue(v, ct, gx);
    putValue(v, ct, gy);
    // The first drawn glyph picks the font for the whole batch and later ids are looked up in that
    // font's map, so one call suits glyphs of a single font.
    if (!drawFont) {
      drawFont = cf;
      renderer = getRenderer(cf);
    }
    const int32_t* tile = renderer->map ? renderer->map->find(c.id) : nullptr;
    const int32_t t = tile ? *tile : 0;
    putValue(v, ct, t);
    // An entry is x, y and tile, or those three and a 2x2 matrix: two glyphs take 6 values or 14.
    if (internallyScaled(*drawFont)) {
      putValue(v, ct, drawFont->internalScaleX);
      putValue(v, ct, 0);
      putValue(v, ct, 0);
      putValue(v, ct, drawFont->internalScaleY);
    }
    if (charHook) (*charHook)(rt::Dynamic(t), rt::Dynamic(pos));
  }
  // With null graphics the call still fills the buffer and measures the bounds.
  if (graphics && drawFont) drawTiles(drawFont, graphics, 0, ct);
}

void TextSprite::drawTiles(const rt::Ref<Font>& font, const rt::Ref<platform::display::Graphics>& graphics,
                           int32_t first, int32_t end) {
  if (!graphics) rt::throwNullReference();
  rt::Ref<_TextSprite::FontRenderer> r = getRenderer(font);
  if (!r->tilesheet) return;  // the page image is missing: nothing to draw with
  const int32_t flags = internallyScaled(*font) ? platform::display::Tilesheet::TILE_TRANS_2x2 : 0;
  const std::vector<double>& v = tileBuffer().items();
  // The range is held to the buffer's size, not to ct, and first has to fall on the start of an
  // entry.
  first = std::max(first, 0);
  end = std::min(end, static_cast<int32_t>(v.size()));
  if (end <= first) return;
  r->tilesheet->drawTiles(*graphics, v.data() + first, static_cast<size_t>(end - first), SMOOTH, flags);
}

rt::Ref<_TextSprite::FontRenderer> TextSprite::getRenderer(const rt::Ref<Font>& font) {
  if (!font) rt::throwNullReference();
  // The renderer lives in the font's userData, so the page is loaded and cut up once per font. One
  // whose page was missing is kept as well, and loading is not tried again while it stays there.
  if (rt::Ref<_TextSprite::FontRenderer> r = font->userData.as<_TextSprite::FontRenderer>()) return r;
  auto r = rt::make<_TextSprite::FontRenderer>(font, nullptr);
  font->userData = rt::Dynamic(r);
  return r;
}

// Amount blends from no tint (0) to the full colour (1). For 0xFF8000 with range 255 and
// brightness 1, amount 1 gives 1, 0.502 and 0, while amount 0.5 gives 1, 0.751 and 0.5. Alpha and
// the offsets are not touched.
void TextSprite::makeColor(platform::geom::ColorTransform& t, int32_t color, double range, double amount,
                           double brightness) {
  const double a = amount, b = brightness;
  t.redMultiplier = (((color >> 16) & 0xFF) / range * a + (1 - a)) * b;
  t.greenMultiplier = (((color >> 8) & 0xFF) / range * a + (1 - a)) * b;
  t.blueMultiplier = ((color & 0xFF) / range * a + (1 - a)) * b;
}

void TextSprite::setColor(const rt::Ref<platform::display::DisplayObject>& object, int32_t color, double range,
                          double amount, double brightness) {
  if (!object) rt::throwNullReference();
  rt::Ref<platform::geom::ColorTransform> t = object->getColorTransform();
  makeColor(*t, color, range, amount, brightness);
  object->setColorTransform(*t);
}

namespace _TextSprite {

FontRenderer::FontRenderer(const rt::Ref<Font>& font, const rt::Ref<platform::display::BitmapData>& bitmap)
    : map(rt::make<rt::IntMap<int32_t>>()) {
  if (!font) rt::throwNullReference();
  rt::Ref<platform::display::BitmapData> page = bitmap;
  if (!page && !font->file.isNull()) page = Assets::getBitmapData(font->file);
  // Leaves the map empty and the tile sheet null, which drawTiles checks for.
  if (!page) return;
  tilesheet = rt::make<platform::display::Tilesheet>(page);
  if (!font->characters) return;
  int32_t index = -1;
  for (const auto& e : *font->characters) {
    const Character* c = e.value.get();
    // The tile sheet numbers its rectangles from 0 in the order they are added, so index may only
    // advance together with addTileRect. If the loop meets an empty character, then 65, then 66,
    // these get tiles 0 and 1; counting the empty one would shift every later glyph to a wrong
    // image.
    if (!c || c->width <= 0 || c->height <= 0) continue;
    tilesheet->addTileRect(rt::make<platform::geom::Rectangle>(c->x, c->y, c->width, c->height));
    map->set(c->id, ++index);
  }
}

}  // namespace _TextSprite

}  // namespace orvexfl

RT_REGISTER(orvexfl::TextSprite, "com.tamsinvoll.orvexfl.TextSprite", platform::display::Sprite)
void orvexfl::TextSprite::__reflect(rt::ClassBuilder<TextSprite>& b) {
  using T = TextSprite;
  b.ctor<rt::Ref<Mutable>, rt::Ref<CharacterPlacer>, int32_t, double, rt::Ref<Mutable>>()
      .implements(Bounded::__staticClass())
      .field("text", &T::text)
      .field("scale", &T::scale)
      .field("placer", &T::placer)
      .field("font", &T::font)
      .field("bounds", &T::bounds)
      .field("fitWidth", &T::fitWidth)
      .field("drawnScale", &T::drawnScale)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("draw", &T::draw)
      .method("setText", &T::setText)
      .method("getRectangle", &T::getRectangle)
      .method("handleEvent", &T::handleEvent)
      .method("updateChars", &T::updateChars)
      .staticField("SMOOTH", &T::SMOOTH)
      .staticField("data", &T::data)
      .staticField("ct", &T::ct)
      .staticField("chars", &T::chars)
      .staticField("char_ct", &T::char_ct)
      .staticMethod("drawText", &T::drawText)
      .staticMethod("getChars", &T::getChars)
      .staticMethod("drawCharacters", &T::drawCharacters)
      .staticMethod("drawTiles", &T::drawTiles)
      .staticMethod("getRenderer", &T::getRenderer)
      .staticMethod("getTilesLength", &T::getTilesLength)
      .rawStatic("makeColor",
                       [](rt::Args a) -> rt::Dynamic {
                         auto t = rt::arg(a, 0).as<platform::geom::ColorTransform>();
                         if (!t) rt::throwNullReference();
                         // An argument that is left out or null takes the default, so a script can
                         // give brightness and leave range and amount null.
                         auto num = [&](size_t i, double d) { return rt::arg(a, i).isNull() ? d : rt::arg(a, i).toFloat(); };
                         makeColor(*t, rt::arg(a, 1).toInt(), num(2, 255), num(3, 1), num(4, 1));
                         return rt::Dynamic();
                       })
      .staticMethod("setColor", &T::setColor, rt::opt(255.0), rt::opt(1.0), rt::opt(1.0));
}

RT_REGISTER(orvexfl::_TextSprite::FontRenderer, "com.tamsinvoll.orvexfl._TextSprite.FontRenderer", rt::Object)
void orvexfl::_TextSprite::FontRenderer::__reflect(rt::ClassBuilder<FontRenderer>& b) {
  using R = FontRenderer;
  b.ctor<rt::Ref<orvex::text::Font>, rt::Ref<platform::display::BitmapData>>()
      .field("map", &R::map)
      .field("tilesheet", &R::tilesheet);
}
