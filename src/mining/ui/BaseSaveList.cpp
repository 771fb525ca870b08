/*
 * Fills a scroll window with save slots and routes what the player does with them. A click on a
 * slot cell goes through Rows to choose, canChoose and onSelect, while the icon cells answer
 * through their own renderers. Rows and DeleteRenderer hold the list weakly, so they do not keep
 * it alive. Icons are decided when a cell is created, so a changed slot shows only after update
 * has rebuilt the rows. Rows are added after construction, because a virtual call in the base
 * constructor would not reach the derived list.
 */
#include "mining/ui/BaseSaveList.hpp"

#include <cmath>
#include <string>

#include "controls/ClickableHandler.hpp"
#include "mining/Main.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SaveListParts.hpp"
#include "mining/ui/SaveRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

constexpr double kButtonsWidth = AbstractSaveButton::WIDTH + 2 * BaseSaveList::ICON_WIDTH;

// The width of one column: with buttons it is 170 / 3, about 56.7, so that three columns together
// span the whole row.
double columnWidth(bool withButtons) { return withButtons ? kButtonsWidth / 3 : AbstractSaveButton::WIDTH; }

// A row height of 24 gives floor(100 / 24) = 4 rows. The fallback of 1 avoids a division by zero
// when the font yields no height.
int32_t visibleRows() {
  const double h = AbstractSaveButton::rowHeight();
  return h > 0 ? static_cast<int32_t>(std::floor(BaseSaveList::VISIBLE_HEIGHT / h)) : 1;
}

bool stored(int32_t slot) {
  return orvexfl::adv::AdvApp::saves && orvexfl::adv::AdvApp::saves->exists(BaseSaveList::slotName(slot));
}

// A slot counts as readable only when its header comes back as an anonymous object. A slot can
// thus be stored yet unreadable: it then shows the delete icon but no export icon.
bool readable(int32_t slot) { return Main::getSlotHeader(BaseSaveList::slotName(slot)).as<rt::Anon>() != nullptr; }

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

}  // namespace

BaseSaveList::BaseSaveList(const rt::Ref<rt::Object>& container,
                           const rt::Ref<orvex::common::mutables::Mutable>& title, bool withButtons, double alignX,
                           double alignY)
    : controls::scroll::ScrollWindow(container, Main::window_factory,
                                     rt::make<SaveRenderer>(nullptr, columnWidth(withButtons)), visibleRows(),
                                     withButtons ? 3 : 1, alignX, alignY) {
  // The slot buttons report to `rows_`, which holds this list weakly and
  // lets a choice through canChoose.
  rows_ = rt::make<_SaveList::Rows>(rt::Ref<BaseSaveList>(this));
  // The renderer was made with a null handler, because the list could not be handed out before its
  // base class was constructed; without this line the slot buttons would have nothing to report
  // to.
  if (auto r = rt::as<SaveRenderer>(list->renderer)) r->set_handler(rows_);
  if (withButtons) {
    exportRenderer = rt::make<_SaveList::ExportRenderer>();
    deleteRenderer = rt::make<_SaveList::DeleteRenderer>(rt::Ref<BaseSaveList>(this));
  }
  if (title)
    InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), title, getWidth(), 0,
                              static_cast<int32_t>(TITLE_WIDTH));
}

void BaseSaveList::build() {
  if (built_) return;
  // Set before the rows are added, so that a build call made from includeSlot or addEmpty returns
  // at once instead of adding the rows twice.
  built_ = true;
  if (addAll() == 0) addEmpty();
}

void BaseSaveList::init(const rt::Ref<rt::Event>& event) {
  build();
  controls::scroll::ScrollWindow::init(event);
}

rt::String BaseSaveList::slotName(int32_t slot) { return rt::String("slot" + std::to_string(slot)); }

void BaseSaveList::onSelect(const rt::Dynamic&) { rt::throwString("abstract method, must override"); }

bool BaseSaveList::isEnabled(const rt::Dynamic&) { return true; }

