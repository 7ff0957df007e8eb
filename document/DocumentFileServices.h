#pragma once

#include <cstdint>

class VString;

/// What opening, saving and closing documents ask of the running package:
/// the save-changes question, whether templates go through the host and
/// the names of untitled documents.
class DocumentFileServices {
 public:
  /// Asks whether the document of the name is saved before it is closed or
  /// replaced, in the edition's form; stopAllowed lets the user stop the
  /// operation. Answers 0 save, 1 stop, anything else go on without saving;
  /// accepted tells whether the form was accepted.
  virtual int16_t AskDirtyDocument(VString& name, bool stopAllowed, bool taloEdition,
                                   bool& accepted) = 0;
  /// The package lets templates load from (save into) the host's store.
  virtual bool LoadsTemplatesThroughHost() const = 0;
  virtual bool SavesTemplatesThroughHost() const = 0;
  /// The title of the next window without a document: the package's
  /// untitled name and a number one higher each time.
  virtual void NextUntitledName(VString& out) = 0;

  /// The running package's, or null when no package that offers it runs.
  static DocumentFileServices* GetRunning();

 protected:
  DocumentFileServices() = default;
  DocumentFileServices(const DocumentFileServices&) = default;
  DocumentFileServices& operator=(const DocumentFileServices&) = default;
  ~DocumentFileServices() = default;
};
