/*
 * Runs the multiplayer dialog, from the player's name to a started join or a hosted game. Joining
 * first searches for lobbies and shows a list if there are some; otherwise, or when the search is
 * stopped, it asks for an address, and the client is made after that prompt closes. The dialog
 * then watches the client until it is logged in and explains a failure. Hosting lets the player
 * pick a save and starts a server with the loaded player. These steps finish in later callbacks,
 * which hold the dialog weakly and check whether it still exists.
 */
#include "mining/network/MultiplayerLogin.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "gog/GoGAPI.hpp"
#include "gog/GoGNetwork.hpp"
#include "gog/Lobby.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/MyModal.hpp"
#include "mining/network/SelectLobby.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/System.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

// The quoted texts name the entries in the settings record; changing one would lose the player's
// saved name or address.
const rt::Atom kNameSetting("multiplayer");
const rt::Atom kAddressSetting("mp_host");

rt::Ref<orvex::common::mutables::Mutable> lang(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

void joinTrace(const std::string& line) { RT_TRACE(rt::Dynamic(rt::String(line))); }

// The layout's row tops, worked out before the frame is made (its height
// depends on them).
struct Rows {
  double y0 = 0, y1 = 0, y2 = 0, height = 0;
};
// Filled by multiplayerLoginFrameFor while the base constructor's arguments are evaluated, and
// copied first thing in the constructor body. The next dialog overwrites it.
Rows pendingRows;
rt::Ref<ui::MyFormattedText> multiplayerLoginPendingTitle;

rt::Ref<rt::Object> multiplayerLoginFrameFor() {
  multiplayerLoginPendingTitle = rt::make<ui::MyFormattedText>(MultiplayerLogin::WIDTH - 8);
  auto title = lang("multiplayer", "login");
  multiplayerLoginPendingTitle->setText(title ? title->get().toString() : rt::String("login"));
  Rows r;
  // The 8 is 4 pixels above and 4 below the title. With a title and a text line each 10 high, the
  // name row is at 18, the check box at 34 and the buttons at 48; the frame ends 6 below the
  // buttons.
  r.y0 = ui::Prompt::heightOf(multiplayerLoginPendingTitle) + 8;
  r.y1 = r.y0 + 16;
  r.y2 = r.y1 + ui::Prompt::lineHeight() + 4;
  r.height = r.y2 + ui::Prompt::buttonHeight() + 6;
  pendingRows = r;
  return ui::Prompt::frame(MultiplayerLogin::WIDTH, r.height);
}

// The name box's height, which the name field fills.
constexpr int32_t kNameBoxHeight = 12;

// Null when there are no settings or the entry is no string, so the caller has to supply its own
// default.
rt::String storedString(const rt::Atom& key) {
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    const rt::Dynamic stored = settings->get(key);
    if (stored.isString()) return stored.toString();
  }
  return rt::String();
}

// Falls back to the main container when the given one is gone or of another type. Callers still
// test the result for null.
rt::Ref<orvexfl::ContainerSprite> uiContainer(const rt::Ref<rt::Object>& given) {
  if (auto box = rt::as<orvexfl::ContainerSprite>(given)) return box;
  return Main::getContainer();
}

}  // namespace

