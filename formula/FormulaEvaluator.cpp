/*
 * Runs a compiled formula as a small stack machine and keeps its outcome in the cell's content.
 * FormulaContent::Evaluate guards against circles and excess depth, tries RunFast, and otherwise
 * starts a FormulaRun, whose Run follows the program words while Dispatch acts on the tokens they
 * point at, all through one value stack. Cell references go onto the stack unresolved;
 * ResolveReferenceValue later swaps them for cell values, which is where evaluations of other
 * formulas nest. Failures travel as exceptions to Evaluate: a syntax error is kept in
 * formulaError_ with the formula text as the result, a runtime error in lastError_ with no result.
 * The nesting count is shared by the evaluations of one thread.
 */
#include "formula/FormulaEvaluator.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>

#include "cells/CellArea.h"
#include "cells/CellContent.h"
#include "cells/CompiledFormula.h"
#include "formula/CellReferenceValue.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaFunctionCall.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaOperators.h"
#include "formula/FormulaSettings.h"
#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridArea.h"
#include "host/VHostBridge.h"
#include "host/VHostMethod.h"

namespace {

using formula_evaluation::BlockReader;
using formula_evaluation::FindOpenArea;
using formula_evaluation::ResolveFormulaCell;
using formula_evaluation::TakeStartedByWalk;
using formula_evaluation::WalkUncachedPrecedents;

// Evaluations nest as the formulas read each other up to this depth; one
// that starts deeper first evaluates what it reads on a heap stack, deepest
// first, so that the nested reads find cached results.
constexpr int32_t kWalkDepth = 64;
// Beyond this depth a read is taken for a circular one: the thread's stack
// ends somewhere, and a chain the walk cannot see must not reach it.
constexpr int32_t kMaxNesting = 1000;

// Per host process: processes are threads, and a host call made during an
// evaluation may let another process evaluate.
thread_local int32_t tNesting = 0;

constexpr int64_t kSecondsPerDay = 86400;
// A larger count on a host method or host command ends in kFormulaErrorTooManyValues, raised by
// CheckArgumentCount.
constexpr int32_t kMaxCallArguments = 1000;
// The host's command numbers start after this code.
constexpr int32_t kHostCommandBase = kTokenFirstHostCommand - 1;

constexpr int32_t kProcessScope = 1;
constexpr int32_t kInterprocessScope = 2;

// The texts of formula errors.
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kErrorHeadingItem = 31;
// Used in Talo areas for codes from kFormulaErrorRestricted up; its items have their own
// numbering, given by TaloMessageItem.
constexpr int16_t kTaloErrorMessages = 12282;
// Indexed by the error code itself, so a code and its text must keep the same number.
constexpr int16_t kFormulaErrorMessages = 12283;

// Item numbers in kTaloErrorMessages. They differ from the formula error codes, and FormatError
// holds the mapping between the two.
enum TaloMessageItem : int16_t {
  kTaloOutsideSheet = 1,
  kTaloWrongKind = 2,
  kTaloFieldUnreadable = 8,
  kTaloDivisionByZero = 9,
  kTaloCircular = 10,
  kTaloNoSolution = 15,
  kTaloOtherRuntime = 16,
  kTaloRestricted = 19,
};

// Characters of host command texts.
constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kDateMark = u'!';
constexpr char16_t kFirstPrintable = u' ';

// Turns a returned code into the exception Evaluate expects. The numbering matters: codes below
// kFormulaErrorWrongKind are syntax errors and get the formula text cached as the result, while
// that code and higher ones are runtime errors and leave no result.
[[noreturn]] void Raise(int32_t code) {
  if (code < kFormulaErrorWrongKind) throw lumoSyntaxError{code};
  throw lumoRuntimeError{code};
}

// --- The run -----------------------------------------------------------------

class FormulaRun {
 public:
  FormulaRun(FormulaContent& content, CellArea& area, int32_t column, int32_t row)
      : block_(std::as_const(content).GetCompiled()), content_(content), area_(area), column_(column), row_(row) {}

  /// The one value left, resolved; throws the formula exceptions.
  VValue* Run();

