/*
 * Runs the sign-in, the user name and the mod downloads of one service session through operations
 * bound in Veskar, each of which may be null. Requests go out with a callback, and each answer
 * handler starts the next step: the address leads to the code prompt, the code to the sign-in, the
 * sign-in to the name query. The frame listener drives all of it by calling the library's process.
 * State is static, so the callbacks other than the login window's need no session object.
 */
#include "mining/mods/ModIO.hpp"

#include <cstdlib>
#include <string>

#include "mining/Main.hpp"
#include "mining/mods/ModIOLoginWindow.hpp"
#include "mining/mods/Veskar.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::mods {

namespace {

// A text missing from the language data is replaced by its own key, so a window always has
// something to show.
rt::String modioText(const char* key) {
  auto text = orvex::common::Lang::getText(rt::String("modio"), rt::String(key));
  return text ? text->get().toString() : rt::String(key);
}

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Calls a bound operation; an operation the library lacks does nothing.
rt::Dynamic callBridge(const rt::Dynamic& op, std::initializer_list<rt::Dynamic> args) {
  if (op.isNull()) return rt::Dynamic();
  return rt::callFunction(op, args);
}

rt::Dynamic fn(rt::NativeFunction::Body body, int arity) { return rt::Dynamic(rt::nativeFunction(std::move(body), arity)); }

// Upper-case digits are refused too, so a key must be given in lower case.
bool isApiKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

rt::Ref<ModIO> ModIO::instance;
rt::Ref<orvex::common::mutables::Mutable> ModIO::username = rt::make<orvex::common::mutables::Mutable>();
int32_t ModIO::created = 0;
bool ModIO::reloadPending = false;
// When set, this is called in place of ModHandler::reloadData.
rt::Ref<rt::Function> ModIO::reload;

int32_t ModIO::gameId() {
  if (const char* env = std::getenv("CRAGMERE_MODIO_GAME_ID"); env && *env) {
    char* end = nullptr;
    const long id = std::strtol(env, &end, 10);
    // The whole variable must be a number: "12x" stops at the x and falls back to the default, as
    // do zero and negative values. The upper bound keeps the cast to int32_t from changing the
    // value.
    if (end && *end == '\0' && id > 0 && id <= 0x7fffffff) return static_cast<int32_t>(id);
  }
  return DEFAULT_GAME_ID;
}

rt::String ModIO::apiKey() {
  if (const char* env = std::getenv("CRAGMERE_MODIO_API_KEY"); env && isApiKey(env)) return rt::String(env);
  // No key is built into the program: without one the service refuses the game's requests.
  return rt::String("");
}

ModIO::ModIO() {
  // Only a session that became the instance blocks another one; sessions made without the library
  // are counted but do not.
  if (instance) rt::throwString(ONE_INSTANCE);
  ++created;
  Veskar::bind();
  // Leaving here keeps instance null, which makes isLoggedIn answer false and login throw.
  if (Veskar::init.isNull()) return;
  // This reference keeps the session alive after its maker lets go of it. It is set before init is
  // called, so code reached from the library already finds a session.
  instance = rt::Ref<ModIO>(this);
  // The service keeps its files (and the installed mods, which the data
  // loader scans under ".modio/mods") in the application's storage folder.
  const std::string storage =
      platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath + "/";
  callBridge(Veskar::init, {rt::Dynamic(Veskar::ENVIRONMENT_LIVE), rt::Dynamic(gameId()), rt::Dynamic(apiKey()),
                            rt::Dynamic(rt::String(storage))});
  // The stage's own frames: they come also while open windows pause the hub.
  if (auto stage = platform::Lib::stage())
    stage->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &ModIO::handle_frame), false,
                            orvexfl::PriorityManager::priority + 1);
  // The field can be set to null by name, so it is made again before use.
  if (!username) username = rt::make<orvex::common::mutables::Mutable>();
  // A null name stands for signed out; if the library restored a sign-in, the first frame sees the
  // mismatch and fetches the name.
  username->set(rt::Dynamic());
  callBridge(Veskar::setDownloadListener, {fn([](rt::Args a) {
                                            onDownload(rt::arg(a, 0).toInt(), rt::arg(a, 1));
                                            return rt::Dynamic();
                                          }, 2)});
}

// A null response and one without a code both count as failure. Only 200 itself passes here, while
// onDownload takes the whole range 200 to 299.
bool ModIO::succeeded(const rt::Dynamic& response) {
  if (response.isNull()) return false;
  const rt::Dynamic code = rt::Reflect::field(response, rt::Atom("code"));
  return !code.isNull() && code.toInt() == 200;
}

bool ModIO::isLoggedIn() {
  // The order matters: the library is asked only once a session and the bound operation are known
  // to exist.
  return instance && !Veskar::isLoggedIn.isNull() && rt::callFunction(Veskar::isLoggedIn, {}).toBool();
}

void ModIO::login() {
  if (!instance) rt::throwString(NOT_INITIALIZED);
  // The window's callback holds its own reference, so the session is still there when the address
  // is confirmed, even if instance has changed by then.
  rt::Ref<ModIO> session = instance;
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  auto window = rt::make<_ModIO::LoginWindow>(rt::Ref<rt::Object>(c), modioText("login"),
                                              rt::nativeFunction([session](rt::Args a) {
                                                session->_login(rt::arg(a, 0).toStringOrNull());
                                                return rt::Dynamic();
                                              }, 1));
  if (c) c->addDisplay(window, 2);
}

// The name is cleared here at once, without waiting for the next frame to notice the sign-out.
void ModIO::logout() {
  if (instance) callBridge(Veskar::logout, {});
  if (username) username->set(rt::Dynamic());
}

