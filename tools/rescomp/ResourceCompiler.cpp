#include "tools/rescomp/ResourceCompiler.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/tbport/Dialogs.h"
#include "tools/rescomp/BigEndian.h"
#include "tools/rescomp/ColorIconEncoder.h"
#include "tools/rescomp/CursorEncoder.h"
#include "tools/rescomp/Parser.h"
#include "tools/rescomp/SourceModel.h"

namespace rescomp {
namespace {

using tbport::format::ResourceRecord;

constexpr size_t kLongestPString = 255;
constexpr size_t kLongestCountedList = 0xFFFF;

struct Range {
  int64_t smallest;
  int64_t largest;
  const char* what;
};

constexpr Range kInt8Range = {-128, 127, "int8"};
constexpr Range kUInt8Range = {0, 0xFF, "uint8"};
constexpr Range kInt16Range = {-32768, 32767, "int16"};
constexpr Range kUInt16Range = {0, 0xFFFF, "uint16"};
constexpr Range kInt32Range = {-2147483648LL, 2147483647LL, "int32"};
constexpr Range kUInt32Range = {0, 0xFFFFFFFFLL, "uint32"};
// A word is a 16-bit number of either sign.
constexpr Range kWordRange = {-32768, 0xFFFF, "a word"};
constexpr Range kListIdRange = {-32768, 32767, "a list id"};
constexpr Range kIndexRange = {1, 32767, "a list index"};
constexpr Range kComponentRange = {0, 255, "a colour component"};
constexpr Range kHotSpotRange = {0, 15, "a cursor's hot spot"};

// Command lists: a list16 of entries, each an int32 number and a name. A
// negative number names the 'XCOM' that lists the group's members.
constexpr uint32_t kCommandListType = 0x58434F4D;  // 'XCOM'

// The file-type map: a list16 of 14-byte entries (type, alias, extension,
// flags byte, unused byte). The plug-in walks the entries by that stride, so
// an entry of another size shifts every one after it; only bit 7 of the
// flags byte is read, so a flag written as 1 would read as clear.
constexpr uint32_t kFileTypeMapType = 0x464D4150;  // 'FMAP'
constexpr size_t kFileTypeEntrySize = 14;
constexpr size_t kFileTypeFlagsOffset = 12;
constexpr uint8_t kFileTypeFlagBit = 0x80;

// The dock templates: an 'XDOK' names its menu bar ('XMBA'), status bar
// and tool bars ('XBAR') by id; a bar's items name control templates.
constexpr uint32_t kDockType = 0x58444F4B;     // 'XDOK'
constexpr uint32_t kBarType = 0x58424152;      // 'XBAR'
constexpr uint32_t kMenuBarType = 0x584D4241;  // 'XMBA'
constexpr size_t kDockMenuBarOffset = 0;
constexpr size_t kDockStatusBarOffset = 2;
constexpr size_t kDockCountOffset = 4;
constexpr size_t kDockBarsOffset = 6;
constexpr size_t kBarCountOffset = 42;
constexpr size_t kMenuBarCountOffset = 106;
constexpr size_t kBarItemSize = 6;
// The item types that name a control template of that type; the others are
// markers, separators and the window's own items.
constexpr uint32_t kControlTemplateTypes[] = {
    0x58425554,  // 'XBUT'
    0x58434348,  // 'XCCH'
    0x5843484B,  // 'XCHK'
    0x58445250,  // 'XDRP'
    0x58454454,  // 'XEDT'
    0x5849434F,  // 'XICO'
    0x584B4C49,  // 'XKLI'
    0x584C4348,  // 'XLCH'
    0x584D4255,  // 'XMBU'
    0x58504348,  // 'XPCH'
    0x58545854,  // 'XTXT'
};

constexpr uint32_t kDialogTemplateType = 0x444C4F47;  // 'DLOG'
constexpr uint32_t kItemListType = 0x4449544C;        // 'DITL'
// An item: reserved, box, kind, the data's length byte, the data.
constexpr size_t kItemHeadSize = 14;
constexpr size_t kItemDataLengthOffset = 13;

std::string FourCharCodeText(uint32_t type) {
  std::string text = "'";
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    text.push_back(static_cast<char>((type >> shift) & 0xFF));
  }
  return text + "'";
}

void AppendBytes(const std::string& bytes, std::vector<uint8_t>* data) {
  data->insert(data->end(), bytes.begin(), bytes.end());
}

/// Reads a literal text of the form ":list" or ":list,index" (decimal) the
/// way the plug-in would take it as a reference.
bool ParseLiteralReference(const std::string& text, int64_t* list, std::optional<int64_t>* index) {
  if (text.size() < 2 || text[0] != ':') return false;
  int64_t numbers[2] = {0, 0};
  int32_t count = 0;
  size_t position = 1;
  while (count < 2) {
    const size_t start = position;
    if (position < text.size() && text[position] == '-') ++position;
    const size_t digitsStart = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9' &&
           position - digitsStart < 6) {
      numbers[count] = numbers[count] * 10 + (text[position] - '0');
      ++position;
    }
    if (position == digitsStart) return false;
    if (text[start] == '-') numbers[count] = -numbers[count];
    ++count;
    if (position == text.size()) break;
    if (text[position] != ',' || count == 2) return false;
    ++position;
  }
  *list = numbers[0];
  if (count == 2) *index = numbers[1];
  return true;
}

