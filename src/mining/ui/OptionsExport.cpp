// Writing a save slot to a file the player chooses: the save dialog of the
// platform, the slot's Base64 text, and the message that says where the
// save went or that it failed.
#include <cctype>
#include <string>

#include "mining/Main.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/Options.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/File.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Array.hpp"
#include "runtime/LogText.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

constexpr const char* kExtension = ".csav";
// How often one export shows the save dialog at most (see saveFile).
constexpr int MAX_EXPORT_ASKS = 3;

rt::Ref<rt::Anon> makeFilters() {
  auto r = rt::make<rt::Anon>();
  auto descriptions = rt::make<rt::DynArray>();
  descriptions->push(rt::Dynamic(rt::String("Cragmere Save Files (*.csav)")));
  auto extensions = rt::make<rt::DynArray>();
  extensions->push(rt::Dynamic(rt::String("*.csav")));
  r->set(rt::Atom("count"), rt::Dynamic(1));
  r->set(rt::Atom("descriptions"), rt::Dynamic(descriptions));
  r->set(rt::Atom("extensions"), rt::Dynamic(extensions));
  return r;
}

// The filter record as the dialogs take it; scripts may have replaced the record.
platform::FileDialogs::Filter filterOf(const rt::Ref<rt::Anon>& record) {
  platform::FileDialogs::Filter f;
  if (!record) return f;
  auto texts = [](const rt::Dynamic& v, std::vector<std::string>& out) {
    if (auto a = v.as<rt::DynArray>())
      for (const rt::Dynamic& e : a->items()) out.push_back(e.toString().std());
  };
  texts(record->get(rt::Atom("descriptions")), f.descriptions);
  texts(record->get(rt::Atom("extensions")), f.extensions);
  return f;
}

bool endsWithExtension(const std::string& path) {
  const std::string ext(kExtension);
  if (path.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - ext.size() + i])) != ext[i]) return false;
  return true;
}

// A message of section "options" on layer 2 of the container; `file`
// replaces "{file}" in it, shown as it is.
void exportMessage(const char* key, const std::string& file = std::string()) {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> c = app ? app->container : nullptr;
  if (!c) return;
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("options"), rt::String(key));
  rt::String line = text ? text->getValue().toStringOrNull() : rt::String();
  if (!line.isNull()) line = line.replace(rt::String("{file}"), rt::String(DialogueBox::plainInMarkup(file)));
  // In the middle of the screen, as the options' other messages: at the top
  // it covered the title of the screen it was opened from.
  c->addDisplay(rt::make<DialogueBox>(rt::Ref<rt::Object>(c), line, nullptr, rt::Dynamic(), true, nullptr, 0.5), 2);
}

void exportFailed() { exportMessage("export_fail"); }

// Leaves full screen for the system dialog and returns to it on every way
// out of the scope, a failed dialog included.
class WindowedForDialog {
 public:
  WindowedForDialog() : stage_(platform::Lib::stage()) {
    if (stage_ && stage_->get_displayState() != rt::String(platform::display::Stage::NORMAL)) {
      wasFull_ = true;
      stage_->set_displayState(rt::String(platform::display::Stage::NORMAL));
    }
  }
  ~WindowedForDialog() {
    if (!wasFull_ || !stage_) return;
    try {
      stage_->set_displayState(rt::String(platform::display::Stage::FULL_SCREEN_INTERACTIVE));
    } catch (...) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: full screen could not be restored after the file dialog")));
    }
  }
  WindowedForDialog(const WindowedForDialog&) = delete;
  WindowedForDialog& operator=(const WindowedForDialog&) = delete;

 private:
  rt::Ref<platform::display::Stage> stage_;
  bool wasFull_ = false;
};

}  // namespace

rt::Ref<rt::Anon> Options::saveFilters = makeFilters();

void Options::saveFile(int32_t slot) {
  const rt::String data = Main::exportSlot(rt::String("slot" + std::to_string(slot)));
  if (data.isNull()) {
    exportFailed();
    return;
  }
  try {
    // The dialog asks before it replaces a file, but only about the name the
    // player gave: when the suffix has to be added and a file of that name is
    // there already, the dialog is shown again with it, so that replacing it
    // is the player's choice too. The last time round the player has been
    // shown that name twice and still gave it bare: the file with the suffix
    // is replaced (the import's filter shows only such files).
    rt::String initialName("*.csav");
    for (int ask = 1; ask <= MAX_EXPORT_ASKS; ++ask) {
      rt::String file;
      {
        WindowedForDialog windowed;
        rt::Ref<orvex::common::MutableString> title =
            orvex::common::Lang::getText(rt::String("options"), rt::String("file_export"));
        file = platform::FileDialogs::saveFile(title ? title->getValue().toStringOrNull() : rt::String(),
                                               rt::String("Choose a location to save the slot."), initialName,
                                               filterOf(saveFilters));
      }
      if (file.isNull() || file.std().empty()) return;
      std::string path = file.std();
      if (!endsWithExtension(path)) {
        path += kExtension;
        if (platform::FileSystem::exists(rt::String(path)) && ask < MAX_EXPORT_ASKS) {
          initialName = rt::String(path);
          continue;
        }
      }
      // Written beside the target and renamed over it: a failed write never
      // leaves a half-written export or spoils the file it replaces.
      platform::File::saveContent(rt::String(path), data);
      RT_TRACE(rt::Dynamic(rt::String("Exported slot " + std::to_string(slot) + " to " + rt::LogText::escape(path))));
      exportMessage("export_done", path);
      return;
    }
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the slot was not exported: " +
                                    rt::currentExceptionValue().toString().std())));
    exportFailed();
  }
}

}  // namespace mining::ui
