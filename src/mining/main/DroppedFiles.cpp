// Dropped files: mod archives read from memory and installed below the
// import folder, other files handed to the save import; the answers are
// dialogues and the replace question a prompt on the container's layer 2.
#include "mining/Main.hpp"
#include "mining/ui/Options.hpp"

#include "mining/main/Internal.hpp"
#include "mining/ZipArchive.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/File.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

int64_t Main::maxArchiveBytes = int64_t{256} << 20;
int64_t Main::maxEntryBytes = int64_t{64} << 20;
int64_t Main::maxTotalBytes = int64_t{512} << 20;
int64_t Main::maxCompressedBytes = int64_t{256} << 20;
int64_t Main::maxImportBytes = int64_t{64} << 20;
rt::String Main::importRoot = rt::String(IMPORT_FOLDER);

namespace {

rt::String textOf(const rt::Dynamic& v) { return v.isNull() ? rt::String() : v.toString(); }

rt::String hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return rt::String(buf);
}

// Whether the entry record has contents to install: read from the archive
// it came from, or bytes of its own (records a script built).
bool hasContents(const rt::Ref<rt::Anon>& e) {
  if (!e || e->get(rt::Atom("dataSize")).toInt() <= 0) return false;
  return !e->get(rt::Atom("data")).isNull() || e->get(rt::Atom("archive")).as<ZipArchive>();
}

// The current string of a language text, or "section.key" when there is none.
rt::String langText(const rt::String& section, const rt::String& key) {
  rt::Ref<orvex::common::MutableString> t = orvex::common::Lang::getText(section, key);
  rt::String line = t ? textOf(t->get()) : rt::String();
  if (line.isNull() || line.view().empty()) line = rt::String(section.std() + "." + key.std());
  return line;
}

// Adds a window to layer 2 of the application's container (when there is one).
void showOnLayer2(const rt::Ref<platform::display::DisplayObject>& window) {
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer()) box->addDisplay(window, 2);
}

}  // namespace

int32_t Main::dropAnswers = 0;

void Main::dropMessage(const rt::String& section, const rt::String& key, const rt::String& text) {
  const rt::String line = text.isNull() ? langText(section, key) : text;
  ++dropAnswers;
  rt::Ref<orvexfl::ContainerSprite> box = getContainer();
  if (!box) {
    main_detail::trace(section.std() + "." + key.std() + ": " + line.std());
    return;
  }
  auto dialogue = rt::make<ui::DialogueBox>(rt::Ref<rt::Object>(box), line, nullptr, rt::Dynamic());
  // Tests and the log tell the messages apart by section and key.
  dialogue->set_name(rt::String(section.std() + "." + key.std()));
  showOnLayer2(dialogue);
}

rt::String Main::readImportText(const rt::String& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::string(path.view()), ec);
  if (ec) rt::throwString("Cannot read " + std::string(path.view()));
  if (static_cast<int64_t>(size) > maxImportBytes)
    rt::throwString("File too large to import (" + std::to_string(size) + " bytes): " + std::string(path.view()));
  return platform::File::getContent(path);
}

void Main::importSaveText(const rt::String& text) { importSaveTextFrom(text, "a dropped save text"); }

void Main::importSaveTextFrom(const rt::String& text, const std::string& source) {
  // The options screen's import: header check, slot choice or its message.
  try {
    ui::Options::importFileFrom(text, source);
  } catch (...) {
    // A file the import cannot take is the player's input, not a fault of the game: one line, no trace.
    logRefusedImport(source, rt::currentExceptionValue().toString().std());
    dropMessage("options", "import_fail");
  }
}