 private:
  void Dispatch(int32_t position);
  void Operator(uint16_t code);
  void Logic(int16_t id);
  void If();
  void Constant(VValue* value, int16_t id);
  void Variable(int32_t position, int32_t scope);
  void Field(int32_t position);
  // For the three reference methods, position is where the operand itself starts: just after the
  // code, or after the area's name when OtherArea has read one.
  void NamedCell(CellArea& area, int32_t position);
  void CellReference(CellArea& area, int32_t position);
  void RangeReference(CellArea& area, int32_t position);
  CellArea& OtherArea(int32_t position, int32_t* after);
  void HostMethod(int32_t position);
  void HostCommand(uint16_t code);
  void CheckRestricted();
  /// Pops the count word and that many arguments, first argument first,
  /// each resolved.
  std::vector<std::unique_ptr<VValue>> PopArguments(int32_t minimum, int32_t maximum);
  int16_t ReadProgram(int32_t index);
  int32_t JumpTarget(int32_t distanceIndex);

  BlockReader block_;
  FormulaContent& content_;
  CellArea& area_;
  // The cell whose formula runs. It stays the same when a reference leads into another area.
  int32_t column_;
  int32_t row_;
  // Owns the values pushed on it, so whatever is left when an exception ends the run is freed with
  // the run.
  FormulaValueStack stack_;
  // Index of the next program word. It has already moved past the current word when Dispatch runs,
  // and If relies on this to find its distance word.
  int32_t pc_ = 0;
};

// A word the block reader refuses becomes a syntax error, so callers can use the returned word
// without a check of their own.
int16_t FormulaRun::ReadProgram(int32_t index) {
  int16_t word = 0;
  if (!block_.Program(index, word)) throw lumoSyntaxError{kFormulaErrorBadToken};
  return word;
}

// A jump's distance counts from its own word; it must land in the program.
int32_t FormulaRun::JumpTarget(int32_t distanceIndex) {
  // A distance word at index 7 holding 5 leads to index 12. The sum is taken in 64 bits so that it
  // cannot overflow before the test. Zero and negative distances are refused, so jumps only go
  // forward and the loop in Run must come to an end.
  const int64_t target = int64_t{distanceIndex} + ReadProgram(distanceIndex);
  if (target <= distanceIndex || target >= block_.ProgramCount()) {
    throw lumoSyntaxError{kFormulaErrorBadToken};
  }
  return static_cast<int32_t>(target);
}

// A program word is an end mark, a jump, a negative count word or the position of a token. The end
// and jump marks are tested before the sign, so neither can be mistaken for a count. Exactly one
// value must remain on the stack at the end.
VValue* FormulaRun::Run() {
  if (!block_.IsWhole()) throw lumoSyntaxError{kFormulaErrorBadToken};
  while (true) {
    const int16_t word = ReadProgram(pc_++);
    if (word == kProgramEnd) break;
    if (word == kProgramJump) {
      pc_ = JumpTarget(pc_);
      continue;
    }
    if (word < 0) {
      // The count word for the call that follows, stored as one more than the number of arguments:
      // the word -3 pushes 3, which CheckArgumentCount reads as two arguments.
      stack_.Push(new VShort(static_cast<int16_t>(-word)));
      continue;
    }
    if (word >= block_.TokenCount()) throw lumoSyntaxError{kFormulaErrorBadToken};
    if (block_.Token(word) == kTokenEnd) break;
    Dispatch(word);
  }
  if (stack_.Count() == 0) throw lumoSyntaxError{kFormulaErrorNoValue};
  if (stack_.Count() > 1) throw lumoSyntaxError{kFormulaErrorTooManyValues};
  VValue* result = stack_.Pop();
  if (!result) throw lumoRuntimeError{kFormulaErrorNoResult};
  // May delete the value and put another in its place, so the pointer is given an owner only after
  // this call.
  const int16_t code = ResolveReferenceValue(result);
  std::unique_ptr<VValue> owned(result);
  // Another cell's error, syntax codes included, is a condition of this
  // evaluation: nothing is cached, and the next read looks again.
  if (code != kFormulaNoError) throw lumoRuntimeError{code};
  // ResolveReferenceValue leaves ranges as they are, and a range cannot be the value of a cell.
  if (owned->GetKind() == kRangeReferenceKind) throw lumoRuntimeError{kFormulaErrorWrongKind};
  return owned.release();
}

// Sorts a token by its code: first the operator and host command ranges, then constants, names and
// references, and last the functions. A code that none of these claims has function id 0 and is a
// bad token.
void FormulaRun::Dispatch(int32_t position) {
  if (block_.TokenWords(position) == 0) throw lumoSyntaxError{kFormulaErrorBadToken};
  const uint16_t code = block_.Token(position);
  if (code >= kTokenEqual && code <= kTokenUnaryMinus) return Operator(code);
  if (code >= kTokenFirstHostCommand && code <= kTokenLastHostCommand) return HostCommand(code);
  switch (code) {
    case kTokenTrue:
      return stack_.Push(new VBoolean(1));
    case kTokenFalse:
      return stack_.Push(new VBoolean(0));
    case kTokenPi:
      return stack_.Push(new VReal(std::bit_cast<double>(0x400921FB54442D18ull)));
    case kTokenText: {
      auto* text = new VUniHandleString();
      // The stack takes the text before it is filled, so an exception while reading the string
      // cannot leak it. The date below follows the same order.
      stack_.Push(text);
      return block_.String(position + 1, *text);
    }
    case kTokenNumber:
      return stack_.Push(new VReal(std::bit_cast<double>(block_.Eight(position + 1))));
    case kTokenDate: {
      // Stored constants keep the codec they were compiled with.
      auto* date = new VDate();
      stack_.Push(date);
      return date->SetFromSeconds(block_.Eight(position + 1));
    }
    case kTokenTime:
      return stack_.Push(new VTime(block_.Four(position + 1)));
    // Pushes nothing, so a formula that consists of such a name alone ends with an empty stack and
    // kFormulaErrorNoValue.
    case kTokenUnresolvedName:
      return;
    case kTokenHostMethod:
    case kTokenHostMethodByName:
      return HostMethod(position);
    case kTokenInterprocessVariable:
      return Variable(position, kInterprocessScope);
    case kTokenProcessVariable:
      return Variable(position, kProcessScope);
    case kTokenHostField:
      return Field(position);
    case kTokenNamedCell:
      return NamedCell(area_, position + 1);
    case kTokenCellReference:
      return CellReference(area_, position + 1);
    case kTokenRangeReference:
      return RangeReference(area_, position + 1);
    case kTokenAreaNamedCell: {
      int32_t after = 0;
      CellArea& other = OtherArea(position, &after);
      return NamedCell(other, after);
    }
    case kTokenAreaCellReference: {
      int32_t after = 0;
      CellArea& other = OtherArea(position, &after);
      return CellReference(other, after);
    }
    case kTokenAreaRangeReference: {
      int32_t after = 0;
      CellArea& other = OtherArea(position, &after);
      return RangeReference(other, after);
    }
    case kTokenUnderscoreName:
      throw lumoSyntaxError{kFormulaErrorUnderscoreName};
    default:
      break;
  }
  switch (FunctionIdOfCode(code)) {
    case kFunctionIf:
      return If();
    case kFunctionAnd:
    case kFunctionOr:
      return Logic(FunctionIdOfCode(code));
    case kFunctionTrue:
      // The function forms of the constants come with a count word that has to be popped and
      // checked, unlike the plain tokens above.
      return Constant(new VBoolean(1), kFunctionTrue);
    case kFunctionFalse:
      return Constant(new VBoolean(0), kFunctionFalse);
    case kFunctionPi:
      return Constant(new VReal(std::bit_cast<double>(0x400921FB54442D18ull)), kFunctionPi);
    case 0:
      throw lumoSyntaxError{kFormulaErrorBadToken};
    default:
      break;
  }
  const int16_t id = FunctionIdOfCode(code);
  const FormulaFunctionHandler handler = FindFormulaFunctionHandler(id);
  // The id belongs to a function but no handler exists for it. This is a runtime error, so the
  // formula is not marked as wrongly written.
  if (!handler) throw lumoRuntimeError{kFormulaErrorNoResult};
  // The handler works directly on this run's stack: the count word and the arguments are still
  // there, and popping them and pushing a result is left to it.
  FormulaFunctionCall call{id, stack_, content_, area_, column_, row_};
  handler(call);
}

// The count word lies on top, then the right operand, then the left. For 7 - 2 the count word
// gives two operands, the first Pop yields 2 as right and the next 7 as left. With one operand,
// left stays empty.
void FormulaRun::Operator(uint16_t code) {
  const FunctionArgumentBounds bounds = GetOperatorArgumentBounds(code);
  const int32_t count = CheckArgumentCount(stack_, bounds.minimum, bounds.maximum);
  FormulaOperand right(stack_.Pop());
  if (!right) throw lumoSyntaxError{kFormulaErrorMissingOperand};
  FormulaOperand left;
  if (count > 1) {
    left.reset(stack_.Pop());
    if (!left) throw lumoSyntaxError{kFormulaErrorMissingOperand};
  }
  // A cell in error reads as null here: the codes are not looked at.
  auto resolve = [](FormulaOperand& operand) {
    if (!operand) return;
    VValue* value = operand.release();
    ResolveReferenceValue(value);
    operand.reset(value);
  };
  // Resolving a reference can evaluate another formula, so the order in which the operands are
  // resolved can be observed and is chosen per operator.
  if (ResolvesRightOperandFirst(code)) {
    resolve(right);
    resolve(left);
  } else {
    resolve(left);
    resolve(right);
  }
  FormulaOperand result;
  const int16_t error = ApplyFormulaOperator(code, count, std::move(left), std::move(right), result);
  if (error != kOperatorSucceeded) Raise(error);
  stack_.Push(result.release());
}

// Unlike Operator and PopArguments, this passes the arguments on without resolving references, in
// the order they leave the stack.
void FormulaRun::Logic(int16_t id) {
  const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
  const int32_t count = CheckArgumentCount(stack_, bounds.minimum, bounds.maximum);
  std::vector<FormulaOperand> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) arguments.emplace_back(stack_.Pop());
  FormulaOperand result;
  const int16_t error = ApplyFormulaLogic(id, arguments, result);
  if (error != kOperatorSucceeded) Raise(error);
  stack_.Push(result.release());
}

