/*
 * Puts a sign-in line under a save list and keeps slots with a running transfer from being chosen.
 * The constructor builds the status bar and the button with blank texts; once the list is on the
 * stage, `init` subscribes to the account name and `updateLoggedIn` writes both texts from the
 * service's current state. A press of the button only asks the service to sign in or out and
 * leaves the texts alone: they follow when the account name reports a change. Nothing about the
 * account or the transfers is cached here.
 */
#include "mining/network/CloudSaveList.hpp"

#include <cmath>
#include <string>

#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

// A missing text or a null value becomes an empty string, so callers can replace parts of the
// result or show it without a check of their own.
std::string cloudSaveListText(const char* key) {
  rt::Ref<orvex::common::MutableString> t = orvex::common::Lang::getText(rt::String("cloud"), rt::String(key));
  if (!t) return std::string();
  const rt::Dynamic v = t->getValue();
  return v.isNull() ? std::string() : v.toString().std();
}

// Every "{key}" of a text replaced by a value.
std::string replaceAll(const std::string& text, const char* from, const std::string& to) {
  return rt::StringTools::replace(rt::String(text), rt::String(from), rt::String(to)).std();
}

}  // namespace

CloudSaveList::CloudSaveList(const rt::Ref<rt::Object>& container,
                             const rt::Ref<orvex::common::mutables::Mutable>& title, bool withButtons, double alignX,
                             double alignY)
    : ui::BaseSaveList(container, title, withButtons, alignX, alignY) {
  const double w = getWidth(), h = getHeight();
  const double l = ui::AbstractSaveButton::lineHeight();
  logged_in = rt::make<orvex::common::mutables::Mutable>();
  logged_in->set(rt::Dynamic(rt::String("")));
  loginButton = rt::make<ui::TextButton>(0, h + l / 2, logged_in, rt::self(this, &CloudSaveList::login), w);
  addChild(loginButton);
  clickables->clickables->addClickable(loginButton, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  login_as = rt::make<orvex::common::mutables::Mutable>();
  login_as->set(rt::Dynamic(rt::String("")));
  tooltip = rt::make<orvexfl::ui::Tooltip>(w / 2, h, login_as, 0xFFFFFF, 0x00000000);
  // The bar behind the status text: at half scale it spans the list's width
  // and half a line, down to the login button.
  rt::Ref<platform::display::Graphics> g = tooltip->get_graphics();
  g->beginFill(0, 1.0);
  // With a width of 200 and a line height of 20 this draws from -200 to 200 and 20 high. Halved
  // and placed at x 100, it covers 0 to 200 and is 10 high, ending where the login button begins.
  g->drawRect(-w, 0, 2 * w, l);
  g->endFill();
  tooltip->set_scaleX(0.5);
  tooltip->set_scaleY(0.5);
  addChild(tooltip);
}

bool CloudSaveList::isSlotSyncing(int32_t slot) { return CloudSaves::isSlotSyncing(slot); }

void CloudSaveList::init(const rt::Ref<rt::Event>& event) {
  ui::BaseSaveList::init(event);
  // The login button stands left of the rows in the selection grid, so the
  // grid's first pick would be it: the focus starts on the first row.
  if (clickables && clickables->selected.get() == static_cast<rt::Object*>(loginButton.get()) && list &&
      list->list && list->list->get_numChildren() > 0)
    clickables->setSelectedItem(list->list->getChildAt(0));
  // `username` is created by the service's `init`, so this call has to precede the subscription.
  CloudSaves::init();
  username_ = rt::Subscription(CloudSaves::username, rt::Atom("updated"), rt::self(this, &CloudSaveList::updateLoggedIn));
  // The event only tells of later changes, so the present state is written once by hand. The
  // handler does not use its argument, which may therefore be null.
  updateLoggedIn(nullptr);
}

void CloudSaveList::destroy(const rt::Ref<rt::Event>& event) {
  ui::BaseSaveList::destroy(event);
  username_.clear();
}

// Asked afresh on each call, so a row's look changes only when the row asks again, as
// `CloudSaveButton` does at the start and end of a transfer.
bool CloudSaveList::isEnabled(const rt::Dynamic& slot) { return !isSlotSyncing(slot.toInt()); }

bool CloudSaveList::canChoose(int32_t slot) { return !isSlotSyncing(slot); }

void CloudSaveList::updateLoggedIn(const rt::Ref<rt::Event>&) {
  CloudSaves::init();
  const rt::Dynamic name = CloudSaves::username ? CloudSaves::username->get() : rt::Dynamic();
  platform::geom::ColorTransform shade;
  if (CloudSaves::isLoggedIn()) {
    // A text "Hello {username}" with the name "ann" becomes "Hello ann". The name is neither null
    // nor empty here, because `isLoggedIn` has just checked it.
    login_as->set(
        rt::Dynamic(rt::String(replaceAll(cloudSaveListText("logged_in"), "{username}", name.toString().std()))));
    logged_in->set(rt::Dynamic(rt::String(cloudSaveListText("button_logout"))));
  } else {
    logged_in->set(rt::Dynamic(rt::String(cloudSaveListText("button_login"))));
    login_as->set(rt::Dynamic(rt::String(cloudSaveListText("not_logged_in"))));
    // The white text shown red.
    shade.greenMultiplier = 0;
    // White (255, 255, 255) becomes (255, 0, 0).
    shade.blueMultiplier = 0;
  }
  // Applied in both cases: signed in, the untouched transform takes away the red of an earlier
  // signed-out state.
  tooltip->setColorTransform(shade);
}

void CloudSaveList::login() {
  if (CloudSaves::isLoggedIn()) {
    rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer();
    // With no container there is nowhere to ask, and the user stays signed in.
    if (!box) return;
    // `logout` checks the state again, so a yes given after the account has already gone changes
    // nothing.
    auto yes = rt::fn([]() { CloudSaves::logout(); });
    box->addDisplay(rt::make<ui::Prompt>(rt::Ref<rt::Object>(box),
                                         orvex::common::Lang::getText(rt::String("cloud"), rt::String("confirm_logout")),
                                         yes),
                    2);
    return;
  }
  // The service's sign-in opens its login window.
  CloudSaves::login();
}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaveList, "com.tamsinvoll.mining.network.CloudSaveList", mining::ui::BaseSaveList)
void mining::network::CloudSaveList::__reflect(rt::ClassBuilder<CloudSaveList>& b) {
  using C = CloudSaveList;
  // The C++ default arguments do not reach a call made through reflection, so null alignments are
  // replaced by the same 0.5 here. A given 0 is kept, as it is not null. These values have to
  // change together with the defaults in the header.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& ax = rt::arg(a, 3);
     const rt::Dynamic& ay = rt::arg(a, 4);
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).as<orvex::common::mutables::Mutable>(),
                       rt::arg(a, 2).toBool(), ax.isNull() ? 0.5 : ax.toFloat(), ay.isNull() ? 0.5 : ay.toFloat());
   })
      .field("logged_in", &C::logged_in)
      .field("tooltip", &C::tooltip)
      .field("login_as", &C::login_as)
      .field("loginButton", &C::loginButton)
      .staticMethod("isSlotSyncing", &C::isSlotSyncing)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("isEnabled", &C::isEnabled)
      .method("canChoose", &C::canChoose)
      .method("login", &C::login)
      .method("updateLoggedIn", &C::updateLoggedIn);
}