bool BaseSaveList::includeSlot(int32_t) { return true; }

void BaseSaveList::addEmpty() {}

bool BaseSaveList::canChoose(int32_t) { return true; }

void BaseSaveList::onHover(const rt::Dynamic&) {}

// Rows comes in here, so canChoose is asked before onSelect; code that calls onSelect directly
// skips that check.
void BaseSaveList::choose(int32_t slot) {
  if (canChoose(slot)) onSelect(rt::Dynamic(slot));
}

// Returns the number of slots listed, not of cells: ten included slots with both icon renderers
// add 30 cells and return 10. The cells of a slot are added together and an excluded slot adds
// none, which keeps the three columns in step.
int32_t BaseSaveList::addAll() {
  // Each row's button and icons ask for the slot's header: read it once.
  Main::SlotHeaderScope headers;
  int32_t count = 0;
  for (int32_t slot = 0; slot < SLOTS; ++slot) {
    if (!includeSlot(slot)) continue;
    ++count;
    addItem(rt::Dynamic(slot));
    if (exportRenderer) list->addMixedItem(rt::Dynamic(slot), exportRenderer);
    if (deleteRenderer) list->addMixedItem(rt::Dynamic(slot), deleteRenderer);
  }
  return count;
}

void BaseSaveList::update() {
  rebuildRows([this] {
    // Marks the rows as present when update is the first to add them; otherwise a later init would
    // add a second set.
    built_ = true;
    if (addAll() == 0) addEmpty();
  });
}

rt::Ref<controls::Button> BaseSaveList::createIconButton(double x, double y, const rt::String& icon,
                                                         const rt::Ref<rt::Function>& onClick, bool showIcon) {
  const double h = AbstractSaveButton::rowHeight();
  auto button = rt::make<controls::Button>(x, y, LabelFactory::skin().createBG(ICON_WIDTH, h),
                                           LabelFactory::skin().createHover(ICON_WIDTH, h));
  // The registry reports a missing tile; the button then works without icon.
  rt::Ref<tiles::Tile> tile = icon.isNull() ? nullptr : tiles::Tile::get(icon);
  if (tile && showIcon) {
    // Centred on the button; shown only while the button is not hovered
    // (the background drawable stays, so it shows in both states).
    const double ix = std::floor((ICON_WIDTH - tile->getWidth()) * 0.5);
    // Rounded down to whole pixels: a tile 15 high in a button 24 high gives 4.5, so iy is 4.
    const double iy = std::floor((h - tile->getHeight()) * 0.5);
    // makeIcon places in tiles, not pixels.
    rt::Ref<platform::display::DisplayObject> still =
        tiles::Tile::makeIcon(rt::Dynamic(tile), ix / tiles::Tile::SIZE, iy / tiles::Tile::SIZE);
    button->bg = still;
    button->addChildAt(still, 0);
    // The moving icon joins the hover drawable, placed in pixels this time, so it shows with the
    // hover look on the same spot as the still one. When the hover drawable is no container, the
    // animation is not added.
    auto anim = rt::make<_SaveList::MyStaticPlayAnimation>(tile, icon, 10, true);
    anim->set_x(ix);
    anim->set_y(iy);
    if (auto hover = rt::as<platform::display::DisplayObjectContainer>(button->hover)) hover->addChild(anim);
  }
  // Set whether or not an icon is shown, so the renderers' onSelect has to check the slot again
  // before acting.
  button->onClickFunc = onClick;
  return button;
}

void BaseSaveList::showCorrupt() {
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  if (!c) return;
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("common"), rt::String("save_corrupt"));
  auto box = rt::make<DialogueBox>(rt::Ref<rt::Object>(c), text ? text->getValue().toStringOrNull() : rt::String(),
                                   nullptr, rt::Dynamic());
  c->addDisplay(box, 2);
}