class Compiler {
 public:
  CompileResult Run(const std::vector<SourceText>& sources,
                    const std::vector<SourceText>& references) {
    for (const SourceText& source : sources) {
      ParseSource(source.path, source.text, &result_.diagnostics, &definitions_);
    }
    for (const SourceText& source : references) {
      ParseSource(source.path, source.text, &result_.diagnostics, &referenceDefinitions_);
    }
    CollectSymbols();
    CollectResources();
    CollectReferenceTexts();
    CheckCommandGroups();
    for (const ResourceDefinition& definition : definitions_) {
      result_.image.resources.push_back(Encode(definition));
    }
    CheckDialogItemLists();
    CheckDockTemplates();
    return std::move(result_);
  }

 private:
  struct Symbol {
    int16_t id;
    SourceLocation location;
  };

  void Error(const SourceLocation& location, const std::string& message) {
    result_.diagnostics.Error(location, message);
  }

  void CollectSymbols() {
    for (const ResourceDefinition& definition : definitions_) {
      if (definition.symbol.empty()) continue;
      const auto [found, added] =
          symbols_.try_emplace(definition.symbol, Symbol{definition.id, definition.location});
      if (!added) {
        Error(definition.location, "name '" + definition.symbol + "' already names a resource at " +
                                       FormatLocation(found->second.location));
        continue;
      }
      result_.ids.push_back({definition.symbol, definition.id});
    }
    std::sort(result_.ids.begin(), result_.ids.end(),
              [](const NamedId& a, const NamedId& b) { return a.name < b.name; });
  }

  void CollectResources() {
    std::map<std::pair<uint32_t, int16_t>, SourceLocation> seen;
    for (const ResourceDefinition& definition : definitions_) {
      const auto [found, added] =
          seen.try_emplace({definition.type, definition.id}, definition.location);
      if (!added) {
        Error(definition.location, "duplicate resource " + FourCharCodeText(definition.type) + " " +
                                       std::to_string(definition.id) + " (first defined at " +
                                       FormatLocation(found->second) + ")");
        continue;
      }
      if (definition.body == BodyKind::kStringList) {
        stringLists_[definition.id] = &definition;
      } else if (definition.body == BodyKind::kString) {
        strings_[definition.id] = &definition;
      }
    }
  }

  /// The texts of the reference inputs, where the sources have none of
  /// that id: they are looked at, never written or checked.
  void CollectReferenceTexts() {
    for (const ResourceDefinition& definition : referenceDefinitions_) {
      if (definition.body == BodyKind::kStringList) {
        stringLists_.try_emplace(definition.id, &definition);
      } else if (definition.body == BodyKind::kString) {
        strings_.try_emplace(definition.id, &definition);
      }
      if (!definition.symbol.empty()) {
        referenceSymbols_.try_emplace(definition.symbol, definition.id);
      }
    }
  }