// Only container_ outlives construction as a way back to the parent. The later steps lock it and
// go through uiContainer, as the container may be gone by then.
MultiplayerLogin::MultiplayerLogin(const rt::Ref<rt::Object>& container)
    : controls::ClickableWindow(container, multiplayerLoginFrameFor()), container_(container) {
  const Rows rows = pendingRows;
  label = std::exchange(multiplayerLoginPendingTitle, nullptr);
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  clickables->allowLoop = false;

  auto nameLabel = rt::make<orvexfl::TextSprite>(lang("cloud", "username"),
                                                 rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1.0, nullptr);
  // draw gives the text's width, which is needed before the label can be placed. A label 40 wide
  // goes to x = 11 and so ends at 51, three pixels before the name box.
  const double labelWidth = nameLabel->draw();
  nameLabel->set_x(51 - labelWidth);
  nameLabel->set_y(rows.y0);
  addChild(nameLabel);
  if (auto box = rt::make<orvexfl::SolidDrawable>(0xFFFFFF, 122, kNameBoxHeight)->create(54, rows.y0)) addChild(box);
  // The field as high as its box and at its top: the text's baseline lies
  // at 10 pixels, and a name's descenders (a "g", a "y") need the box's
  // last two rows, which a field of the default 10 cut off.
  text = rt::make<orvexfl::ui::TextField>(rt::Dynamic(container), 120, getDefaultName(), 0, 1, 0, 0xFFFFFF, nullptr,
                                          MAX_NAME, kNameBoxHeight);
  text->set_x(55);
  text->set_y(rows.y0);
  addChild(text);
  text->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &MultiplayerLogin::_enter));

  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  // Starts ticked, so a game is hosted as public unless the player clears the box.
  _public = rt::create<ui::Checkbox>(4.0, rows.y1, rt::Ref<rt::Object>(lang("multiplayer", "public")), WIDTH - 8, true);
  addChild(_public);
  clickables->clickables->addClickable(_public, self, 1);

  buttons = rt::make<rt::Array<rt::Ref<ui::TextButton>>>();
  auto joinButton = ui::Prompt::addButton(*this, 4, rows.y2, "multiplayer", "join",
                                          rt::self(this, &MultiplayerLogin::join));
  buttons->push(joinButton);
  // Made by hand for its width of 80, and therefore also added to the window and the selection
  // grid by hand.
  auto hostButton = rt::make<ui::TextButton>(4 + ui::TextButton::DEFAULT_WIDTH + 4, rows.y2,
                                             lang("multiplayer", "host"), rt::self(this, &MultiplayerLogin::host), 80);
  addChild(hostButton);
  clickables->clickables->addClickable(hostButton, self, 1);
  buttons->push(hostButton);
  buttons->push(ui::Prompt::addButton(*this, WIDTH - 4 - ui::TextButton::DEFAULT_WIDTH, rows.y2, "common", "cancel",
                                      rt::self(this, &MultiplayerLogin::close)));
  // Comes last because it selects the check box, which must be in the grid by then. onOpened later
  // moves the focus to the name field.
  loseFocus();
}

// Takes the first name there is: the saved one, the cloud account's, the GOG account's, then the
// computer's. The result is never null, only empty when none of them exists. It is static because
// the constructor needs it before the text field is made.
rt::String MultiplayerLogin::getDefaultName() {
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    const rt::Dynamic stored = settings->get(kNameSetting);
    if (!stored.isNull()) return stored.toString();
  }
  if (CloudSaves::username) {
    const rt::Dynamic cloud = CloudSaves::username->get();
    if (!cloud.isNull()) return cloud.toString();
  }
  const rt::String gog = ::gog::GoGAPI::getUsername();
  if (!gog.isNull()) return gog;
  const rt::String host = platform::System::hostName();
  if (!host.isNull()) return host;
  return rt::String("");
}

// Turns a missing field and a null text into an empty string, so callers can use the result
// without a null test.
rt::String MultiplayerLogin::name() const {
  if (!text || !text->mutable_) return rt::String("");
  const rt::String typed = text->mutable_->get().toStringOrNull();
  return typed.isNull() ? rt::String("") : typed;
}

bool MultiplayerLogin::isPublic() const { return _public && _public->isChecked(); }

// Saves a typed name, or fills an empty field with the default. join and host call it first so
// that the name they read afterwards is the one to play under. The default is shown but not saved;
// it is saved the next time this runs with it still in the field.
void MultiplayerLogin::upateName() {
  const rt::String typed = name();
  if (!typed.view().empty()) {
    if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
      settings->set(kNameSetting, rt::Dynamic(typed));
      orvexfl::adv::ModInfo::flushSettings();
    }
    return;
  }
  if (!text || !text->mutable_) return;
  const rt::String fallback = getDefaultName();
  text->mutable_->set(rt::Dynamic(fallback));
  // Both ends at the text's length put the cursor behind the name with nothing selected.
  text->cursor = text->cursor_end = static_cast<int32_t>(fallback.length());
  text->updateCursor();
}

// Takes the keyboard away from the name field and hands it to the selection grid. The old
// selection is cleared before the check box is chosen.
void MultiplayerLogin::loseFocus() {
  orvexfl::Application::setFocus(rt::Ref<rt::Object>());
  if (!clickables) return;
  // The first control of the first row: the check box.
  clickables->setSelected(nullptr, 0, 0);
  if (_public) clickables->setSelectedItem(_public);
}

void MultiplayerLogin::_enter(const rt::Ref<rt::Event>&) { loseFocus(); }