void FormulaRun::Constant(VValue* value, int16_t id) {
  // Takes ownership before the count is checked, since that check may throw.
  std::unique_ptr<VValue> owned(value);
  const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
  CheckArgumentCount(stack_, bounds.minimum, bounds.maximum);
  stack_.Push(owned.release());
}

// Evaluates only the branch that is chosen. If the distance word is at index 10 and holds 6, a
// true condition continues at 16 and a false one at 11, directly behind the distance word. Numbers
// are not accepted as conditions.
void FormulaRun::If() {
  CheckArgumentCount(stack_, 1, 1);
  VValue* raw = stack_.Pop();
  if (!raw) throw lumoSyntaxError{kFormulaErrorMissingOperand};
  ResolveReferenceValue(raw);
  std::unique_ptr<VValue> condition(raw);
  if (!condition || condition->GetKind() != kBooleanKind) throw lumoRuntimeError{kFormulaErrorWrongKind};
  // The distance word follows the call: the then-part lies that far on.
  pc_ = condition->GetBoolean() ? JumpTarget(pc_) : pc_ + 1;
}

void FormulaRun::Variable(int32_t position, int32_t scope) {
  VUniStr255 name;
  block_.String(position + 1, name);
  stack_.Push(CoerceToCellValue(VHostBridge::NewValueFromVariable(name, scope), true));
}

