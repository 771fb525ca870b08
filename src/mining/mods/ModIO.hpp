#pragma once
// The game's session with the mod.io service. The service is reached only
// through the bridge library (`Veskar`); without the library the session
// made at start-up has no instance, and the game runs without the mod
// service. Made once by the game shell's start-up, last; it lives until the
// program exits.
//
// Start-up: binds the library (`Veskar::bind`), and with `Veskar::init`
// bound becomes `instance`, initialises the live service with the game id,
// the API key and the application's storage folder (whose ".modio/mods" the
// data loader scans), listens to the stage's "enterFrame" at
// `PriorityManager.priority` + 1 (after the frame hub, and also while open
// windows pause it), clears `username` and sets the download listener.
//
// Every frame `handle_frame` calls the library's `process`, inside which
// every answer of the service arrives, and brings `username` up to date when
// it disagrees with the library's sign-in state (a sign-in restored from an
// earlier run is noticed on the first frame).
//
// Sign-in: `login` opens the e-mail window; the address goes to
// `emailRequest`; on success a code prompt (at most 5 characters, 120 wide)
// sends the code to `emailExchange`; on success "logged_in" shows and the
// name is fetched ("<Unknown>" until the user query answers). Refusals show
// "bad_email_error" or "code_error". Windows go to layer 2 of the
// application's container.
//
// Downloads: a finished download (code 200 to 299) is installed at once
// (`installDownloadedMods`); the data are reloaded (`ModHandler::reloadData`)
// at the first frame that shows the title screen, never inside the
// service's callback and never under a running game, whose objects the
// reload would replace. Other codes are ignored.
//
// Settings: the game id and the API key (`gameId`, `apiKey`) come from the
// environment variables CRAGMERE_MODIO_GAME_ID (else the built-in id) and
// CRAGMERE_MODIO_API_KEY (32 lower-case hexadecimal digits; anything else,
// or none, gives the empty key: no key is built into the program). The key
// is never shown, logged or reflected.
//
// Every member is reachable by name ("com.tamsinvoll.mining.mods.ModIO");
// `instance` and `username` are writable that way. Main thread only.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace mining::mods {

class ModIO : public rt::Object {
 public:
  RT_CLASS(ModIO)
  // Throws "Only one mod.io instance can run at a time!" when a session runs;
  // without the bridge library the session stays without instance.
  ModIO();
  explicit ModIO(rt::EmptyTag) {}

  static constexpr const char* ONE_INSTANCE = "Only one mod.io instance can run at a time!";
  static constexpr const char* NOT_INITIALIZED = "Not initialized!";
  static constexpr const char* UNKNOWN = "<Unknown>";
  // The code prompt's limits.
  static constexpr int32_t CODE_LENGTH = 5;
  static constexpr int32_t CODE_WIDTH = 120;
  // The game's id and key on the service.
  static constexpr int32_t DEFAULT_GAME_ID = 3417;
  static int32_t gameId();
  static rt::String apiKey();

  // The running session, or null (none made, or no bridge library).
  static rt::Ref<ModIO> instance;
  // The signed-in user's name: null while signed out, "<Unknown>" while the
  // name is being fetched.
  static rt::Ref<orvex::common::mutables::Mutable> username;
  // How many sessions were made (start-up makes one).
  static int32_t created;
  // A finished download waits for the title screen to be reloaded.
  static bool reloadPending;
  // Reloads the data (null: ModHandler::reloadData); tests observe it.
  static rt::Ref<rt::Function> reload;

  // True with a session whose user is signed in; never without the library.
  static bool isLoggedIn();
  // Opens the e-mail sign-in window; throws "Not initialized!" without a
  // session.
  static void login();
  // Signs out (with a session) and clears `username` in every case.
  static void logout();
  // Brings `username` up to date with the library's sign-in state.
  static void getUsername();
  // Asks the service to mail a security code to `email`.
  void _login(const rt::String& email);
  // The answer to the code request: the code prompt, or "bad_email_error".
  static void checkEmail(const rt::Dynamic& response);
  // Exchanges the entered code for a sign-in.
  static void checkCode(const rt::String& code);
  // The answer to the exchange: "logged_in" and the name, or "code_error".
  static void authenticate(const rt::Dynamic& response);
  // The answer to the user query: the user's name on success.
  static void _getUsername(const rt::Dynamic& response, const rt::Dynamic& user);
  // The per-frame pump.
  void handle_frame(const rt::Ref<rt::Event>& event);
  // A download notice: 200 to 299 installs (the reload follows on the title
  // screen); other codes are ignored. The mod id is not used.
  static void onDownload(int32_t code, const rt::Dynamic& modId);

  // The response's "code" is 200.
  static bool succeeded(const rt::Dynamic& response);

 private:
  rt::Ref<rt::Function> frameListener_;
};

}  // namespace mining::mods
