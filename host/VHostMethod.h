#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class PointerList;
class VString;
class VValue;

/// A method of the host's language, called by name with framework values as
/// arguments. The name is resolved once; a name the host does not know is
/// asked again on every call.
class VHostMethod : public VStreamable {
 public:
  /// Empty name, not resolved.
  VHostMethod() = default;
  explicit VHostMethod(VString& name);
  ~VHostMethod() override = default;
  VHostMethod(const VHostMethod&) = delete;
  VHostMethod& operator=(const VHostMethod&) = delete;

  /// Replaces the name and forgets the method the old one named.
  void SetName(VString& name);
  VUniStr31& GetName() { return name_; }
  /// The host's number of the method; 0 while not resolved.
  int32_t GetId() const { return id_; }

  /// Calls the method with the values of the list (VValue*, in order) and
  /// answers a new value (the caller's) of its result; null when the
  /// method is unknown or gives nothing.
  VValue* InvokeWithResult(PointerList& arguments);
  /// The same, dropping the result.
  void Invoke(PointerList& arguments);

  /// Front ends that take the arguments up to the first null, in order,
  /// duplicates kept: Call(method, a, b, nullptr).
  static VValue* CallWithResult(VHostMethod& method, std::initializer_list<VValue*> arguments);
  static void Call(VHostMethod& method, std::initializer_list<VValue*> arguments);
  template <typename... Rest>
  static VValue* CallWithResult(VHostMethod& method, VValue* first, Rest... rest) {
    return CallWithResult(method, {first, static_cast<VValue*>(rest)...});
  }
  template <typename... Rest>
  static void Call(VHostMethod& method, VValue* first, Rest... rest) {
    Call(method, {first, static_cast<VValue*>(rest)...});
  }

 private:
  /// Selector -117 when the id is 0; true when the method is known.
  bool Resolve();
  VValue* Run(PointerList& arguments, bool wantResult);

  VUniStr31 name_;
  int32_t id_ = 0;
};