void FormulaRun::Field(int32_t position) {
  const auto table = static_cast<int16_t>(block_.Token(position + 1));
  const auto field = static_cast<int16_t>(block_.Token(position + 2));
  // A missing value is a runtime error, so no result is cached and the field is read again next
  // time.
  VValue* value = VHostBridge::NewValueFromField(table, field, false);
  if (!value) throw lumoRuntimeError{kFormulaErrorFieldUnreadable};
  stack_.Push(CoerceToCellValue(value, true));
}

void FormulaRun::NamedCell(CellArea& area, int32_t position) {
  VUniStr255 name;
  block_.String(position, name);
  int32_t column = 0;
  int32_t row = 0;
  if (!area.FindNamedCell(name, &column, &row)) throw lumoRuntimeError{kFormulaErrorOutsideSheet};
  // Pushes a reference rather than the cell's value, so the cell is read only when a consumer
  // resolves it and functions can still see which cell was meant.
  stack_.Push(new CellReferenceValue(&area, column, row));
}

// The area may be another one than the formula's own, but the position handed to
// ResolveFormulaCell is still that of the formula's cell.
void FormulaRun::CellReference(CellArea& area, int32_t position) {
  int32_t column = 0;
  int32_t row = 0;
  const int16_t error = ResolveFormulaCell(area, block_.Ref(position), column_, row_, &column, &row);
  if (error != kFormulaNoError) throw lumoRuntimeError{error};
  stack_.Push(new CellReferenceValue(&area, column, row));
}