namespace _SaveList {

// ---- delete button ----

DeleteRenderer::DeleteRenderer(const rt::Ref<BaseSaveList>& list) : list_(list) {}

rt::Ref<BaseSaveList> DeleteRenderer::get_list() const { return rt::as<BaseSaveList>(list_.lock()); }

void DeleteRenderer::set_list(const rt::Ref<BaseSaveList>& l) { list_ = l; }

// The x offered by the list is ignored in favour of X, so the button does not follow the equal
// columns. The click holds the renderer weakly and does nothing once the renderer is gone.
rt::Ref<platform::display::DisplayObject> DeleteRenderer::create(const rt::Dynamic& slot, double, double y) {
  const int32_t index = slot.toInt();
  rt::WeakRef<rt::Object> self(rt::Ref<rt::Object>(this));
  auto click = rt::fn([self, index]() {
    if (auto r = rt::as<DeleteRenderer>(self.lock())) r->onSelect(index);
  });
  return BaseSaveList::createIconButton(X, y, rt::String("delete_save"), click, stored(index));
}

// Nothing to refresh: the cell's icon and slot are fixed in create, and a changed slot gets new
// cells through the list's update.
void DeleteRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double DeleteRenderer::getWidth() { return BaseSaveList::ICON_WIDTH; }

double DeleteRenderer::getHeight(const rt::Dynamic&) { return AbstractSaveButton::rowHeight(); }

void DeleteRenderer::onSelect(int32_t slot) {
  if (!stored(slot)) return;
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  if (!c) return;
  rt::WeakRef<rt::Object> self(rt::Ref<rt::Object>(this));
  // The slot is captured now, but deleted only if the renderer still exists when the player
  // agrees.
  auto yes = rt::fn([self, slot]() {
    if (auto r = rt::as<DeleteRenderer>(self.lock())) r->delete_(slot);
  });
  auto prompt = rt::make<Prompt>(rt::Ref<rt::Object>(c),
                                 orvex::common::Lang::getText(rt::String("common"), rt::String("delete_save")), yes);
  c->addDisplay(prompt, 2);
}

// The slot is deleted even when the list is gone. The rebuild has to come second, so that the new
// cells are created from the store as it is after the deletion.
void DeleteRenderer::delete_(int32_t slot) {
  Main::deleteSave(BaseSaveList::slotName(slot), true);
  if (auto l = get_list()) l->update();
}

// ---- export button ----

rt::Ref<platform::display::DisplayObject> ExportRenderer::create(const rt::Dynamic& slot, double, double y) {
  const int32_t index = slot.toInt();
  rt::WeakRef<rt::Object> self(rt::Ref<rt::Object>(this));
  auto click = rt::fn([self, index]() {
    if (auto r = rt::as<ExportRenderer>(self.lock())) r->onSelect(index);
  });
  return BaseSaveList::createIconButton(X, y, rt::String("export_save"), click, readable(index));
}

void ExportRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ExportRenderer::getWidth() { return BaseSaveList::ICON_WIDTH; }

double ExportRenderer::getHeight(const rt::Dynamic&) { return AbstractSaveButton::rowHeight(); }

void ExportRenderer::onSelect(int32_t slot) {
  if (readable(slot)) Options::saveFile(slot);
}

// ---- hover animation ----

MyStaticPlayAnimation::MyStaticPlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double fps,
                                             bool loop)
    : tiles::render::StaticPlayAnimation(tile, name, fps, loop, nullptr) {}

// Plays only while the parent, the button's hover drawable, is visible. Going back to frame 0
// otherwise makes the next hover start from the beginning instead of where the last one stopped.
void MyStaticPlayAnimation::enter_frame(double delta) {
  platform::display::DisplayObjectContainer* p = parentRaw();
  if (p && p->get_visible()) {
    tiles::render::StaticPlayAnimation::enter_frame(delta);
  } else {
    setFrame(0);
  }
}

// ---- row handler ----

Rows::Rows(const rt::Ref<BaseSaveList>& list) : list_(list) {}

