#pragma once
// The list that receives an imported save: the ten slots (no icon
// buttons), titled "import" (section "options"). Choosing a used slot asks
// "overwrite" first (declining keeps the old save and the list open); then
// the appearance check of old saves runs against the imported header, and
// only when it hands back the look is the slot overwritten with `data` and
// loaded behind a 60-frame fade. The list stays open meanwhile.

#include "mining/network/CloudSaveList.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::ui {

class ImportList : public network::CloudSaveList {
 public:
  RT_CLASS(ImportList)

  ImportList(const rt::Ref<rt::Object>& container, const rt::Ref<rt::io::Bytes>& data, const rt::Ref<rt::Anon>& header,
             double x = 0.5, double y = 0.5);

  // The imported save's bytes, as they are stored, and its header record.
  rt::Ref<rt::io::Bytes> data;
  rt::Ref<rt::Anon> header;

  void onSelect(const rt::Dynamic& slot) override;
  // The appearance check for the import into the named slot.
  void load(const rt::String& name);
  // Stores the import under the name and loads it behind a fade.
  void loadSave(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                const rt::Dynamic& window);
};

}  // namespace mining::ui