void FormulaRun::RangeReference(CellArea& area, int32_t position) {
  int32_t column1 = 0, row1 = 0, column2 = 0, row2 = 0;
  int16_t error = ResolveFormulaCell(area, block_.Ref(position), column_, row_, &column1, &row1);
  if (error != kFormulaNoError) throw lumoRuntimeError{error};
  // The second corner is stored directly behind the first. Both must resolve, and they are passed
  // on in stored order, without sorting.
  error = ResolveFormulaCell(area, block_.Ref(position + FormulaRef::kWords), column_, row_, &column2, &row2);
  if (error != kFormulaNoError) throw lumoRuntimeError{error};
  stack_.Push(new RangeReferenceValue(&area, column1, row1, column2, row2));
}

// The area named by the string after the code; after is the position
// behind the name.
CellArea& FormulaRun::OtherArea(int32_t position, int32_t* after) {
  VUniStr255 name;
  // The name is a length word followed by its characters, one word each. With the code at position
  // 20 and a length of 6, the characters fill 22 to 27 and after becomes 28.
  block_.String(position + 1, name);
  *after = position + 2 + block_.Token(position + 1);
  CellArea* area = FindOpenArea(name);
  // A runtime error, so the formula is tried again on a later read, when the area may be open.
  if (!area) throw lumoRuntimeError{kFormulaErrorNoArea};
  return *area;
}

// Refuses host calls only when the area is a restricted Talo area and the setting is on as well.
// Both callers run it before they pop arguments, so nothing has been resolved or sent to the host
// when it throws.
void FormulaRun::CheckRestricted() {
  if (!area_.IsTaloArea() || !area_.IsRestricted()) return;
  if (FormulaSettings::Current().restrictedFormulas) throw lumoSyntaxError{kFormulaErrorRestricted};
}

std::vector<std::unique_ptr<VValue>> FormulaRun::PopArguments(int32_t minimum, int32_t maximum) {
  const int32_t count = CheckArgumentCount(stack_, minimum, maximum);
  std::vector<std::unique_ptr<VValue>> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    VValue* value = stack_.Pop();
    if (!value) throw lumoSyntaxError{kFormulaErrorMissingOperand};
    arguments.emplace_back(value);
  }
  // Resolving starts once every argument has an owner. The returned error codes are dropped, so a
  // referenced cell in error does not end the call here; its argument is whatever value the cell
  // gave, or a null value.
  for (auto& argument : arguments) {
    VValue* value = argument.release();
    ResolveReferenceValue(value);
    argument.reset(value);
  }
  return arguments;
}

// A 64-bit count of seconds as the date of its day; a year beyond 16 bits
// is out of range (24).
std::unique_ptr<VValue> DateOfSeconds(int64_t seconds) {
  // Division truncates toward zero, so times before day 0 need the correction below: -1 second
  // gives quotient 0 and remainder -1, which becomes day -1, while 86400 seconds give day 1.
  int64_t day = seconds / kSecondsPerDay;
  if (seconds % kSecondsPerDay < 0) --day;
  auto date = std::make_unique<VDate>();
  date->SetFromDayNumber(day);
  VDateRecord record;
  date->GetDate(record);
  // A record of zeros is taken as the sign that the day has no representable date.
  if (record.day == 0 && record.month == 0 && record.year == 0) {
    throw lumoRuntimeError{kFormulaErrorDomain};
  }
  return date;
}

// A 16- or 32-bit integer as the real of its value, as every operator and
// function takes it.
std::unique_ptr<VValue> RealOfInteger(VValue& value) {
  auto real = std::make_unique<VReal>(value.GetReal());
  // The number alone does not carry the null state, so it is copied separately.
  if (value.IsNull()) real->SetNull(true);
  return real;
}