void MultiplayerLogin::onOpened() {
  controls::ClickableWindow::onOpened();
  // A field that is not on the stage cannot take the focus, so the dialog then keeps the selection
  // it was built with.
  if (!text || !text->stageRaw()) return;
  if (clickables) clickables->setSelected(nullptr, 0, 0);
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(text));
  // The cursor is first set to the start with nothing selected, then the selection is stretched
  // over the name: a name of five letters gives 0 to 5, and typing replaces it.
  text->cursor = 0;
  text->cursor_end = 0;
  text->updateCursor();
  text->cursor_end = static_cast<int32_t>(name().length());
  text->updateCursor();
}

void MultiplayerLogin::join() {
  upateName();
  // A second press of the button must not leave the tooltip of the first one on the screen, as the
  // member holds only one.
  killTooltip();
  tooltip = rt::make<orvexfl::ui::Tooltip>(128, 72, lang("multiplayer", "search"));
  tooltip->set_alpha(0);
  tooltip->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10, nullptr);
  // The search may answer after the dialog is closed. A strong reference in the callbacks would
  // keep the dialog alive until then.
  rt::WeakRef<MultiplayerLogin> weak(rt::Ref<MultiplayerLogin>(this));
  rt::make<MyModal>(tooltip, rt::fn([weak] {
    if (rt::Ref<MultiplayerLogin> w = weak.lock()) w->stopSearch();
  }));
  // What the answers gather: the name the search was started under, the
  // lobbies found so far, the answers received of the services asked.
  struct Search {
    rt::String name;
    rt::Ref<rt::Array<rt::Ref<::gog::Lobby>>> found = rt::make<rt::Array<rt::Ref<::gog::Lobby>>>();
    int32_t answers = 0;
    int32_t asked = 1;
  };
  // Shared because the answer arrives after join has returned. The name is copied now, so later
  // typing does not change the name this search is for.
  auto search = std::make_shared<Search>();
  search->name = name();
  auto answered = rt::nativeFunction(
      [weak, search](rt::Args a) {
        const rt::Dynamic provider = rt::arg(a, 0);
        auto ids = rt::arg(a, 1).as<rt::Array<rt::String>>();
        auto flagged = rt::arg(a, 2).as<rt::Array<rt::String>>();
        // An answer without a list of ids counts as one that found nothing. Each lobby gets the
        // answer's whole flagged list, not only an entry of its own.
        if (ids)
          for (const rt::String& id : ids->items())
            search->found->push(rt::make<::gog::Lobby>(provider.as<rt::Object>(), id, flagged));
        // Waits until every service asked has answered. With asked at 1 the first answer goes on;
        // with 2 the first would return here and the second would show the lobbies of both.
        if (++search->answers < search->asked) return rt::Dynamic();
        rt::Ref<MultiplayerLogin> w = weak.lock();
        if (!w) return rt::Dynamic();
        w->killTooltip();
        // With no lobby to choose from, the player goes straight to the address prompt.
        if (search->found->length() == 0) {
          w->doJoin();
          return rt::Dynamic();
        }
        rt::Ref<orvexfl::ContainerSprite> box = uiContainer(w->container_.lock());
        if (!box) return rt::Dynamic();
        rt::WeakRef<MultiplayerLogin> back(w);
        // The list's callback also leads to doJoin, so the player can still type an address when
        // lobbies were found.
        auto list = rt::make<SelectLobby>(rt::Ref<rt::Object>(box), search->name, search->found, rt::fn([back] {
          if (rt::Ref<MultiplayerLogin> d = back.lock()) d->doJoin();
        }));
        w->lobbyList = list;
        box->addDisplay(list, 2);
        return rt::Dynamic();
      },
      3);
  ::gog::GoGNetwork::findLobbies(answered);
}

// Stopping the search does not end the join: it goes on with the address prompt. The callback is
// cleared first so that a late answer does not open a lobby list over that prompt.
void MultiplayerLogin::stopSearch() {
  ::gog::GoGNetwork::findLobbiesCallback = nullptr;
  killTooltip();
  doJoin();
}

// The member is emptied before the removal, so a repeated call, or one made during the removal,
// finds nothing to do.
void MultiplayerLogin::killTooltip() {
  if (rt::Ref<orvexfl::ui::Tooltip> t = std::exchange(tooltip, nullptr)) orvexfl::OrvexFL::remove(t);
}

