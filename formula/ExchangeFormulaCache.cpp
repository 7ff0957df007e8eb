/*
 * Answers exchange formulas from earlier compilations, looked up by their raw bytes. Compile first
 * drops every entry if the lexer's settings changed, then finds the bytes and has StillHolds put
 * the recorded names to the area again. A hit reaches the content through TakeCompiled; anything
 * else goes through FormulaContent::Compile, whose CompileSource decides whether the outcome is
 * stored.
 */
#include "formula/ExchangeFormulaCache.h"

#include <optional>

#include "cells/CellArea.h"
#include "cells/HostLanguageNames.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

void ExchangeFormulaCache::CheckSetting() {
  const void* charMap = gFormulaCharMap;
  const void* encoding = gTextEncoding;
  const void* hostNames = HostLanguageNames::GetInstalled();
  // Only the addresses are compared, so a table has to be replaced, not edited in place, for the
  // cache to be emptied.
  if (charMap == charMap_ && encoding == encoding_ && hostNames == hostNames_) return;
  entries_.clear();
  charMap_ = charMap;
  encoding_ = encoding;
  hostNames_ = hostNames;
}

bool ExchangeFormulaCache::StillHolds(const Entry& entry) {
  for (const auto& [name, named] : entry.namesAsked) {
    // As the lexer asks: a short name in a fixed string.
    VUniStr255 shortText;
    std::optional<VUniHandleString> longText;
    VString& text = name.size() <= static_cast<size_t>(VUniStr255::kCapacity)
                        ? static_cast<VString&>(shortText)
                        : longText.emplace();
    text.SetFromUniChars(name.data(), 0, static_cast<int32_t>(name.size()));
    int32_t column = 0;
    int32_t row = 0;
    if (area_.FindNamedCell(text, &column, &row) != named) return false;
  }
  return true;
}

bool ExchangeFormulaCache::Compile(FormulaContent& content, std::string_view bytes, VString& text,
                                   int32_t column, int32_t row, int32_t columnShift,
                                   int32_t rowShift) {
  CheckSetting();
  const auto found = entries_.find(bytes);
  // On a hit text is left as the caller gave it; only a compilation fills it.
  if (found != entries_.end() && StillHolds(found->second)) {
    const Entry& entry = found->second;
    content.TakeCompiled(area_, entry.image, entry.unresolvedCount, entry.volatileCount);
    return true;
  }
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                     static_cast<int32_t>(bytes.size()), kWindowsCharset);
  FormulaContent::CompileSource source;
  const bool compiled =
      content.Compile(area_, text, column, row, columnShift, rowShift, true, &source);
  if (!compiled || !source.textOnly) {
    // An outdated entry goes when the new compilation cannot take its place.
    if (found != entries_.end()) entries_.erase(found);
    return compiled;
  }
  // An outdated entry is overwritten in place; a key string is made only for bytes not yet held.
  Entry& entry = found != entries_.end() ? found->second : entries_[std::string(bytes)];
  entry.image = content.image_;
  entry.unresolvedCount = content.unresolvedCount_;
  entry.volatileCount = content.volatileCount_;
  entry.namesAsked = std::move(source.namesAsked);
  return true;
}
