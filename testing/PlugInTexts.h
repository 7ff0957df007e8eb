#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/ResourceImageFile.h"

/// A resource file of the test's own holding one STR# list, the plug-in's
/// file for the scope; the one that was there comes back. Texts are bytes
/// of the Mac set. The current resource file stays as it was.
class PlugInTexts : public PlugInResources {
 public:
  PlugInTexts(int16_t listId, const std::vector<std::string>& texts)
      : PlugInResources(Image(listId, texts)) {}

 private:
  static tbport::format::ResourceFileImage Image(int16_t listId,
                                                 const std::vector<std::string>& texts) {
    std::vector<uint8_t> list = {static_cast<uint8_t>(texts.size() >> 8),
                                 static_cast<uint8_t>(texts.size())};
    for (const std::string& text : texts) {
      list.push_back(static_cast<uint8_t>(text.size()));
      list.insert(list.end(), text.begin(), text.end());
    }
    tbport::format::ResourceFileImage image;
    tbport::format::ResourceRecord record;
    record.type = 0x53545223;  // 'STR#'
    record.id = listId;
    record.data = std::move(list);
    image.resources.push_back(std::move(record));
    return image;
  }
};