void FormulaRun::HostMethod(int32_t position) {
  CheckRestricted();
  auto arguments = PopArguments(0, kMaxCallArguments);
  // Every argument is checked before the host hears of the call: a
  // reference has no host form.
  for (auto& argument : arguments) {
    switch (argument->GetKind()) {
      case kBooleanKind:
      case kRealKind:
      case kTimeKind:
      case kDateKind:
      case kTextKind:
        break;
      case kShortKind:
      case kLongKind:
        // Replacing the pointer in place frees the integer once its real exists, and the list
        // built below sees only the new value.
        argument = RealOfInteger(*argument);
        break;
      case kLongLongKind:
        argument = DateOfSeconds(argument->GetLongLong());
        break;
      default:
        throw lumoRuntimeError{kFormulaErrorWrongKind};
    }
  }
  VUniStr255 name;
  block_.String(position + 1, name);
  VHostMethod method(name);
  PointerList list;
  // The list receives plain pointers while the vector remains the owner, so arguments must stay
  // alive until the call returns.
  for (auto& argument : arguments) list.Append(argument.get());
  VValue* result = method.InvokeWithResult(list);
  // A method without a result still leaves a value on the stack, because whatever consumes the
  // call expects one operand for it.
  stack_.Push(result ? result : new VNull());
}

// Every argument of a host command is checked before the host hears of the
// call: 19 for a kind without a text, and for a text that would not stay
// one argument between its quotes (the host's own quoting is not known).
// An integer becomes its real, a 64-bit count of seconds its date.
void CheckCommandArgument(std::unique_ptr<VValue>& value) {
  switch (value->GetKind()) {
    case kBooleanKind:
    case kRealKind:
    case kTimeKind:
    case kDateKind:
      return;
    case kShortKind:
    case kLongKind:
      value = RealOfInteger(*value);
      return;
    case kLongLongKind:
      value = DateOfSeconds(value->GetLongLong());
      return;
    case kTextKind: {
      VString& text = static_cast<VString&>(*value);
      const int32_t length = text.GetLength();
      // Positions count from 1, so the last one equals the length, and an empty text passes. The
      // lower bound also refuses tabs and line breaks.
      for (int32_t i = 1; i <= length; ++i) {
        const char16_t character = text.GetCharAt(i);
        if (character == kDoubleQuote || character < kFirstPrintable) {
          throw lumoRuntimeError{kFormulaErrorWrongKind};
        }
      }
      return;
    }
    default:
      throw lumoRuntimeError{kFormulaErrorWrongKind};
  }
}

// The text of one checked argument: dates between "!", texts between
// double quotes, the others as they are.
void AppendCommandArgument(VString& call, VValue& value) {
  VUniHandleString text;
  value.GetText(text, nullptr);
  const VValueKind kind = value.GetKind();
  // Zero stands for no mark, so numbers, times and booleans are appended bare.
  const char16_t mark = kind == kDateKind ? kDateMark : kind == kTextKind ? kDoubleQuote : 0;
  if (mark != 0) call.AppendUniChar(mark);
  call.Append(text);
  if (mark != 0) call.AppendUniChar(mark);
}

// Builds the call as text and lets the host evaluate it. Two text arguments a and b give the
// command's name followed by ("a";"b"); without arguments the parentheses are left out too.
void FormulaRun::HostCommand(uint16_t code) {
  CheckRestricted();
  auto arguments = PopArguments(0, kMaxCallArguments);
  for (auto& argument : arguments) CheckCommandArgument(argument);
  VUniHandleString call;
  // The first host command code gives number 1.
  VHostBridge::NameFromNumber507(call, code - kHostCommandBase);
  if (!arguments.empty()) {
    call.AppendUniChar(u'(');
    for (size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) call.AppendUniChar(u';');
      AppendCommandArgument(call, *arguments[i]);
    }
    call.AppendUniChar(u')');
  }
  VValue* result = VHostBridge::EvaluateText(call);
  stack_.Push(result ? result : new VNull());
}

