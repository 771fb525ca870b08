/*
 * Draws one crop slot as a button: its name, the crop's products below and a thin fertilizer bar
 * along the bottom edge. construct makes the parts that last, and updateCrop rebuilds the content
 * of the text sprite when the slot's crop changes. Level changes take the cheaper path through
 * update, which touches only the bar and the opacity. The row listens to its slot only while on
 * stage, and passes clicks and hovers to a handler it holds weakly.
 */
#include "mining/ui/CropSlotRendererListButton.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/ItemHandler.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_CropSlotRenderer {

namespace {

constexpr int32_t kCentre = 1;
const rt::Atom kUpdateCrop{"update_crop"}, kUpdatePercent{"update_percent"};

}  // namespace

double ListButton::lineHeight() { return ItemRenderer::lineHeight(); }

// The products start below whichever is taller, the icon's tile or the name's line. With a tile of
// 16 and a line of 12 they start at 16, and the row is 28 high.
double ListButton::productTop() { return std::max(lineHeight(), static_cast<double>(tiles::Tile::SIZE)); }

double ListButton::rowHeight() { return productTop() + lineHeight(); }

void ListButton::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CropSlot>& slot, double x,
                           double y) {
  const double h = lineHeight();
  const double rh = rowHeight();
  controls::Button::construct(x, y, LabelFactory::skin().createBG(WIDTH, rh), LabelFactory::skin().createHover(WIDTH, rh));
  handler_ = handler;
  text = rt::make<platform::display::Sprite>();
  crop = slot;
  addChild(text);
  // Created once and kept, but not added here: updateCrop puts it into the text sprite each time
  // it rebuilds the row.
  _text = rt::make<orvexfl::TextSprite>(getText(), rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 0.5, nullptr);
  _text->set_y(std::floor(h * 0.25 + 0.5));
  const double r = ratio();
  progress = rt::make<controls::ProgressBar>(static_cast<int32_t>(WIDTH), 2, BAR_COLOR, r, false, true);
  if (r == 0) progress->set_visible(false);
  progress->set_y(rh - 2);
  addChild(progress);
  // Subscribing waits for the stage, so a row that is never shown leaves no listeners on its slot.
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ListButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ListButton::destroy));
}

// A level of 30 with a maximum of 120 gives 0.25. A missing slot or a maximum of 0 gives 0 instead
// of dividing by zero. The result is not limited to 1 here.
double ListButton::ratio() const {
  if (!crop) return 0;
  const int32_t most = crop->getMaxPercent();
  return most != 0 ? static_cast<double>(crop->percent) / static_cast<double>(most) : 0;
}

void ListButton::init(const rt::Ref<rt::Event>& event) {
  // Dropping the old subscriptions first keeps a repeated init from leaving listeners behind, also
  // when crop has become null.
  destroy(event);
  if (crop) {
    cropSub_ = rt::Subscription(crop, kUpdateCrop, rt::self(this, &ListButton::updateCrop));
    percentSub_ = rt::Subscription(crop, kUpdatePercent, rt::self(this, &ListButton::update));
  }
  // Crop changes made while the row was off stage were not heard, so the content is rebuilt now.
  updateCrop(nullptr);
}

void ListButton::destroy(const rt::Ref<rt::Event>&) {
  cropSub_.clear();
  percentSub_.clear();
}

void ListButton::updateCrop(const rt::Ref<rt::Event>&) {
  // This removes the name as well as the old product icons and counts; the name is added again
  // below.
  orvexfl::OrvexFL::removeAllChildren(text);
  icon = getIcon();
  if (icon) {
    icon->set_x(2);
    icon->set_y(0);
    text->addChild(icon);
  }
  _text->setText(getText());
  // With a tile of 16 the name starts at 19 beside an icon, and at 2 without one.
  _text->set_x(icon ? tiles::Tile::SIZE + 1 + 2 : 2);
  text->addChild(_text);
  drawInfo(text, crop ? crop->info : nullptr);
  updateAlpha();
}

void ListButton::update(const rt::Ref<rt::Event>&) {
  const double r = ratio();
  // An empty level hides the bar altogether; otherwise it is shown before its new length is set.
  if (r == 0) {
    progress->set_visible(false);
  } else {
    progress->set_visible(true);
    progress->setProgress(r);
  }
  updateAlpha();
}