void Main::dropFile(const rt::String& path) {
  if (!isTitleScreen()) {
    dropMessage("options", "import_save");
    return;
  }
  rt::Ref<rt::Function> action;
  if (!path.isNull() && path.view().ends_with(".zip")) {
    action = rt::nativeFunction([path](rt::Args) {
      importZip(path);
      return rt::Dynamic();
    });
  } else {
    // Read now (the file may be gone once the windows have closed), at most
    // maxImportBytes: an export is a few megabytes of text.
    rt::String text;
    try {
      text = readImportText(path);
    } catch (...) {
      logRefusedImport(path.isNull() ? std::string("a dropped file") : path.std(),
                       rt::currentExceptionValue().toString().std());
      dropMessage("options", "import_fail");
      return;
    }
    action = rt::nativeFunction([text, path](rt::Args) {
      importSaveTextFrom(text, path.isNull() ? std::string("a dropped file") : path.std());
      return rt::Dynamic();
    });
  }
  closeWindows(action);
}

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Main::readZip(const rt::Ref<rt::io::Bytes>& bytes, const rt::String& label) {
  const rt::Ref<ZipArchive> archive =
      ZipArchive::open(bytes, label.isNull() ? std::string() : label.std(),
                       ZipArchive::Limits{maxEntryBytes, maxTotalBytes, maxCompressedBytes});
  auto entries = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  const std::vector<ZipArchive::Entry>& list = archive->entries();
  static const rt::Atom fileName("fileName"), rawName("rawName"), dataSize("dataSize"), compressed("compressed"),
      link("link"), archiveField("archive"), index("index");
  for (size_t i = 0; i < list.size(); ++i) {
    const ZipArchive::Entry& info = list[i];
    const auto* name = reinterpret_cast<const uint8_t*>(info.name.data());
    rt::Ref<rt::Anon> e = rt::make<rt::Anon>();
    e->set(fileName, rt::Dynamic(rt::io::Utf8::decode(name, info.name.size())));
    e->set(rawName, rt::Dynamic(rt::io::Bytes::ofData(name, info.name.size())));
    e->set(dataSize, rt::Dynamic(static_cast<int32_t>(info.size)));
    e->set(compressed, rt::Dynamic(info.deflated));
    e->set(link, rt::Dynamic(info.link));
    // The contents stay in the archive until entryBytes asks for them.
    if (info.readable) {
      e->set(archiveField, rt::Dynamic(archive));
      e->set(index, rt::Dynamic(static_cast<int32_t>(i)));
    }
    entries->push(e);
  }
  return entries;
}

rt::Ref<rt::io::Bytes> Main::entryBytes(const rt::Ref<rt::Anon>& entry) {
  const int32_t size = entry->get(rt::Atom("dataSize")).toInt();
  if (!hasContents(entry)) return nullptr;
  if (size > maxEntryBytes) rt::throwString("Archive entry too large");
  if (rt::Ref<ZipArchive> archive = entry->get(rt::Atom("archive")).as<ZipArchive>()) {
    const int32_t index = entry->get(rt::Atom("index")).toInt();
    if (index < 0 || static_cast<size_t>(index) >= archive->entries().size() ||
        archive->entries()[static_cast<size_t>(index)].size != static_cast<uint64_t>(size))
      rt::throwString("Archive entry does not match its archive");
    return archive->contents(static_cast<size_t>(index));
  }
  rt::Ref<rt::io::Bytes> data = entry->get(rt::Atom("data")).as<rt::io::Bytes>();
  if (!data) return nullptr;
  rt::Ref<rt::io::Bytes> out =
      entry->get(rt::Atom("compressed")).toBool() ? rt::io::Zlib::inflateRaw(data, static_cast<size_t>(size)) : data;
  if (out->length() != size) rt::throwString(ZipArchive::kSizeMismatch);
  return out;
}

rt::String Main::safeEntryName(const rt::Ref<rt::Anon>& entry) {
  if (entry->get(rt::Atom("link")).toBool()) return rt::String();
  rt::Ref<rt::io::Bytes> raw = entry->get(rt::Atom("rawName")).as<rt::io::Bytes>();
  std::string name = raw ? std::string(raw->data().begin(), raw->data().end())
                         : std::string(textOf(entry->get(rt::Atom("fileName"))).view());
  if (name.empty() || name.find('\0') != std::string::npos) return rt::String();
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return rt::String();
  std::string out;
  // Each part between slashes, the empty ones and "." dropped.
  for (std::string_view rest(name);;) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") return rt::String();
    if (part.find(':') != std::string_view::npos) return rt::String();
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (out.empty() || name.back() == '/') return rt::String();
  return rt::String(out);
}

