#include "veskar/Records.hpp"

#include <cmath>
#include <cstdint>

#include "veskar/Frame.hpp"

namespace veskar {

using namespace ops;

namespace {

ext_value toLogo(const ModioLogo& logo) {
  ext_value o = alloc_empty_object();
  setText(o, "filename", logo.filename);
  setText(o, "original", logo.original);
  setText(o, "thumb_320x180", logo.thumb_320x180);
  setText(o, "thumb_640x360", logo.thumb_640x360);
  setText(o, "thumb_1280x720", logo.thumb_1280x720);
  return o;
}

ext_value toAvatar(const ModioAvatar& avatar) {
  ext_value o = alloc_empty_object();
  setText(o, "filename", avatar.filename);
  setText(o, "original", avatar.original);
  setText(o, "thumb_50x50", avatar.thumb_50x50);
  setText(o, "thumb_100x100", avatar.thumb_100x100);
  return o;
}

ext_value toDownload(const ModioDownload& download) {
  ext_value o = alloc_empty_object();
  setInt(o, "date_expires", download.date_expires);
  setText(o, "binary_url", download.binary_url);
  return o;
}

ext_value toFilehash(const ModioFilehash& filehash) {
  ext_value o = alloc_empty_object();
  setText(o, "md5", filehash.md5);
  return o;
}

ext_value toModfile(const ModioModfile& f) {
  ext_value o = alloc_empty_object();
  setInt(o, "id", f.id);
  setInt(o, "mod_id", f.mod_id);
  setInt(o, "virus_status", f.virus_status);
  setInt(o, "virus_positive", f.virus_positive);
  setInt(o, "date_added", f.date_added);
  setInt(o, "date_scanned", f.date_scanned);
  setInt(o, "filesize", f.filesize);
  setText(o, "filename", f.filename);
  setText(o, "version", f.version);
  setText(o, "virustotal_hash", f.virustotal_hash);
  setText(o, "changelog", f.changelog);
  setValue(o, "download", toDownload(f.download));
  setValue(o, "filehash", toFilehash(f.filehash));
  return o;
}

ext_value toTag(const ModioTag& tag) {
  ext_value o = alloc_empty_object();
  setInt(o, "date_added", tag.date_added);
  setText(o, "name", tag.name);
  return o;
}

}  // namespace

ext_value toError(const ModioError& error) {
  ext_value o = alloc_empty_object();
  setInt(o, "code", error.code);
  setText(o, "message", error.message);
  setInt(o, "error_ref", error.error_ref);
  int32_t count = error.errors_array != nullptr && error.errors_array_size > 0 ? error.errors_array_size : 0;
  ext_value list = alloc_array(count);
  for (int32_t i = 0; i < count; ++i)
    val_array_set_i(list, i, makeText(error.errors_array[i] != nullptr ? error.errors_array[i] : ""));
  setValue(o, "errors", list);
  return o;
}

ext_value toResponse(const ModioResponse& r) {
  ext_value o = alloc_empty_object();
  setInt(o, "code", r.code);
  setInt(o, "result_count", r.result_count);
  setInt(o, "result_limit", r.result_limit);
  setInt(o, "result_offset", r.result_offset);
  setInt(o, "result_total", r.result_total);
  setValue(o, "error", toError(r.error));
  return o;
}

ext_value toUser(const ModioUser& u) {
  ext_value o = alloc_empty_object();
  setInt(o, "id", u.id);
  setInt(o, "date_online", u.date_online);
  setText(o, "username", u.username);
  setText(o, "name_id", u.name_id);
  setText(o, "timezone", u.timezone);
  setText(o, "language", u.language);
  setText(o, "profile_url", u.profile_url);
  setValue(o, "avatar", toAvatar(u.avatar));
  return o;
}

ext_value toMod(const ModioMod& m) {
  ext_value o = alloc_empty_object();
  setInt(o, "id", m.id);
  setInt(o, "game_id", m.game_id);
  setInt(o, "status", m.status);
  setInt(o, "visible", m.visible);
  setInt(o, "date_added", m.date_added);
  setInt(o, "date_updated", m.date_updated);
  setInt(o, "date_live", m.date_live);
  setText(o, "homepage_url", m.homepage_url);
  setText(o, "name", m.name);
  setText(o, "name_id", m.name_id);
  setText(o, "summary", m.summary);
  setText(o, "description", m.description);
  setText(o, "description_plaintext", m.description_plaintext);
  setText(o, "metadata_blob", m.metadata_blob);
  setText(o, "profile_url", m.profile_url);
  setValue(o, "logo", toLogo(m.logo));
  setValue(o, "submitted_by", toUser(m.submitted_by));
  setValue(o, "modfile", toModfile(m.modfile));
  int32_t count = m.tags_array != nullptr && m.tags_array_size > 0 ? m.tags_array_size : 0;
  ext_value tags = alloc_array(count);
  for (int32_t i = 0; i < count; ++i) val_array_set_i(tags, i, toTag(m.tags_array[i]));
  setValue(o, "tags", tags);
  return o;
}

ext_value toModList(const ModioMod* mods, int32_t count) {
  if (mods == nullptr || count < 0) count = 0;
  ext_value list = alloc_array(count);
  for (int32_t i = 0; i < count; ++i) val_array_set_i(list, i, toMod(mods[i]));
  return list;
}

ext_value toEvent(const ModioEvent& e) {
  ext_value o = alloc_empty_object();
  setInt(o, "id", e.id);
  setInt(o, "mod_id", e.mod_id);
  setInt(o, "user_id", e.user_id);
  setInt(o, "event_type", e.event_type);
  setInt(o, "date_added", e.date_added);
  return o;
}

ext_value toEventList(const ModioEvent* events, int32_t count) {
  if (events == nullptr || count < 0) count = 0;
  ext_value list = alloc_array(count);
  for (int32_t i = 0; i < count; ++i) val_array_set_i(list, i, toEvent(events[i]));
  return list;
}

ext_value toInstalledMod(const ModioInstalledMod& m) {
  ext_value o = alloc_empty_object();
  setInt(o, "mod_id", m.mod_id);
  setInt(o, "modfile_id", m.modfile_id);
  setTextAlways(o, "path", m.path);
  setValue(o, "mod", toMod(m.mod));
  return o;
}

int32_t byteCount(double bytes) {
  if (std::isnan(bytes)) return 0;
  if (bytes >= 2147483647.0) return INT32_MAX;
  if (bytes <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(bytes);
}

ext_value toQueuedDownload(const ModioQueuedModDownload& d) {
  ext_value o = alloc_empty_object();
  setInt(o, "state", d.state);
  setInt(o, "current_progress", byteCount(d.current_progress));
  setInt(o, "total_size", byteCount(d.total_size));
  setTextAlways(o, "url", d.url);
  setTextAlways(o, "path", d.path);
  setValue(o, "mod", toMod(d.mod));
  return o;
}

ext_value toQueuedUpload(const ModioQueuedModfileUpload& u) {
  ext_value o = alloc_empty_object();
  setInt(o, "mod_id", u.mod_id);
  return o;
}

}  // namespace veskar