// The walk runs for an evaluation that starts at the walk's depth, unless
// the walk itself started it.
void WalkIfDeep(FormulaContent& content, CellArea& area, int32_t column, int32_t row) {
  // TakeStartedByWalk is tested first so that it is called at every depth; with the two conditions
  // swapped, shallow evaluations would skip it.
  if (TakeStartedByWalk() || tNesting < kWalkDepth) return;
  WalkUncachedPrecedents(area, column, row, content);
}

// Counts one nested evaluation for its run.
class NestingScope {
 public:
  NestingScope() { ++tNesting; }
  // Also runs when an exception leaves Evaluate, which keeps the thread's count balanced.
  ~NestingScope() { --tNesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
};

}  // namespace

// --- Value stack, argument check, references ------------------------------------

FormulaValueStack::~FormulaValueStack() { Clear(); }

// Ownership passes to the caller. An empty stack gives null instead of an error, and callers that
// need an operand must check for it.
VValue* FormulaValueStack::Pop() {
  if (values_.empty()) return nullptr;
  VValue* value = values_.back();
  values_.pop_back();
  return value;
}

void FormulaValueStack::Clear() {
  for (VValue* value : values_) delete value;
  values_.clear();
}

// Pops the count word, which holds the number of arguments plus one: 3 means two arguments. It
// does not check that the stack really holds that many, so a later Pop can still return null.
int32_t CheckArgumentCount(FormulaValueStack& stack, int32_t minimum, int32_t maximum) {
  std::unique_ptr<VValue> count(stack.Pop());
  if (!count || count->GetKind() != kShortKind) throw lumoSyntaxError{kFormulaErrorMissingOperand};
  const int32_t arguments = count->GetShort() - 1;
  if (arguments < minimum) throw lumoSyntaxError{kFormulaErrorNoValue};
  if (arguments > maximum) throw lumoSyntaxError{kFormulaErrorTooManyValues};
  return arguments;
}

// Replaces a cell reference by the value of its cell and returns that cell's error code. Null and
// all other kinds, ranges included, are left alone and report no error. A resolved reference is
// never null afterwards: an empty cell gives a VNull.
int16_t ResolveReferenceValue(VValue*& value) {
  if (!value || value->GetKind() != kCellReferenceKind) return kFormulaNoError;
  auto* reference = static_cast<CellReferenceValue*>(value);
  // Area, column and row are taken out before the reference is deleted. The pointer is then
  // cleared, so the caller holds no dangling value if reading the cell throws.
  CellArea& area = *reference->GetArea();
  const int32_t column = reference->GetColumn();
  const int32_t row = reference->GetRow();
  delete value;
  value = nullptr;
  // A linked cell supplies its value through the area and reports no error code.
  if (area.IsLinkedCell(column, row)) {
    VValue* linked = area.GetCellValue(column, row);
    value = linked ? linked : new VNull();
    return kFormulaNoError;
  }
  VGridItem* item = area.GetGrid().GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  VValue* result = content ? content->NewValue(area, column, row) : nullptr;
  int16_t code = kFormulaNoError;
  // The codes are read after NewValue, because reading the cell may evaluate its formula and set
  // them. As in Evaluate, the formula's own error goes before the last runtime error.
  if (content && content->IsFormula()) {
    auto* formula = static_cast<FormulaContent*>(content);
    code = formula->GetErrorCode() != 0 ? static_cast<int16_t>(formula->GetErrorCode())
                                        : formula->GetLastError();
  }
  value = result ? result : new VNull();
  return code;
}

int32_t FormulaEvaluationNesting() { return tNesting; }

// --- Evaluation ------------------------------------------------------------------

