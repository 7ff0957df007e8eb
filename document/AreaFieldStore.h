#pragma once

#include <cstdint>

class DocumentWindow;

/// What an area's field link asks of the running package: the field loader
/// and writer, and the flags that guard saving a converted document.
class AreaFieldStore {
 public:
  /// Loads the window's area from a picture or blob field of the table's
  /// current record; throws LumoLanguageErrorKind.
  virtual void LoadAreaFromField(DocumentWindow& window, int16_t table, int16_t field) = 0;
  /// Saves the window's area, behind its preview picture, into the field;
  /// throws LumoLanguageErrorKind, the field then unchanged.
  virtual void SaveAreaToField(DocumentWindow& window, int16_t table, int16_t field) = 0;
  /// The last field load read a document of an older format.
  virtual bool IsConversionPending() const = 0;
  /// Saving a converted document asks first.
  virtual bool AsksBeforeConverting() const = 0;
  virtual void SetAsksBeforeConverting(bool ask) = 0;
  /// Runs the conversion warning; true when the user accepted, with
  /// doNotWarnAgain set when the box to warn next time was cleared.
  virtual bool RunConversionWarning(bool& doNotWarnAgain) = 0;

  /// The running package's, or null when no package that keeps them runs.
  static AreaFieldStore* GetRunning();

 protected:
  AreaFieldStore() = default;
  AreaFieldStore(const AreaFieldStore&) = default;
  AreaFieldStore& operator=(const AreaFieldStore&) = default;
  ~AreaFieldStore() = default;
};