void Main::importZip(const rt::String& path) {
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::string(path.view()), ec);
    if (ec) rt::throwString("Cannot read " + std::string(path.view()));
    if (static_cast<int64_t>(size) > maxArchiveBytes) rt::throwString("Archive too large: " + std::string(path.view()));
    rt::Ref<rt::Array<rt::Ref<rt::Anon>>> entries = readZip(platform::File::getBytes(path), path);
    rt::Ref<rt::Anon> f = getModFile(rt::Dynamic(entries)).as<rt::Anon>();
    if (!hasContents(f)) {
      dropMessage("modio", "bad_mod");
      return;
    }
    rt::Ref<rt::io::Bytes> text = entryBytes(f);
    rt::Ref<rt::Xml> doc = rt::Xml::parse(text->getString(0, text->length()));
    rt::Ref<rt::Xml> root = doc->firstElement();
    rt::String name;
    if (root) {
      pugi::xml_node n = root->node().child("name");
      if (n) {
        if (rt::Ref<rt::Xml> t = root->wrap(n)->firstChild()) name = t->get_nodeValue();
      }
    }
    if (!name.isNull()) name = orvex::common::Lang::escape(name);
    if (name.isNull() || name.view().empty()) rt::throwString("No mod name defined.");
    const rt::String id = name.replace(rt::String(" "), rt::String("_"));
    rt::Ref<orvexfl::adv::ModInfo> existing;
    if (orvexfl::adv::ModHandler::modInfo && orvexfl::adv::ModHandler::modInfo->exists(id.toLowerCase()))
      existing = orvexfl::adv::ModHandler::modInfo->get(id.toLowerCase());
    if (existing && existing->path.startsWith(importRoot)) {
      const rt::String folder = existing->path;
      rt::Ref<rt::Function> accept = rt::nativeFunction([entries, folder](rt::Args) {
        doImportMod(entries, folder);
        return rt::Dynamic();
      });
      // Declining keeps the imported mod as it is and imports nothing: a second
      // copy of a mod whose name is taken would be refused by the loader (or
      // take the name from the first, depending on the folders' order).
      rt::Ref<rt::Function> decline = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); });
      rt::Ref<orvex::common::mutables::Mutable> ask = orvex::common::Lang::getText("modio", "replace_mod");
      if (!ask) ask = rt::make<orvex::common::mutables::Static>(rt::Dynamic(langText("modio", "replace_mod")));
      auto prompt = rt::make<ui::Prompt>(rt::Ref<rt::Object>(getContainer()), ask, accept, decline);
      prompt->set_name(rt::String("modio.replace_mod"));
      showOnLayer2(prompt);
      return;
    }
    doImportMod(entries, rt::String());
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "bad_mod");
  }
}

bool Main::doImportMod(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries, const rt::String& folder) {
  namespace fs = std::filesystem;
  const std::string root(importRoot.view());
  std::error_code ec;
  std::string target;
  if (!folder.isNull()) {
    target = std::string(folder.view());
  } else {
    do {
      const double r = rt::Math::random();
      const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(std::floor(r * 4294967296.0 - 2147483648.0)));
      target = root + std::string(hex8(v).view()) + "/";
    } while (fs::exists(fs::symlink_status(target, ec)));
  }
  // Everything is written into a fresh folder first; it takes the target's
  // place only when all of it was written, so a failure keeps what was there.
  std::string tmp;
  do {
    tmp = root + ".partial-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
  } while (fs::exists(fs::symlink_status(tmp, ec)));
  const std::string cleanTarget = target.ends_with("/") ? target.substr(0, target.size() - 1) : target;
  try {
    fs::create_directories(tmp);
    for (const rt::Ref<rt::Anon>& e : entries ? entries->items() : std::vector<rt::Ref<rt::Anon>>{}) {
      if (!hasContents(e)) continue;
      rt::String name = safeEntryName(e);
      if (name.isNull()) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: archive entry refused: " +
                                        std::string(textOf(e->get(rt::Atom("fileName"))).view()))));
        continue;
      }
      const fs::path file = fs::path(tmp) / std::string(name.view());
      fs::create_directories(file.parent_path());
      rt::Ref<rt::io::Bytes> bytes = entryBytes(e);
      platform::File::saveBytes(rt::String(file.string()), bytes);
    }
    if (fs::exists(fs::symlink_status(cleanTarget, ec))) {
      const std::string aside = root + ".replaced-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
      fs::rename(cleanTarget, aside);
      try {
        fs::rename(tmp, cleanTarget);
      } catch (...) {
        fs::rename(aside, cleanTarget, ec);
        throw;
      }
      fs::remove_all(aside, ec);
    } else {
      fs::create_directories(fs::path(cleanTarget).parent_path());
      fs::rename(tmp, cleanTarget);
    }
  } catch (...) {
    fs::remove_all(tmp, ec);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "import_fail");
    return false;
  }
  orvexfl::adv::ModHandler::reloadData();
  rt::Ref<orvexfl::adv::ModInfo> mod = orvexfl::adv::ModHandler::getModFromPath(rt::String(target));
  if (!mod || mod->error) {
    // A new folder whose mod the loader refuses (a second copy of a mod whose
    // name is taken, or one that does not read) would only be refused again at
    // every start: it is not kept. A replaced folder stays as written.
    if (folder.isNull()) {
      fs::remove_all(cleanTarget, ec);
      orvexfl::adv::ModHandler::reloadData();
    }
    dropMessage("modio", "bad_mod");
    return false;
  }
  rt::Ref<orvex::common::MutableString> done = orvex::common::Lang::getText("modio", "import_mod");
  rt::String text = done ? textOf(done->get()) : rt::String();
  if (text.isNull() || text.view().empty()) text = rt::String("{modname}");
  // The name comes from the archive: it is shown as text, never read as markup.
  const rt::String name =
      rt::String(ui::DialogueBox::plainInMarkup(mod->name.isNull() ? std::string_view() : mod->name.view()));
  dropMessage("modio", "import_mod", text.replace(rt::String("{modname}"), name));
  return true;
}

}  // namespace mining
