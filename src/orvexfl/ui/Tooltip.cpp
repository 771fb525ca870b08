#include "orvexfl/ui/Tooltip.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "orvex/text/Character.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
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

void Tooltip::draw(const rt::Ref<platform::display::Sprite>& sprite, const rt::String& text) {
  if (!sprite) rt::throwNullReference();
  rt::Ref<orvex::text::Font> font = defaultFont();
  double w = 0, h = 0;
  measure(font, text, w, h);
  const double boxW = w + 2 * BOX_PADDING, boxH = h + 2 * BOX_PADDING;
  const double left = -boxW / 2, top = -boxH / 2;
  rt::Ref<platform::display::Graphics> g = sprite->get_graphics();
  g->beginFill(static_cast<int32_t>(BOX_COLOUR), BOX_ALPHA);
  g->drawRect(left, top, boxW, boxH);
  g->endFill();
  drawText(g, font, text, left + BOX_PADDING, top + BOX_PADDING);
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::Tooltip, "com.tamsinvoll.orvexfl.ui.Tooltip", rt::Object)
void orvexfl::ui::Tooltip::__reflect(rt::ClassBuilder<Tooltip>& b) { b.staticMethod("draw", &Tooltip::draw); }
