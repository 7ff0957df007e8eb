#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// A pane message carried from one host process to a window loop that lives
/// in another. The sender makes it, posts it to the loop and yields until it
/// is done; the loop's process takes it, handles the message and marks it
/// done with the answer; the sender then reads the result and deletes it.
class VProcessRequest : public VStreamable {
 public:
  VProcessRequest(int32_t sender, int32_t code, int32_t argument, bool flag);
  ~VProcessRequest() override = default;
  VProcessRequest(const VProcessRequest&) = delete;
  VProcessRequest& operator=(const VProcessRequest&) = delete;

  int32_t GetSender() const { return sender_; }
  int32_t GetCode() const { return code_; }
  int32_t GetArgument() const { return argument_; }
  bool GetFlag() const { return flag_ != 0; }
  /// The sender, code and argument at once.
  void GetFields(int32_t* sender, int32_t* code, int32_t* argument) const;
  bool IsDone() const { return done_ != 0; }
  bool GetResult() const { return result_ != 0; }
  /// The receiving side's answer: sets the result and marks the request done.
  void SetDone(bool result);

 private:
  int32_t sender_;
  int32_t code_;
  int32_t argument_;
  uint8_t flag_;
  uint8_t result_ = 0;
  uint8_t done_ = 0;
};