void ModIO::getUsername() {
  if (!username) username = rt::make<orvex::common::mutables::Mutable>();
  if (!isLoggedIn()) {
    username->set(rt::Dynamic());
    return;
  }
  // The placeholder goes in before the query is sent. Being non-null, it stops handle_frame from
  // sending another query on each frame while the answer is on its way.
  username->set(rt::Dynamic(rt::String(UNKNOWN)));
  callBridge(Veskar::getAuthenticatedUser, {fn([](rt::Args a) {
                                             _getUsername(rt::arg(a, 0), rt::arg(a, 1));
                                             return rt::Dynamic();
                                           }, 2)});
}

void ModIO::_getUsername(const rt::Dynamic& response, const rt::Dynamic& user) {
  // A failed query leaves "<Unknown>" in place; since that is a name as far as handle_frame can
  // tell, the query is not repeated.
  if (!succeeded(response) || user.isNull()) return;
  if (username) username->set(rt::Reflect::field(user, rt::Atom("username")));
}

// The answer arrives in checkEmail, and nothing is kept here between the request and the answer.
void ModIO::_login(const rt::String& email) {
  callBridge(Veskar::emailRequest, {rt::Dynamic(email), fn([](rt::Args a) {
                                      checkEmail(rt::arg(a, 0));
                                      return rt::Dynamic();
                                    }, 1)});
}

// Second step of the sign-in: a refusal ends the chain, and the player has to start again from
// login.
void ModIO::checkEmail(const rt::Dynamic& response) {
  if (!succeeded(response)) {
    ui::DialogueBox::show(modioText("bad_email_error"));
    return;
  }
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  auto prompt = rt::make<ui::TextInput>(rt::Ref<rt::Object>(c),
                                        orvex::common::Lang::getText(rt::String("modio"), rt::String("enter_code")),
                                        rt::nativeFunction([](rt::Args a) {
                                          checkCode(rt::arg(a, 0).toStringOrNull());
                                          return rt::Dynamic();
                                        }, 1),
                                        rt::String(""), CODE_LENGTH, CODE_WIDTH);
  if (c) c->addDisplay(prompt, 2);
}

// The code is sent on as entered, without a check of its form; the service's answer decides in
// authenticate.
void ModIO::checkCode(const rt::String& code) {
  callBridge(Veskar::emailExchange, {rt::Dynamic(code), fn([](rt::Args a) {
                                       authenticate(rt::arg(a, 0));
                                       return rt::Dynamic();
                                     }, 1)});
}

void ModIO::authenticate(const rt::Dynamic& response) {
  if (!succeeded(response)) {
    ui::DialogueBox::show(modioText("code_error"));
    return;
  }
  ui::DialogueBox::show(modioText("logged_in"));
  // Called directly so that "<Unknown>" or the name shows without waiting for the next frame.
  getUsername();
}

void ModIO::handle_frame(const rt::Ref<rt::Event>&) {
  // Reload and library callbacks run arbitrary code that may replace instance, so the session
  // holds itself until the frame is done.
  rt::Ref<ModIO> hold(this);
  // A download finished on an earlier frame is taken in once no game runs:
  // a reload under a running game would replace the definitions its objects
  // use, and one inside the service's callback would run in the middle of
  // the library's processing.
  if (reloadPending && Main::isTitleScreen()) {
    // Cleared before the reload runs, so a download noticed during the reload can set it again and
    // is not lost.
    reloadPending = false;
    if (reload) reload->call(rt::Args());
    else orvexfl::adv::ModHandler::reloadData();
  }
  // Comes after the reload step, so a download reported in this call is reloaded on a later frame
  // at the earliest.
  callBridge(Veskar::process, {});
  const bool unnamed = !username || username->get().isNull();
  // The two values are equal exactly when the name is out of date. No name while signed in gives
  // true == true and fetches it; a name while signed out gives false == false and clears it. In
  // the other two cases nothing is done.
  if (unnamed == isLoggedIn()) getUsername();
}

void ModIO::onDownload(int32_t code, const rt::Dynamic&) {
  // For example, 204 goes on to the install, while 404 returns and leaves a reload that is already
  // pending untouched.
  if (code < 200 || code > 299) return;
  callBridge(Veskar::installDownloadedMods, {});
  // Being a flag and not a count, it merges several downloads finished during one game into a
  // single reload.
  reloadPending = true;
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModIO, "com.tamsinvoll.mining.mods.ModIO", rt::Object)
void mining::mods::ModIO::__reflect(rt::ClassBuilder<mining::mods::ModIO>& b) {
  using M = mining::mods::ModIO;
  // Everything listed here can be reached by name from outside; apiKey is left out on purpose of
  // the rule that the key is never reflected.
  b.ctor<>()
      .staticField("instance", &M::instance)
      .staticField("username", &M::username)
      .staticField("created", &M::created)
      .staticField("reloadPending", &M::reloadPending)
      .staticField("reload", &M::reload)
      .staticMethod("gameId", &M::gameId)
      .staticMethod("isLoggedIn", &M::isLoggedIn)
      .staticMethod("login", &M::login)
      .staticMethod("logout", &M::logout)
      .staticMethod("getUsername", &M::getUsername)
      .staticMethod("checkEmail", &M::checkEmail)
      .staticMethod("checkCode", &M::checkCode)
      .staticMethod("authenticate", &M::authenticate)
      .staticMethod("_getUsername", &M::_getUsername)
      .staticMethod("onDownload", &M::onDownload)
      .staticMethod("succeeded", &M::succeeded)
      .method("_login", &M::_login)
      .method("handle_frame", &M::handle_frame);
}