// Asks for the host's address, filled in with the one used last. Accepting leads to onJoin.
void MultiplayerLogin::doJoin() {
  rt::Ref<orvexfl::ContainerSprite> box = uiContainer(container_.lock());
  if (!box) return;
  const rt::String last = storedString(kAddressSetting);
  rt::WeakRef<MultiplayerLogin> weak(rt::Ref<MultiplayerLogin>(this));
  auto input = rt::make<ui::TextInput>(rt::Ref<rt::Object>(box), lang("multiplayer", "enter_ip"), nullptr,
                                       last.isNull() ? rt::String("") : last);
  // The input holds onAccept, so a strong reference to the input inside it would be a cycle that
  // keeps both alive.
  rt::WeakRef<ui::TextInput> weakInput(input);
  input->onAccept = rt::nativeFunction(
      [weak, weakInput](rt::Args a) {
        rt::Ref<MultiplayerLogin> w = weak.lock();
        if (w) w->onJoin(weakInput.lock(), rt::arg(a, 0).toStringOrNull());
        return rt::Dynamic();
      },
      1);
  prompt = input;
  box->addDisplay(input, 2);
}

// Puts off the join until the address prompt has closed by making it the prompt's onClose, which
// replaces any handler set before. If the prompt is already gone, the join starts at once.
void MultiplayerLogin::onJoin(const rt::Ref<rt::Object>& input, const rt::String& address) {
  auto window = rt::as<orvexfl::Window>(input);
  const rt::String typed = address.isNull() ? rt::String("") : address;
  rt::WeakRef<MultiplayerLogin> weak(rt::Ref<MultiplayerLogin>(this));
  // Kept in case the dialog is gone when the prompt closes; otherwise the name is read again at
  // that moment.
  const rt::String fallbackName = name();
  auto joinStep = rt::fn([weak, typed, fallbackName] {
    // The address is stored before the attempt, so one that fails is offered again at the next
    // try.
    if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord())
      settings->set(kAddressSetting, rt::Dynamic(typed));
    rt::Ref<MultiplayerLogin> w = weak.lock();
    const rt::String who = w ? w->name() : fallbackName;
    joinTrace("Multiplayer: joining " + typed.std() + " as " + who.std());
    auto client = rt::make<Client>(who, typed);
    // Without the dialog the client still runs, but nobody here reports how its login ended.
    if (w) w->watchJoin(client);
  });
  if (window) {
    window->onClose = joinStep;
    return;
  }
  joinStep->call(rt::Args());
}

void MultiplayerLogin::watchJoin(const rt::Ref<Client>& client) {
  // Lets go of an earlier join's events first, so that its end is not reported as the end of this
  // one.
  joinConnected_ = rt::Subscription();
  joinDisconnected_ = rt::Subscription();
  if (!client) return;
  // A session that could not even start has ended already.
  if (Client::instance.get() != client.get()) {
    // Such a client has nothing more to announce, and a subscription made now would miss its end.
    // Its outcome is therefore handled directly.
    joinEnded(client);
    return;
  }
  rt::WeakRef<MultiplayerLogin> weak(rt::Ref<MultiplayerLogin>(this));
  rt::WeakRef<Client> session(client);
  joinConnected_ = rt::Subscription(client, Client::CONNECT, rt::nativeFunction([weak](rt::Args) {
    // Logged in: what follows is the game's, not the dialog's.
    if (rt::Ref<MultiplayerLogin> w = weak.lock()) w->joinDisconnected_ = rt::Subscription();
    return rt::Dynamic();
  }, 1));
  joinDisconnected_ = rt::Subscription(client, Client::DISCONNECT, rt::nativeFunction([weak, session](rt::Args) {
    rt::Ref<MultiplayerLogin> w = weak.lock();
    rt::Ref<Client> c = session.lock();
    if (w && c) w->joinEnded(c);
    return rt::Dynamic();
  }, 1));
}

