#include "testing/host/FormRunModel.h"

#include <gtest/gtest.h>

#include "testing/host/StandInHost.h"

namespace standin {

FormRunModel::~FormRunModel() = default;

FormRunModel::Step FormRunModel::Report(std::string name) {
  Step step;
  step.name = std::move(name);
  return step;
}

FormRunModel::Step FormRunModel::Click(std::string name) { return Report(std::move(name)); }
FormRunModel::Step FormRunModel::Accept(std::string name) { return Report(std::move(name)); }
FormRunModel::Step FormRunModel::Cancel(std::string name) { return Report(std::move(name)); }
FormRunModel::Step FormRunModel::NotTheForm() { return Report(""); }
FormRunModel::Step FormRunModel::SetValue(std::string name, int32_t) { return Report(std::move(name)); }
FormRunModel::Step FormRunModel::FormEvent(int32_t, std::string name, Event) { return Report(std::move(name)); }
FormRunModel::Step FormRunModel::FormEvent(int32_t code, std::string name) { return FormEvent(code, std::move(name), Event()); }
FormRunModel::Step FormRunModel::AreaEvent(std::string area, Event) { return Report(std::move(area)); }
FormRunModel::Step FormRunModel::Check(std::function<void()>) { return Report(""); }
FormRunModel::Step FormRunModel::Custom(std::function<void(BlockView)>) { return Report(""); }

// Unfinished: only references, the dialog registration and the bracket.
bool FormRunModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kNewReference:
      block.SetI32(kFirstLongOffset, nextReference_++);
      return true;
    case kRegisterDialog:
      dialogs_[block.I32(kFirstLongOffset)] = block.U32(kSecondLongOffset);
      return true;
    case kFindDialog:
      block.SetU32(kSecondLongOffset, DialogToken(block.I32(kFirstLongOffset)));
      return true;
    case kBeginUpdate:
    case kEndUpdate:
      return true;
    default:
      return false;
  }
}

void FormRunModel::Script(const std::string& formName, std::vector<Step> steps) {
  scripts_[formName].push_back(std::move(steps));
}

void FormRunModel::SetFormAvailable(const std::string& formName, bool available) {
  unavailable_[formName] = !available;
}

void FormRunModel::SetObjectRect(const std::string& name, int16_t top, int16_t left,
                                 int16_t bottom, int16_t right) {
  rects_[name] = {top, left, bottom, right};
}

void FormRunModel::SetAreaRect(const std::string& area, int16_t top, int16_t left,
                               int16_t bottom, int16_t right) {
  areaRects_[area] = {top, left, bottom, right};
}

bool FormRunModel::PostModelessEvent(int32_t, Event) { return false; }

const FormRunModel::Instance* FormRunModel::FindInstance(int32_t form) const {
  auto it = instances_.find(form);
  return it == instances_.end() ? nullptr : &it->second;
}

uint32_t FormRunModel::DialogToken(int32_t form) const {
  auto it = dialogs_.find(form);
  return it == dialogs_.end() ? 0 : it->second;
}

}  // namespace standin
