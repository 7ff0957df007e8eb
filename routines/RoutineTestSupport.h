#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace routine_testing {

/// A routine call's parameter block as the host lays it out, written from
/// the host's side: each parameter in storage of its own, eleven pointers
/// (the unused ones null), and a result cell that names the host's result
/// buffer by its token until the routine writes a long or a handle there.
class RoutineBlock {
 public:
  RoutineBlock() {
    token_ = standin::Tokens().Issue(standin::TokenKind::kRoutineResult, buffer_.data());
  }
  ~RoutineBlock() { standin::Tokens().Release(token_); }
  RoutineBlock(const RoutineBlock&) = delete;
  RoutineBlock& operator=(const RoutineBlock&) = delete;

  // Parameters, appended in order.
  RoutineBlock& Area(uint32_t reference) { return Long(static_cast<int32_t>(reference)); }
  RoutineBlock& Integer(int16_t value) { return Put(&value, sizeof value); }
  RoutineBlock& Long(int32_t value) { return Put(&value, sizeof value); }
  RoutineBlock& Real(double value) { return Put(&value, sizeof value); }
  /// A length byte and the Mac characters.
  RoutineBlock& Text(const std::string& text) {
    uint8_t bytes[256] = {};
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
    return Put(bytes, sizeof bytes);
  }
  /// The record as given: i16 length, then the handle.
  RoutineBlock& HostText(int16_t length, uint32_t handle) {
    uint8_t bytes[6];
    std::memcpy(bytes, &length, 2);
    std::memcpy(bytes + 2, &handle, 4);
    return Put(bytes, sizeof bytes);
  }
  RoutineBlock& Date(int16_t day, int16_t month, int16_t year) {
    const int16_t words[3] = {day, month, year};
    return Put(words, sizeof words);
  }
  RoutineBlock& Handle(uint32_t handle) { return Put(&handle, sizeof handle); }
  /// A parameter the host gave no storage for.
  RoutineBlock& Missing() {
    pointers_.at(count_++) = nullptr;
    return *this;
  }

  // Parameters after the call, counted from 1.
  int16_t IntegerAt(int32_t index) const { return Load<int16_t>(index); }
  int32_t LongAt(int32_t index) const { return Load<int32_t>(index); }
  std::string TextAt(int32_t index) const {
    const uint8_t* at = storage_.at(static_cast<size_t>(index - 1)).data();
    return std::string(reinterpret_cast<const char*>(at + 1), at[0]);
  }

  /// The result cell names a token of no buffer.
  void LoseResultBuffer() { lost_ = true; }
  /// Calls the routine through the package's routine slot.
  void Call(SheetPackage& package, int32_t routine) {
    // A token far past any the run issues names nothing.
    cell_ = lost_ ? 0x7FFFFFF0 : static_cast<int32_t>(token_);
    package.CallRoutine(routine, pointers_.data(), &cell_);
  }
  /// Calls with no result cell.
  void CallWithoutCell(SheetPackage& package, int32_t routine) {
    package.CallRoutine(routine, pointers_.data(), nullptr);
  }
  /// Calls with no block at all.
  void CallWithoutBlock(SheetPackage& package, int32_t routine) {
    cell_ = static_cast<int32_t>(token_);
    package.CallRoutine(routine, nullptr, &cell_);
  }

  // The answer.
  int32_t Cell() const { return cell_; }
  /// What the cell held before the call: the result buffer's token.
  int32_t ResultToken() const { return static_cast<int32_t>(token_); }
  double RealResult() const { return LoadAt<double>(buffer_.data()); }
  std::string TextResult() const {
    return std::string(reinterpret_cast<const char*>(buffer_.data() + 1), buffer_[0]);
  }
  int16_t HostTextLength() const { return LoadAt<int16_t>(buffer_.data()); }
  uint32_t HostTextHandle() const { return LoadAt<uint32_t>(buffer_.data() + 2); }
  /// The host text's characters; empty without a handle.
  std::string HostTextResult() const {
    const uint32_t handle = HostTextHandle();
    if (handle == 0) return {};
    const auto* bytes = static_cast<const char*>(tbport::HLock(handle));
    std::string text(bytes, static_cast<size_t>(HostTextLength()));
    tbport::HUnlock(handle);
    return text;
  }
  std::array<int16_t, 3> DateResult() const {
    return {LoadAt<int16_t>(buffer_.data()), LoadAt<int16_t>(buffer_.data() + 2),
            LoadAt<int16_t>(buffer_.data() + 4)};
  }
  /// The host's buffer, to preset it.
  std::array<uint8_t, 256>& Buffer() { return buffer_; }

 private:
  template <typename T>
  static T LoadAt(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  template <typename T>
  T Load(int32_t index) const {
    return LoadAt<T>(storage_.at(static_cast<size_t>(index - 1)).data());
  }
  RoutineBlock& Put(const void* bytes, size_t size) {
    std::array<uint8_t, 256>& at = storage_.at(count_);
    std::memcpy(at.data(), bytes, size);
    pointers_.at(count_++) = at.data();
    return *this;
  }

  std::array<std::array<uint8_t, 256>, 11> storage_{};
  std::array<void*, 11> pointers_{};
  size_t count_ = 0;
  std::array<uint8_t, 256> buffer_{};
  uint32_t token_ = 0;
  int32_t cell_ = 0;
  bool lost_ = false;
};

/// A Talo area of 10 columns and 20 rows in a document window made by code
/// (its instance token is the area reference), over the strict stand-in
/// host, with the package running; a Lumo window (id 2) beside it.
class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { lumo_.InitWithoutArea(); }

  SheetPackage& Package() { return session_.Package(); }
  SheetArea& Area() { return session_.GetArea(); }
  DocumentWindow& Window() { return *session_.GetWindow(); }
  uint32_t AreaToken() { return Window().GetInstanceToken(); }
  uint32_t LumoToken() const { return lumo_.GetInstanceToken(); }

  /// The routine on the area with the parameters after the reference.
  void Call(int32_t routine, RoutineBlock& block) { block.Call(Package(), routine); }

  standin::StandInHost host_;
  SheetSession session_{host_, 10, 20, InDocumentWindow(SheetArea::kTaloWindowId)};
  DocumentWindow lumo_{SheetArea::kTaloWindowId + 1};
};

}  // namespace routine_testing
