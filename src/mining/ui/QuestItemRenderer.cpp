/*
 * Makes the quest log's rows, each a QuestButton, and sizes them from the default font.
 */
#include "mining/ui/QuestItemRenderer.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/QuestButton.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"

namespace mining::ui {

QuestItemRenderer::QuestItemRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

double QuestItemRenderer::rowHeight() {
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  // Rounding keeps rows on whole pixels: 8.6 gives 9. QuestLog::visibleRows tests for the 0 before
  // dividing by it.
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

rt::Ref<platform::display::DisplayObject> QuestItemRenderer::create(const rt::Dynamic& quest, double x, double y) {
  // The row gets a weak wrapper because the log owns its rows, and a strong reference back would
  // form a cycle that keeps both alive. The handler is read at this moment, so set_handler affects
  // only rows made afterwards.
  return rt::make<QuestButton>(controls::ItemHandler::weakly(handler_), quest.as<npc::Quest>(), x, y);
}

void QuestItemRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double QuestItemRenderer::getWidth() { return WIDTH; }

double QuestItemRenderer::getHeight(const rt::Dynamic&) { return rowHeight(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestItemRenderer, "com.tamsinvoll.mining.ui.QuestItemRenderer", rt::Object)
void mining::ui::QuestItemRenderer::__reflect(rt::ClassBuilder<QuestItemRenderer>& b) {
  using R = QuestItemRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