int16_t FormulaContent::Evaluate(CellArea& area, int32_t column, int32_t row) {
  // Comes before this cell is marked as running and before the nesting count rises, so what the
  // walk evaluates does not find this cell in progress.
  WalkIfDeep(*this, area, column, row);
  // The cell is read while its own evaluation is still running. If A1 reads B1 and B1 reads A1,
  // the second call for A1 ends here. The exception is thrown outside this call's try block, so
  // the evaluation that did the reading, B1's, catches it and records the code.
  if (recursionDepth_ != 0) {
    // Outside any evaluation of this thread (another process reading a cell
    // that is being evaluated) there is no evaluation to leave into.
    if (tNesting == 0) return kFormulaErrorCircular;
    throw lumoRuntimeError{kFormulaErrorCircular};
  }
  if (tNesting >= kMaxNesting) throw lumoRuntimeError{kFormulaErrorCircular};
  if (HasCachedResult()) return static_cast<int16_t>(formulaError_ != 0 ? formulaError_ : lastError_);
  // Only the runtime error is cleared for the new attempt; formulaError_ keeps its value.
  lastError_ = kFormulaNoError;
  if (!HasCompiled()) return kFormulaNoError;
  // Names that were unknown at compile time may exist by now, so the formula is written out as
  // text and compiled again before it runs.
  if (unresolvedCount_ != 0) {
    VUniHandleString text;
    WriteAreaFormulaText(text, area, column, row, false);
    CompileText(area, text, column, row);
    if (!HasCompiled()) return static_cast<int16_t>(formulaError_);
  }
  NestingScope nesting;
  // Marks the cell as running for the circle check above. It must be reset on every way out: the
  // three typed handlers fall through to the reset below, and the last one resets it before
  // rethrowing.
  recursionDepth_ = 1;
  try {
    // Nothing is stored here after a true return, so RunFast must have kept the result itself;
    // false leaves the work to the general run.
    if (!formula_evaluation::RunFast(*this, area, column, row)) {
      FormulaRun run(*this, area, column, row);
      KeepResult(run.Run());
    }
  } catch (const lumoSyntaxError& error) {
    formulaError_ = error.code;
    VUniHandleString* text = new VUniHandleString();
    // The text is handed over first and filled afterwards through the same pointer, so the cell
    // shows the formula as written in place of a value.
    SetCachedResult(text);
    WriteAreaFormulaText(*text, area, column, row, false);
  } catch (const lumoEncodeError&) {
    formulaError_ = kFormulaErrorCannotEncode;
    VUniHandleString* text = new VUniHandleString();
    SetCachedResult(text);
    WriteAreaFormulaText(*text, area, column, row, false);
  } catch (const lumoRuntimeError& error) {
    lastError_ = static_cast<int16_t>(error.code);
    // Without a cached result the next read evaluates again, so the error can go away once its
    // cause does.
    SetCachedResult(nullptr);
  } catch (...) {
    recursionDepth_ = 0;
    throw;
  }
  recursionDepth_ = 0;
  return static_cast<int16_t>(formulaError_ != 0 ? formulaError_ : lastError_);
}

// Builds the heading, a colon with a space, and the message for the code. If the resource file is
// not available, out stays empty.
void FormulaContent::FormatError(CellArea& area, int32_t code, VString& out) {
  out.SetEmpty(false);
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return;
  VUniStr255 item;
  item.LoadFromStringList(*file, kPackageTexts, kErrorHeadingItem, nullptr);
  out.Append(item);
  out.AppendUniChar(u':');
  out.AppendUniChar(u' ');
  int16_t list = kFormulaErrorMessages;
  int16_t index = static_cast<int16_t>(code);
  // Syntax codes below kFormulaErrorRestricted, and every code outside Talo areas, keep the common
  // list with the code as index.
  if (area.IsTaloArea() && code >= kFormulaErrorRestricted) {
    list = kTaloErrorMessages;
    switch (code) {
      case kFormulaErrorRestricted:
        index = kTaloRestricted;
        break;
      case kFormulaErrorWrongKind:
        index = kTaloWrongKind;
        break;
      case kFormulaErrorFieldUnreadable:
        index = kTaloFieldUnreadable;
        break;
      case kFormulaErrorOutsideSheet:
        index = kTaloOutsideSheet;
        break;
      case kFormulaErrorDivisionByZero:
        index = kTaloDivisionByZero;
        break;
      case kFormulaErrorNoSolution:
        index = kTaloNoSolution;
        break;
      case kFormulaErrorCircular:
        index = kTaloCircular;
        break;
      default:
        // Codes without a Talo text of their own share one general message.
        index = kTaloOtherRuntime;
        break;
    }
  }
  // The string still holds the heading; emptying it keeps the heading from appearing twice if the
  // message cannot be loaded.
  item.SetEmpty(false);
  item.LoadFromStringList(*file, list, index, nullptr);
  out.Append(item);
}