// Picks the message for a join that ended: a failure's own reason first, then a timeout, then a
// host that could not be reached.
void MultiplayerLogin::joinEnded(const rt::Ref<Client>& client) {
  rt::String reason = client->failed();
  if (reason.isNull() && client->endReason == "timeout") reason = rt::String("timeout");
  rt::Ref<orvex::common::mutables::Mutable> why;
  if (!reason.isNull()) {
    auto templates = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
    // The reason is a key of the "multiplayer" section. Its text takes the place of {reason} in
    // the "error" text.
    templates->set(rt::String("{reason}"), orvex::common::Lang::getText(rt::String("multiplayer"), reason));
    why = rt::make<orvex::common::mutables::MutableTemplate>(lang("multiplayer", "error"), templates);
  } else if (client->unreachable) {
    why = lang("multiplayer", "no_host");
  }
  // The player gave up (the connecting box's cancel, the login's own
  // windows): nothing to explain.
  if (!why) return;
  // Set before the test for a visible dialog, so the cause is kept even when no prompt is shown.
  joinFailure = why;
  joinTrace("Multiplayer: the join failed: " + why->get().toString().std());
  // Only while this dialog is still shown (a failure after the world was
  // loaded leaves for a new title screen, which shows its own notice).
  rt::Ref<orvexfl::ContainerSprite> box = uiContainer(container_.lock());
  if (!box || !get_parent()) return;
  auto info = rt::make<ui::Prompt>(rt::Ref<rt::Object>(box), why, nullptr);
  prompt = info;
  box->addDisplay(info, 2);
}

// Static, so that host can still start a server after the dialog is gone. False means that no
// player was loaded or the server did not start; both are traced, and nothing is shown to the
// player.
bool MultiplayerLogin::startHosting(const rt::String& name, const rt::Dynamic& player, bool isPublic) {
  rt::Ref<Player> local = player.as<Player>();
  if (!local) {
    joinTrace("Multiplayer: hosting needs a loaded game");
    return false;
  }
  auto server = rt::make<Server>(name);
  if (!server->start(local, isPublic)) {
    joinTrace("Multiplayer: hosting on port " + std::to_string(Server::PORT) + " could not start");
    return false;
  }
  joinTrace("Multiplayer: hosting on port " + std::to_string(Server::PORT) + " as " + name.std());
  return true;
}

void MultiplayerLogin::host() {
  upateName();
  rt::Ref<orvexfl::ContainerSprite> box = uiContainer(container_.lock());
  if (!box) return;
  // Loading the chosen game may take the windows away, this one among them:
  // then the name and the flag of this moment host it.
  rt::WeakRef<MultiplayerLogin> weak(rt::Ref<MultiplayerLogin>(this));
  // Read after upateName, so an empty field has already been replaced by the default name.
  const rt::String who = name();
  const bool open = isPublic();
  auto loaded = rt::nativeFunction(
      [weak, who, open](rt::Args a) {
        // While the dialog lives, onHost reads the field and the check box anew, so changes made
        // while choosing a save still count.
        if (rt::Ref<MultiplayerLogin> w = weak.lock())
          w->onHost(rt::arg(a, 0));
        else
          startHosting(who, rt::arg(a, 0), open);
        return rt::Dynamic();
      },
      1);
  auto list = ui::BaseSaveList::make<ui::ContinueList>(rt::Ref<rt::Object>(box), lang("multiplayer", "save"), loaded);
  saveList = list;
  box->addDisplay(list, 2);
}

void MultiplayerLogin::onHost(const rt::Dynamic& player) { startHosting(name(), player, isPublic()); }

}  // namespace mining::network

RT_REGISTER(mining::network::MultiplayerLogin, "com.tamsinvoll.mining.network.MultiplayerLogin",
            controls::ClickableWindow)
void mining::network::MultiplayerLogin::__reflect(rt::ClassBuilder<mining::network::MultiplayerLogin>& b) {
  using M = mining::network::MultiplayerLogin;
  // The strings, "upateName" among them, are the names that lookups use; a renamed method has to
  // keep its old string. Methods that are not listed, such as watchJoin and joinEnded, are reached
  // from C++ only.
  b.ctor<rt::Ref<rt::Object>>()
      .field("text", &M::text)
      .field("_public", &M::_public)
      .field("tooltip", &M::tooltip)
      .field("label", &M::label)
      .field("buttons", &M::buttons)
      .field("prompt", &M::prompt)
      .field("lobbyList", &M::lobbyList)
      .field("saveList", &M::saveList)
      .method("upateName", &M::upateName)
      .method("loseFocus", &M::loseFocus)
      .method("join", &M::join)
      .method("stopSearch", &M::stopSearch)
      .method("killTooltip", &M::killTooltip)
      .method("doJoin", &M::doJoin)
      .method("onJoin", &M::onJoin)
      .method("host", &M::host)
      .method("onHost", &M::onHost)
      .method("_enter", &M::_enter)
      .method("onOpened", &M::onOpened)
      .staticMethod("getDefaultName", &M::getDefaultName)
      .staticMethod("startHosting", &M::startHosting);
}