void ListButton::updateAlpha() {
  rt::Ref<rt::Object> h = handler_.lock();
  // Half opacity marks a row whose handler is gone or reports it disabled. Only the look changes:
  // onClick does not consult this.
  text->set_alpha(h && controls::ItemHandler::isEnabledOf(h, rt::Dynamic(crop)) ? 1.0 : 0.5);
}

void ListButton::drawInfo(const rt::Ref<platform::display::DisplayObjectContainer>& sprite,
                          const rt::Ref<item::CropInfo>& info) {
  if (!sprite || !info || !info->farmables) return;
  // Each product's icon at half size, centred in its tile-wide slot and on
  // the line (a whole tile reached into the next row), its range after it.
  const double h = lineHeight();
  const double top = productTop();
  constexpr double kScale = 0.5;
  // With a tile of 16 and a line of 12, the half-size icon is 8 wide, so it is moved 4 right and 2
  // down. On a line lower than the icon, the drop stays at 0.
  const double inset = std::floor(tiles::Tile::SIZE * (1 - kScale) * 0.5);
  const double drop = std::max(0.0, std::floor((h - tiles::Tile::SIZE * kScale) * 0.5));
  double x = 6;
  for (const rt::Ref<item::FarmInfo>& product : info->farmables->items()) {
    if (!product) continue;
    rt::Ref<item::ItemInfo> def = item::ItemInfo::get(product->item);
    // Skipped products leave no gap, because x moves on only after a product is drawn. A known
    // item without an icon still gets its count and its place.
    if (!def) continue;
    if (rt::Ref<platform::display::DisplayObject> itemIcon = def->createIcon()) {
      itemIcon->set_scaleX(kScale);
      itemIcon->set_scaleY(kScale);
      itemIcon->set_x(x + inset);
      itemIcon->set_y(top + drop);
      sprite->addChild(itemIcon);
    }
    // Equal limits show one number, such as "2"; different ones show a range, such as "1-3".
    const std::string shown = product->min == product->max
                                  ? std::to_string(product->min)
                                  : std::to_string(product->min) + "-" + std::to_string(product->max);
    auto count = rt::make<orvexfl::TextSprite>(
        rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(shown))),
        rt::make<orvex::text::CharacterPlacer>(16, kCentre), 0, 1.0, nullptr);
    count->set_x(x + tiles::Tile::SIZE);
    count->set_y(top);
    sprite->addChild(count);
    // Each product takes a tile for the icon and 16 for the count: with a tile of 16 they start at
    // 6, 38, 70.
    x += 16 + tiles::Tile::SIZE;
  }
}

// With no icon, updateCrop moves the name to the left edge.
rt::Ref<platform::display::DisplayObject> ListButton::getIcon() { return nullptr; }

rt::Ref<orvex::common::mutables::Mutable> ListButton::getText() {
  // A missing slot and a slot without a crop read the same; otherwise the crop's id is the key of
  // its name.
  if (!crop || !crop->info) return orvex::common::Lang::getText("common", "empty");
  return orvex::common::Lang::getText(rt::String("structure"), crop->info->id);
}

bool ListButton::onClick() {
  // The slot itself is passed on, also when it is null; CropSlotList::onSelect ignores a null one.
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(crop));
  return true;
}

void ListButton::onHover(bool over) {
  // The button's own hover handling runs first, then the handler learns whether the pointer came
  // or went.
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(crop));
}

}  // namespace mining::ui::_CropSlotRenderer

RT_REGISTER(mining::ui::_CropSlotRenderer::ListButton, "com.tamsinvoll.mining.ui._CropSlotRenderer.ListButton",
            controls::Button)
void mining::ui::_CropSlotRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  // The types follow construct's order: handler, slot, x, y.
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::CropSlot>, double, double>()
      .field("crop", &L::crop)
      .property("handler", &L::get_handler, &L::set_handler)
      .field("text", &L::text)
      .field("_text", &L::_text)
      .field("icon", &L::icon)
      .field("progress", &L::progress)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("getIcon", &L::getIcon)
      .method("getText", &L::getText)
      .method("update", &L::update)
      .method("init", &L::init)
      .method("destroy", &L::destroy)
      .method("updateCrop", &L::updateCrop)
      .staticMethod("drawInfo", &L::drawInfo);
}