  /// Every group entry of a command list must name a command list of the
  /// sources by its resolved name. Lists are found by name only as member
  /// lists, whose signs mean nothing, so the entries of a named list are
  /// not looked into; nor are lists written in another shape than the
  /// entries'.
  void CheckCommandGroups() {
    std::set<std::string> names;
    for (const ResourceDefinition& definition : definitions_) {
      if (definition.type == kCommandListType && definition.name) names.insert(*definition.name);
    }
    for (const ResourceDefinition& definition : definitions_) {
      if (definition.type != kCommandListType || definition.body != BodyKind::kFields) continue;
      if (definition.name || definition.fields.empty() ||
          definition.fields[0].kind != FieldKind::kList16) {
        continue;
      }
      for (const std::vector<Field>& entry : definition.fields[0].records) {
        if (entry.size() < 2 || entry[0].kind != FieldKind::kInt32 ||
            entry[1].kind != FieldKind::kPString) {
          continue;
        }
        const std::optional<int64_t> number = LookUp(entry[0].value);
        if (!number || *number >= 0) continue;
        const std::optional<std::string> name = ResolvedText(entry[1].text);
        if (!name || names.count(*name) != 0) continue;
        Error(entry[1].text.location, "'XCOM' entry " + std::to_string(*number) +
                                          " names no 'XCOM' resource \"" + *name + "\"");
      }
    }
  }

  /// A number or a symbol's id, without reporting: the encoding reports.
  std::optional<int64_t> LookUp(const ValueRef& value) const {
    if (value.name.empty()) return value.number;
    if (const auto found = symbols_.find(value.name); found != symbols_.end()) {
      return found->second.id;
    }
    if (const auto found = referenceSymbols_.find(value.name); found != referenceSymbols_.end()) {
      return found->second;
    }
    return std::nullopt;
  }

  /// The text as the plug-in reads it, a reference replaced by the text it
  /// names; none when the reference names nothing (reported elsewhere).
  std::optional<std::string> ResolvedText(const TextValue& text) const {
    int64_t list = 0;
    std::optional<int64_t> index;
    if (text.isReference) {
      const std::optional<int64_t> resolvedList = LookUp(text.list);
      if (!resolvedList) return std::nullopt;
      list = *resolvedList;
      if (text.index) {
        index = LookUp(*text.index);
        if (!index) return std::nullopt;
      }
    } else if (!ParseLiteralReference(text.bytes, &list, &index)) {
      return text.bytes;
    }
    if (list < kListIdRange.smallest || list > kListIdRange.largest) return std::nullopt;
    const auto id = static_cast<int16_t>(list);
    if (!index) {
      const auto found = strings_.find(id);
      if (found == strings_.end() || found->second->texts.empty()) return std::nullopt;
      return found->second->texts[0].bytes;
    }
    const auto found = stringLists_.find(id);
    if (found == stringLists_.end()) return std::nullopt;
    const std::vector<LocatedText>& texts = found->second->texts;
    if (*index < 1 || static_cast<size_t>(*index) > texts.size()) return std::nullopt;
    return texts[static_cast<size_t>(*index - 1)].bytes;
  }

  ResourceRecord Encode(const ResourceDefinition& definition) {
    ResourceRecord record;
    record.type = definition.type;
    record.id = definition.id;
    record.name = definition.name;
    record.attributes = definition.attributes;
    switch (definition.body) {
      case BodyKind::kStringList:
        EncodeCount(definition.texts.size(), kLongestCountedList, 2, definition.location,
                    &record.data);
        [[fallthrough]];
      case BodyKind::kString:
        for (const LocatedText& text : definition.texts) {
          EncodePString(text.bytes, text.location, &record.data);
        }
        break;
      case BodyKind::kText:
        for (const LocatedText& text : definition.texts) AppendBytes(text.bytes, &record.data);
        break;
      case BodyKind::kFields:
        if (definition.type == kFileTypeMapType) {
          EncodeFileTypeMap(definition, &record.data);
        } else if (definition.type == kItemListType) {
          EncodeItemList(definition, &record.data);
        } else if (IsDockTemplate(definition.type)) {
          EncodeDockTemplate(definition, &record.data);
        } else {
          EncodeFields(definition.fields, &record.data);
          if (definition.type == kDialogTemplateType) CheckDialogTemplate(definition, record.data);
        }
        break;
      case BodyKind::kColorIcon:
        record.data = EncodeColorIcon(
            definition.icon, definition.location,
            [this](const ValueRef& value) { return ResolveInRange(value, kComponentRange); },
            &result_.diagnostics);
        break;
      case BodyKind::kCursor:
        record.data = EncodeCursor(
            definition.cursor, definition.location,
            [this](const ValueRef& value) { return ResolveInRange(value, kHotSpotRange); },
            &result_.diagnostics);
        break;
    }
    return record;
  }