void Rows::onSelect(const rt::Dynamic& slot) {
  if (auto l = rt::as<BaseSaveList>(list_.lock())) l->choose(slot.toInt());
}

void Rows::onHover(const rt::Dynamic& slot) {
  if (auto l = rt::as<BaseSaveList>(list_.lock())) l->onHover(slot);
}

// With the list gone the answer is false, so a row drawn then is dimmed, although a living list
// enables its slots by default.
bool Rows::isEnabled(const rt::Dynamic& slot) {
  auto l = rt::as<BaseSaveList>(list_.lock());
  return l && l->isEnabled(slot);
}

}  // namespace _SaveList

}  // namespace mining::ui

RT_REGISTER(mining::ui::BaseSaveList, "com.tamsinvoll.mining.ui.BaseSaveList", controls::scroll::ScrollWindow)
void mining::ui::BaseSaveList::__reflect(rt::ClassBuilder<BaseSaveList>& b) {
  using C = BaseSaveList;
  // Goes through make rather than a plain constructor, so an object created through reflection has
  // its rows too. A missing or null alignment becomes 0.5, while an explicit 0 is kept.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& ax = rt::arg(a, 3);
     const rt::Dynamic& ay = rt::arg(a, 4);
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).as<orvex::common::mutables::Mutable>(),
                       rt::arg(a, 2).toBool(), ax.isNull() ? 0.5 : ax.toFloat(), ay.isNull() ? 0.5 : ay.toFloat());
   })
      .implements(controls::ItemHandler::__staticClass())
      .field("exportRenderer", &C::exportRenderer)
      .field("deleteRenderer", &C::deleteRenderer)
      .method("addAll", &C::addAll)
      .method("update", &C::update)
      .method("onHover", &C::onHover)
      .method("onSelect", &C::onSelect)
      .method("addEmpty", &C::addEmpty)
      .method("isEnabled", &C::isEnabled)
      .method("includeSlot", &C::includeSlot)
      .method("canChoose", &C::canChoose)
      .staticMethod("createIconButton", &C::createIconButton);
}

RT_REGISTER(mining::ui::_SaveList::DeleteRenderer, "com.tamsinvoll.mining.ui._SaveList.DeleteRenderer", rt::Object)
void mining::ui::_SaveList::DeleteRenderer::__reflect(rt::ClassBuilder<DeleteRenderer>& b) {
  using C = DeleteRenderer;
  b.ctor<rt::Ref<BaseSaveList>>().property("list", &C::get_list, &C::set_list);
  controls::ListItemRenderer::reflectOn(b);
  // Registered as "delete"; the C++ method needs the underscore because delete is a keyword.
  b.method("delete", &C::delete_).method("onSelect", &C::onSelect);
}

RT_REGISTER(mining::ui::_SaveList::ExportRenderer, "com.tamsinvoll.mining.ui._SaveList.ExportRenderer", rt::Object)
void mining::ui::_SaveList::ExportRenderer::__reflect(rt::ClassBuilder<ExportRenderer>& b) {
  b.ctor<>();
  controls::ListItemRenderer::reflectOn(b);
  b.method("onSelect", &ExportRenderer::onSelect);
}

RT_REGISTER(mining::ui::_SaveList::MyStaticPlayAnimation, "com.tamsinvoll.mining.ui._SaveList.MyStaticPlayAnimation",
            tiles::render::StaticPlayAnimation)
void mining::ui::_SaveList::MyStaticPlayAnimation::__reflect(rt::ClassBuilder<MyStaticPlayAnimation>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::String, double, bool>().method("enter_frame", &MyStaticPlayAnimation::enter_frame);
}

RT_REGISTER(mining::ui::_SaveList::Rows, "com.tamsinvoll.mining.ui._SaveList.Rows", rt::Object)
void mining::ui::_SaveList::Rows::__reflect(rt::ClassBuilder<Rows>& b) {
  using C = Rows;
  b.ctor<>()
      .implements(controls::ItemHandler::__staticClass())
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled);
}
