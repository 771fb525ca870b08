/*
 * Lets the player settle which of two versions of one save slot to keep, the downloaded or the
 * local one. The constructor lists both headers and makes the renderer report picks to this
 * window, where onSelect acts on the first pick and closes. The downloaded header sends its bytes
 * to Main::setSlot; the other sends the stored local bytes to CloudSaves.
 */
#include "mining/network/OverwriteSlot.hpp"

#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/StaticSaveRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"

namespace mining::network {

OverwriteSlot::OverwriteSlot(const rt::Ref<rt::Object>& container, const rt::String& slotName,
                             const rt::Dynamic& localHeader, const rt::Dynamic& downloaded,
                             const rt::Ref<rt::io::Bytes>& bytes)
    : controls::ListWindow(container, Main::window_factory, rt::make<StaticSaveRenderer>(nullptr), 2, 1),
      slot(slotName),
      header(downloaded),
      data(bytes) {
  // The rows report to this window (held weakly by the renderer and rows).
  if (sprite)
    if (auto r = rt::as<StaticSaveRenderer>(sprite->renderer)) r->set_handler(rt::Ref<rt::Object>(this));
  ui::InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this),
                                orvex::common::Lang::getText(rt::String("cloud"), rt::String("overwrite")),
                                1 * ui::AbstractSaveButton::WIDTH + 8, 0, static_cast<int32_t>(LABEL_WIDTH),
                                static_cast<int32_t>(LABEL_HEIGHT));
  // The rows carry the headers themselves, so onSelect tells the versions apart by comparing the
  // picked item with `header`; anything else counts as local.
  addItem(header);
  addItem(localHeader);
}

// `chosen` is set before any work, so a second pick does nothing. `hold` keeps the window alive
// until close() has returned, even if a call here drops the last other reference.
void OverwriteSlot::onSelect(const rt::Dynamic& item) {
  if (chosen) return;
  chosen = true;
  rt::Ref<OverwriteSlot> hold(this);
  if (item == header) {
    Main::setSlot(slot, data, false);
  } else {
    // Stays null when there is no save store, and updateSlot is called with it all the same.
    rt::Ref<rt::io::Bytes> local;
    if (orvexfl::adv::AdvApp::saves) local = orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
    CloudSaves::updateSlot(slot, local);
  }
  close();
}

void OverwriteSlot::onHover(const rt::Dynamic&) {}

bool OverwriteSlot::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::network

RT_REGISTER(mining::network::OverwriteSlot, "com.tamsinvoll.mining.network.OverwriteSlot", controls::ListWindow)
void mining::network::OverwriteSlot::__reflect(rt::ClassBuilder<OverwriteSlot>& b) {
  using C = OverwriteSlot;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Dynamic, rt::Dynamic, rt::Ref<rt::io::Bytes>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("slot", &C::slot)
      .field("header", &C::header)
      .field("data", &C::data)
      .field("chosen", &C::chosen)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled);
}