  void EncodeCount(size_t count, size_t largest, int32_t bytes, const SourceLocation& location,
                   std::vector<uint8_t>* data) {
    if (count > largest) {
      Error(location, "list of " + std::to_string(count) + " entries does not fit a " +
                          std::to_string(bytes * 8) + "-bit count");
    }
    AppendBigEndian(count, bytes, data);
  }

  void EncodePString(const std::string& bytes, const SourceLocation& location,
                     std::vector<uint8_t>* data) {
    if (bytes.size() > kLongestPString) {
      Error(location, "string of " + std::to_string(bytes.size()) + " bytes is longer than 255");
    }
    const size_t length = std::min(bytes.size(), kLongestPString);
    data->push_back(static_cast<uint8_t>(length));
    data->insert(data->end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  }

  void EncodeFields(const std::vector<Field>& fields, std::vector<uint8_t>* data) {
    for (const Field& field : fields) EncodeField(field, data);
  }

  void EncodeField(const Field& field, std::vector<uint8_t>* data) {
    if (fieldStarts_ != nullptr) fieldStarts_->push_back({data->size(), field.location});
    switch (field.kind) {
      case FieldKind::kInt8: return EncodeInteger(field.value, kInt8Range, 1, data);
      case FieldKind::kUInt8: return EncodeInteger(field.value, kUInt8Range, 1, data);
      case FieldKind::kInt16: return EncodeInteger(field.value, kInt16Range, 2, data);
      case FieldKind::kUInt16: return EncodeInteger(field.value, kUInt16Range, 2, data);
      case FieldKind::kInt32: return EncodeInteger(field.value, kInt32Range, 4, data);
      case FieldKind::kUInt32: return EncodeInteger(field.value, kUInt32Range, 4, data);
      case FieldKind::kFourCharCode:
      case FieldKind::kHex:
      case FieldKind::kFile:
        return AppendBytes(field.bytes, data);
      case FieldKind::kPString: return EncodePStringField(field, data);
      case FieldKind::kCString: return EncodeCStringField(field, data);
      case FieldKind::kWords:
        for (const ValueRef& word : field.words) {
          if (fieldStarts_ != nullptr) fieldStarts_->push_back({data->size(), word.location});
          EncodeInteger(word, kWordRange, 2, data);
        }
        return;
      case FieldKind::kList16:
        EncodeCount(field.records.size(), kLongestCountedList, 2, field.location, data);
        return EncodeRecords(field, data);
      case FieldKind::kList16Minus1:
        // An empty list stores -1, as the layouts that count this way expect.
        if (field.records.size() > kLongestCountedList + 1) {
          Error(field.location, "list of " + std::to_string(field.records.size()) +
                                    " entries does not fit a 16-bit count less one");
        }
        AppendBigEndian(field.records.size() - 1, 2, data);
        return EncodeRecords(field, data);
      case FieldKind::kList32:
        EncodeCount(field.records.size(), 0xFFFFFFFFu, 4, field.location, data);
        return EncodeRecords(field, data);
    }
  }

  void EncodeFileTypeMap(const ResourceDefinition& definition, std::vector<uint8_t>* data) {
    if (definition.fields.size() != 1 || definition.fields[0].kind != FieldKind::kList16) {
      Error(definition.location, "an 'FMAP' holds one list16 of entries and nothing else");
      EncodeFields(definition.fields, data);
      return;
    }
    const Field& list = definition.fields[0];
    EncodeCount(list.records.size(), kLongestCountedList, 2, list.location, data);
    int32_t number = 0;
    for (const std::vector<Field>& entry : list.records) {
      const size_t start = data->size();
      EncodeFields(entry, data);
      const size_t size = data->size() - start;
      const SourceLocation& location = entry.empty() ? list.location : entry[0].location;
      const std::string what = "'FMAP' entry " + std::to_string(++number);
      if (size != kFileTypeEntrySize) {
        Error(location, what + " takes " + std::to_string(size) + " bytes, not " +
                            std::to_string(kFileTypeEntrySize) +
                            " (type, alias, extension, flags, unused)");
        continue;
      }
      const uint8_t flags = (*data)[start + kFileTypeFlagsOffset];
      const uint8_t unused = (*data)[start + kFileTypeFlagsOffset + 1];
      if ((flags & ~kFileTypeFlagBit) != 0 || unused != 0) {
        Error(location, what + " ends in " + std::to_string(flags) + ", " +
                            std::to_string(unused) + ": the flags byte is 0 or 0x80, the last 0");
      }
    }
  }

  // The porting layer reads an item list item by item, each starting at an
  // even offset: an item whose size is off misreads every item after it.
  void EncodeItemList(const ResourceDefinition& definition, std::vector<uint8_t>* data) {
    if (definition.fields.size() != 1 ||
        definition.fields[0].kind != FieldKind::kList16Minus1) {
      Error(definition.location, "a 'DITL' holds one list16minus1 of items and nothing else");
      EncodeFields(definition.fields, data);
      return;
    }
    const Field& list = definition.fields[0];
    if (list.records.size() > kLongestCountedList + 1) {
      Error(list.location, "list of " + std::to_string(list.records.size()) +
                               " entries does not fit a 16-bit count less one");
    }
    AppendBigEndian(list.records.size() - 1, 2, data);
    int32_t number = 0;
    for (const std::vector<Field>& item : list.records) {
      const size_t start = data->size();
      EncodeFields(item, data);
      const size_t size = data->size() - start;
      const size_t length =
          size > kItemDataLengthOffset ? (*data)[start + kItemDataLengthOffset] : 0;
      const size_t expected = (kItemHeadSize + length + 1) / 2 * 2;
      ++number;
      if (size == expected) continue;
      const SourceLocation& location = item.empty() ? list.location : item[0].location;
      Error(location, "'DITL' item " + std::to_string(number) + " takes " + std::to_string(size) +
                          " bytes, not " + std::to_string(expected) +
                          " (reserved, box, kind, data length, data, a filler to even)");
    }
  }

  void CheckDialogTemplate(const ResourceDefinition& definition, const std::vector<uint8_t>& data) {
    tbport::DialogTemplate read;
    if (!tbport::ReadDialogTemplate(data.data(), data.size(), &read)) {
      Error(definition.location,
            "a 'DLOG' takes 20 bytes of fields (bounds, definition, visible, close box, reference "
            "value, item list id), then its title");
      return;
    }
    dialogItemLists_.push_back({read.itemsId, definition.location});
  }

  /// Every dialog's item list must be a 'DITL' of the sources.
  void CheckDialogItemLists() {
    std::set<int16_t> lists;
    for (const ResourceDefinition& definition : definitions_) {
      if (definition.type == kItemListType) lists.insert(definition.id);
    }
    for (const auto& [id, location] : dialogItemLists_) {
      if (lists.count(id) == 0) {
        Error(location, "'DLOG' names no 'DITL' " + std::to_string(id) + " for its items");
      }
    }
  }

  static bool IsDockTemplate(uint32_t type) {
    return type == kDockType || type == kBarType || type == kMenuBarType;
  }

  /// Encodes the fields, noting where each starts, so that the check of
  /// the ids it names can point at their lines.
  void EncodeDockTemplate(const ResourceDefinition& definition, std::vector<uint8_t>* data) {
    DockTemplate encoded{&definition, {}, {}};
    fieldStarts_ = &encoded.starts;
    EncodeFields(definition.fields, data);
    fieldStarts_ = nullptr;
    encoded.data = *data;
    dockTemplates_.push_back(std::move(encoded));
  }

  /// Every id an 'XDOK' names is an 'XMBA' (its menu bar) or an 'XBAR' of
  /// the sources, and every item of a bar whose type is a control
  /// template's names a template of that type. Read as far as the data
  /// goes: a count beyond it is the plug-in's to clamp.
  void CheckDockTemplates() {
    std::set<std::pair<uint32_t, int16_t>> defined;
    for (const ResourceDefinition& definition : definitions_) {
      defined.insert({definition.type, definition.id});
    }
    for (const DockTemplate& dock : dockTemplates_) {
      const std::vector<uint8_t>& data = dock.data;
      const auto word = [&data](size_t offset) {
        return static_cast<int16_t>(data[offset] << 8 | data[offset + 1]);
      };
      const auto check = [&](size_t offset, uint32_t type, int16_t id, const std::string& what) {
        if (defined.count({type, id}) != 0) return;
        Error(LocationAt(dock, offset),
              what + " names no " + FourCharCodeText(type) + " " + std::to_string(id));
      };
      const std::string name =
          FourCharCodeText(dock.definition->type) + " " + std::to_string(dock.definition->id);
      if (dock.definition->type == kDockType) {
        if (data.size() < kDockBarsOffset) continue;
        if (const int16_t menuBar = word(kDockMenuBarOffset); menuBar != 0) {
          check(kDockMenuBarOffset, kMenuBarType, menuBar, name);
        }
        if (const int16_t statusBar = word(kDockStatusBarOffset); statusBar != 0) {
          check(kDockStatusBarOffset, kBarType, statusBar, name);
        }
        const int16_t count = word(kDockCountOffset);
        for (size_t at = kDockBarsOffset, k = 0;
             static_cast<int64_t>(k) < count && at + 2 <= data.size(); at += 2, ++k) {
          check(at, kBarType, word(at), name);
        }
        continue;
      }
      const size_t countOffset =
          dock.definition->type == kMenuBarType ? kMenuBarCountOffset : kBarCountOffset;
      if (data.size() < countOffset + 2) continue;
      const int16_t count = word(countOffset);
      size_t at = countOffset + 2;
      for (int64_t k = 1; k <= count && at + kBarItemSize <= data.size(); ++k, at += kBarItemSize) {
        const uint32_t type = static_cast<uint32_t>(data[at]) << 24 |
                              static_cast<uint32_t>(data[at + 1]) << 16 |
                              static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
        if (std::find(std::begin(kControlTemplateTypes), std::end(kControlTemplateTypes), type) ==
            std::end(kControlTemplateTypes)) {
          continue;
        }
        check(at, type, word(at + 4), name + " item " + std::to_string(k));
      }
    }
  }

  struct DockTemplate {
    const ResourceDefinition* definition;
    std::vector<uint8_t> data;
    /// Where each field (each word of a word list) starts, in order.
    std::vector<std::pair<size_t, SourceLocation>> starts;
  };

  /// The location of the field holding the byte at the offset.
  static SourceLocation LocationAt(const DockTemplate& dock, size_t offset) {
    SourceLocation location = dock.definition->location;
    for (const auto& [start, where] : dock.starts) {
      if (start > offset) break;
      location = where;
    }
    return location;
  }

  void EncodeRecords(const Field& field, std::vector<uint8_t>* data) {
    for (const std::vector<Field>& record : field.records) EncodeFields(record, data);
  }

  std::optional<int64_t> Resolve(const ValueRef& value) {
    if (value.name.empty()) return value.number;
    const auto found = symbols_.find(value.name);
    if (found != symbols_.end()) return found->second.id;
    const auto referenced = referenceSymbols_.find(value.name);
    if (referenced != referenceSymbols_.end()) return referenced->second;
    Error(value.location, "unknown name '" + value.name + "'");
    return std::nullopt;
  }

  std::optional<int64_t> ResolveInRange(const ValueRef& value, const Range& range) {
    const std::optional<int64_t> number = Resolve(value);
    if (!number) return std::nullopt;
    if (*number < range.smallest || *number > range.largest) {
      Error(value.location, "value " + std::to_string(*number) + " out of range for " +
                                range.what + " (" + std::to_string(range.smallest) + " to " +
                                std::to_string(range.largest) + ")");
      return std::nullopt;
    }
    return number;
  }

  void EncodeInteger(const ValueRef& value, const Range& range, int32_t bytes,
                     std::vector<uint8_t>* data) {
    const int64_t number = ResolveInRange(value, range).value_or(0);
    AppendBigEndian(static_cast<uint64_t>(number), bytes, data);
  }

  /// The stored bytes of a text field; a reference becomes its ":list,index"
  /// text. Every reference, written or literal, must name an existing text.
  std::string TextBytes(const TextValue& text) {
    if (!text.isReference) {
      int64_t list = 0;
      std::optional<int64_t> index;
      if (ParseLiteralReference(text.bytes, &list, &index)) {
        CheckReference(list, index, text.location);
      }
      return text.bytes;
    }
    const std::optional<int64_t> list = ResolveInRange(text.list, kListIdRange);
    std::optional<int64_t> index;
    if (text.index) {
      index = ResolveInRange(*text.index, kIndexRange);
      if (!index) return "";
    }
    if (!list) return "";
    CheckReference(*list, index, text.location);
    std::string bytes(1, ':');
    bytes += std::to_string(*list);
    if (index) {
      bytes += ',';
      bytes += std::to_string(*index);
    }
    return bytes;
  }

  void CheckReference(int64_t list, std::optional<int64_t> index, const SourceLocation& location) {
    const bool listIdFits = list >= kListIdRange.smallest && list <= kListIdRange.largest;
    const auto id = static_cast<int16_t>(list);
    std::string reference(1, ':');
    reference += std::to_string(list);
    if (!index) {
      if (!listIdFits || strings_.count(id) == 0) {
        Error(location, "text reference " + reference + " names no 'STR ' resource " +
                            std::to_string(list));
      }
      return;
    }
    reference += ',';
    reference += std::to_string(*index);
    const auto found = listIdFits ? stringLists_.find(id) : stringLists_.end();
    if (found == stringLists_.end()) {
      Error(location, "text reference " + reference + " names no STR# list " +
                          std::to_string(list));
      return;
    }
    const size_t count = found->second->texts.size();
    if (*index < 1 || static_cast<size_t>(*index) > count) {
      Error(location, "text reference " + reference + " is outside the " +
                          std::to_string(count) + " texts of STR# " + std::to_string(list));
    }
  }

  /// The text cut to a fixed-length field's room, which is one byte less
  /// than its length (the count or the terminating zero takes that one).
  std::string FitFixedLength(const std::string& bytes, const Field& field, const char* type) {
    const size_t room = static_cast<size_t>(field.fixedLength) - 1;
    if (bytes.size() > room) {
      Error(field.text.location, "string of " + std::to_string(bytes.size()) +
                                     " bytes does not fit a " + type + "[" +
                                     std::to_string(field.fixedLength) + "] (" +
                                     std::to_string(room) + " at most)");
    }
    return bytes.substr(0, room);
  }

  void EncodePStringField(const Field& field, std::vector<uint8_t>* data) {
    const std::string bytes = TextBytes(field.text);
    const size_t start = data->size();
    if (field.fixedLength == 0) {
      EncodePString(bytes, field.text.location, data);
      if (field.padToEven && (data->size() - start) % 2 != 0) data->push_back(0);
      return;
    }
    EncodePString(FitFixedLength(bytes, field, "pstring"), field.text.location, data);
    data->resize(start + static_cast<size_t>(field.fixedLength), 0);
  }

  void EncodeCStringField(const Field& field, std::vector<uint8_t>* data) {
    const std::string bytes = TextBytes(field.text);
    if (bytes.find('\0') != std::string::npos) {
      Error(field.text.location, "a cstring cannot hold a zero byte");
    }
    if (field.fixedLength == 0) {
      AppendBytes(bytes, data);
      data->push_back(0);
      return;
    }
    const size_t start = data->size();
    AppendBytes(FitFixedLength(bytes, field, "cstring"), data);
    data->resize(start + static_cast<size_t>(field.fixedLength), 0);
  }

  std::vector<ResourceDefinition> definitions_;
  // Read only to check references against; never written or checked.
  std::vector<ResourceDefinition> referenceDefinitions_;
  std::map<std::string, Symbol> symbols_;
  std::map<std::string, int16_t> referenceSymbols_;
  std::map<int16_t, const ResourceDefinition*> stringLists_;
  /// The item list id of each 'DLOG' encoded, with where it was defined.
  std::vector<std::pair<int16_t, SourceLocation>> dialogItemLists_;
  std::map<int16_t, const ResourceDefinition*> strings_;
  /// The dock templates encoded, for the check of the ids they name.
  std::vector<DockTemplate> dockTemplates_;
  /// While a dock template is encoded: where its fields start.
  std::vector<std::pair<size_t, SourceLocation>>* fieldStarts_ = nullptr;
  CompileResult result_;
};

}  // namespace

CompileResult CompileSources(const std::vector<SourceText>& sources,
                             const std::vector<SourceText>& references) {
  return Compiler().Run(sources, references);
}

std::string IdHeaderText(const std::vector<NamedId>& ids) {
  std::string text =
      "// Generated by rescomp from the resource sources: do not edit.\n"
      "#pragma once\n"
      "\n"
      "#include <cstdint>\n"
      "\n";
  for (const NamedId& id : ids) {
    text += "constexpr int16_t " + id.name + " = " + std::to_string(id.id) + ";\n";
  }
  return text;
}

}  // namespace rescomp
