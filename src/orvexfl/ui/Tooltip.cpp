#include "orvexfl/ui/Tooltip.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "orvex/text/Character.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Rectangle.hpp"

namespace orvexfl::ui {

namespace {

std::vector<std::string_view> splitLines(const rt::String& text) {
  std::vector<std::string_view> out;
  std::string_view v = text.isNull() ? std::string_view() : text.view();
  size_t start = 0;
  for (;;) {
    const size_t nl = v.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(v.substr(start));
      return out;
    }
    out.push_back(v.substr(start, nl - start));
    start = nl + 1;
  }
}

size_t codeCount(std::string_view line) {
  size_t n = 0;
  for (const uint8_t *p = reinterpret_cast<const uint8_t*>(line.data()), *end = p + line.size(); p < end; ++n)
    orvex::text::Font::nextCode(p, end);
  return n;
}

}  // namespace

// Kept for the old console: defaultFont, measure and drawText.

rt::Ref<orvex::text::Font> Tooltip::defaultFont() {
  if (!orvex::text::FontManager::defaultFont) return nullptr;
  return rt::fromDynamic<rt::Ref<orvex::text::Font>>(orvex::text::FontManager::defaultFont->value);
}

void Tooltip::measure(const rt::Ref<orvex::text::Font>& font, const rt::String& text, double& width, double& height) {
  const std::vector<std::string_view> lines = splitLines(text);
  width = 0;
  const bool metrics = font && font->characters && font->lineHeight > 0;
  for (std::string_view line : lines)
    width = std::max(width, metrics ? font->stringWidth(rt::String(line)) : FALLBACK_CHAR_WIDTH * codeCount(line));
  height = (metrics ? font->lineHeight : FALLBACK_LINE_HEIGHT) * static_cast<double>(lines.size());
}

bool Tooltip::drawText(const rt::Ref<platform::display::Graphics>& g, const rt::Ref<orvex::text::Font>& font,
                       const rt::String& text, double x, double y, uint32_t) {
  if (!g || !font || !font->characters || font->file.isNull()) return false;
  rt::Ref<platform::display::BitmapData> page = Assets::getBitmapData(font->file);
  if (!page) return false;
  auto sheet = rt::make<platform::display::Tilesheet>(page);
  auto data = rt::make<rt::Array<double>>();
  double lineY = y;
  for (std::string_view line : splitLines(text)) {
    orvex::text::CharacterPlacer placer(0, 0);
    std::vector<rt::Ref<orvex::text::CharacterPos>> placed;
    int32_t last = -1, id = 0;
    for (const uint8_t *p = reinterpret_cast<const uint8_t*>(line.data()), *end = p + line.size(); p < end;) {
      const int32_t code = orvex::text::Font::nextCode(p, end);
      if (orvex::text::Character* c = font->findCharacter(code)) {
        placed.push_back(placer.place(rt::Ref<orvex::text::Character>(c), last, 1, id++));
        last = code;
      }
    }
    placer.finish();
    for (const auto& pos : placed) {
      const auto& c = pos->character;
      if (!c || c->width <= 0 || c->height <= 0) continue;
      const int32_t tile = sheet->addTileRect(rt::make<platform::geom::Rectangle>(c->x, c->y, c->width, c->height));
      data->push(x + pos->x);
      data->push(lineY + pos->y);
      data->push(tile);
    }
    lineY += font->lineHeight;
  }
  if (data->length() > 0) sheet->drawTiles(g, data);
  return true;
}

Tooltip::Tooltip(double x, double y, const rt::Ref<Mutable>& text, int32_t color, int32_t bg,
                 const rt::Ref<Mutable>& font, bool formatted, bool halfWidth, int32_t align) {
  if (text) {
    rt::Ref<platform::display::Sprite> self(this);
    _height = formatted ? FormattedTooltip::draw(self, text->get().toStringOrNull(), halfWidth, color, bg, align)
                        : draw(self, text, color, bg, font, align);
  }
  set_x(std::floor(x + 0.5));
  set_y(std::floor(y + 0.5));
  addToUILayer(rt::Ref<platform::display::DisplayObject>(this));
}

double Tooltip::opacity(int32_t bg) { return ((bg >> 24) & 0xFF) / 255.0; }

void Tooltip::addToUILayer(const rt::Ref<platform::display::DisplayObject>& d) {
  rt::Ref<adv::AdvApp> app = rt::cast<adv::AdvApp>(Application::instance);
  app->container->addDisplay(d, app->getUILayer());
}

double Tooltip::draw(const rt::Ref<platform::display::Sprite>& target, const rt::Ref<Mutable>& text, int32_t color,
                     int32_t bg, const rt::Ref<Mutable>& font, int32_t align) {
  if (!target) rt::throwNullReference();
  auto sprite =
      rt::make<TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, align), color, 1.0, font);
  target->addChild(sprite);
  const double alpha = opacity(bg);
  if (alpha == 0) return 0;
  sprite->draw();
  rt::Ref<orvex::display::Rectangle2D> b = sprite->getRectangle();
  const double bw = b ? b->width.toFloat() : -1;
  // No glyph drawn: the bounds are still in their empty state.
  if (!(bw >= 0)) return 0;
  const double sx = sprite->get_scaleX(), sy = sprite->get_scaleY();
  const double h = sy * b->height.toFloat() + 4;
  rt::Ref<platform::display::Graphics> g = target->get_graphics();
  g->beginFill(bg & 0xFFFFFF, alpha);
  g->drawRect(sprite->get_x() + sx * b->x.toFloat() - 2, -1, sx * bw + 4, h);
  g->endFill();
  return h;
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::Tooltip, "com.tamsinvoll.orvexfl.ui.Tooltip", lerps::LerpSprite)
void orvexfl::ui::Tooltip::__reflect(rt::ClassBuilder<Tooltip>& b) {
  using T = Tooltip;
  using M = rt::Ref<Mutable>;
  b.ctor<double, double, M, int32_t, int32_t, M, bool, bool, int32_t>(
       rt::opt(T::DEFAULT_COLOR), rt::opt(T::DEFAULT_BG), rt::opt(M()), rt::opt(false), rt::opt(false), rt::opt(1))
      .field("_height", &T::_height)
      .staticMethod("draw", &T::draw, rt::opt(T::DEFAULT_COLOR), rt::opt(T::DEFAULT_BG), rt::opt(M()), rt::opt(1))
      .staticMethod("opacity", &T::opacity);
}
