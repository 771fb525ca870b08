/*
 * Makes the mod list's rows and reports their fixed size. ModList::visibleRows divides by the same
 * rowHeight that create gives to a row, so the number of rows shown and their real height stay in
 * step.
 */
#include "mining/mods/ModRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/mods/ModButton.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/adv/ModInfo.hpp"

namespace mining::mods {

ModRenderer::ModRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

double ModRenderer::rowHeight() { return ui::Prompt::lineHeight(); }

rt::Ref<platform::display::DisplayObject> ModRenderer::create(const rt::Dynamic& mod, double x, double y) {
  // The lock only tests that the handler is still alive; the row gets a weak wrapper, or null when
  // the window is gone or not yet set.
  rt::Ref<rt::Object> handler = handler_.lock() ? controls::ItemHandler::weakly(handler_) : nullptr;
  return rt::make<ModButton>(handler, mod.as<orvexfl::adv::ModInfo>(), x, y, WIDTH, rowHeight());
}

void ModRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ModRenderer::getWidth() { return WIDTH; }

double ModRenderer::getHeight(const rt::Dynamic&) { return rowHeight(); }

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModRenderer, "com.tamsinvoll.mining.mods.ModRenderer", rt::Object)
void mining::mods::ModRenderer::__reflect(rt::ClassBuilder<ModRenderer>& b) {
  using R = ModRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
