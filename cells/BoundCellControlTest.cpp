/*
 * Tests the bound cell controls from bytes in memory: a record is built field by field, handed to
 * NewOfKind, and the resulting control is checked or written back and compared with the same
 * bytes. One struct of field values feeds both the input and the expected output, so a change to
 * the stream form has to be made in the byte builders too. The controls get a null parent, so they
 * find no area and watch nothing. The stream tests run once in each byte order; element names and
 * drawing have tests of their own.
 */
#include "cells/BoundCellControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "panes/VControl.h"

namespace bound_cell_control_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;

// Framework strings count characters from 1, hence the loop bounds. Each unit is cut to one byte,
// so this only suits texts whose characters fit in a char.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// --- Element names ----------------------------------------------------------------

TEST(BoundCellControlNames, SplitAndMakeElementNames) {
  struct Case {
    const char* text;
    int32_t element;  // -1: split; otherwise made with this element
    const char* name;
    int32_t splitElement;
    const char* made;
  };
  // The third row has no closing brace: the element text then runs to the end, giving 12. The
  // fourth shows that an element already in the name is replaced, "Tab{3}" with 5 becoming
  // "Tab{5}" and not "Tab{3}{5}".
  const Case kCases[] = {
      {"Tab{3}", -1, "Tab", 3, nullptr},
      {"Tab", -1, "Tab", -1, nullptr},
      {"Tab{12", -1, "Tab", 12, nullptr},
      {"Tab{3}", 5, nullptr, 0, "Tab{5}"},
      {"Tab", 7, nullptr, 0, "Tab{7}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    VUniStr255 text;
    text.SetFromCString8(c.text, 1);
    if (c.element == -1) {
      VUniStr255 name;
      // Preset because SplitElementName leaves the element alone when there is no brace; the "Tab"
      // row expects this -1 back.
      int32_t element = -1;
      SplitElementName(text, name, element);
      EXPECT_EQ(Narrow(name), c.name);
      EXPECT_EQ(element, c.splitElement);
    } else {
      VUniStr255 made;
      MakeElementName(text, c.element, made);
      EXPECT_EQ(Narrow(made), c.made);
    }
  }
}

// --- Stream form ------------------------------------------------------------------

struct Field {
  uint64_t value;
  int32_t width;
};

// Writes the low width bytes of the value. With 0x0102 and width 2, big-endian shifts by 8 and
// then 0 and gives 01 02; little-endian shifts by 0 and then 8 and gives 02 01.
void Put(Bytes& bytes, const Field& field, int16_t order) {
  for (int32_t i = 0; i < field.width; ++i) {
    const int32_t shift = order == kBigEndian ? (field.width - 1 - i) * 8 : i * 8;
    bytes.push_back(static_cast<uint8_t>(field.value >> shift));
  }
}

/// A framework string: its length, character set 2 (UTF-16), the units and
/// a 0 unit.
void PutText(Bytes& bytes, const std::string& text, int16_t order) {
  Put(bytes, {text.size(), 4}, order);
  Put(bytes, {2, 4}, order);
  // The cast to an unsigned byte keeps a negative char from being widened with its sign into the
  // 64-bit value.
  for (char c : text) Put(bytes, {static_cast<uint8_t>(c), 2}, order);
  Put(bytes, {0, 2}, order);
}

// The defaults form a complete, readable record, so a test sets only the fields it is about.
struct Image {
  int16_t version = 2;
  int16_t scope = 1;
  std::string reference = "Flag{2}";
  std::string method = "OnClick";
  int32_t command = 10000;
  const char* title = "Go";  // null: the byte 0
};

/// The record after its tag and kind, as the kind constructor reads it.
Bytes Body(const Image& image, int16_t order) {
  Bytes bytes;
  Put(bytes, {static_cast<uint16_t>(image.version), 2}, order);
  Put(bytes, {static_cast<uint16_t>(image.scope), 2}, order);
  PutText(bytes, image.reference, order);
  PutText(bytes, image.method, order);
  Put(bytes, {static_cast<uint32_t>(image.command), 4}, order);
  if (image.title == nullptr) {
    // One byte in either byte order decides the ending: 0 closes the record without a title, 'T'
    // is followed by the title as a framework string.
    bytes.push_back(0);
  } else {
    bytes.push_back('T');
    PutText(bytes, image.title, order);
  }
  return bytes;
}

// The whole record as Write produces it, eight bytes longer than Body. Reading tests use Body
// alone, since NewOfKind is given the kind and expects the stream to stand after it.
Bytes Record(int32_t kind, const Image& image, int16_t order) {
  Bytes bytes;
  Put(bytes, {BoundCellControl::kTag, 4}, order);
  Put(bytes, {static_cast<uint32_t>(kind), 4}, order);
  const Bytes body = Body(image, order);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

class BoundCellControlStream : public ::testing::TestWithParam<int16_t> {
 protected:
  int16_t Order() const { return GetParam(); }
  // The stream lives only as long as this call, so its status is saved for the test to look at
  // afterwards. The control is returned even when the status is not 0.
  std::unique_ptr<BoundCellControl> Read(int32_t kind, const Image& image) {
    Reading reading(Body(image, Order()), Order());
    std::unique_ptr<BoundCellControl> control(
        BoundCellControl::NewOfKind(kind, nullptr, reading.stream()));
    status_ = reading.stream().GetStatus();
    return control;
  }
  int32_t status_ = 0;
};

TEST_P(BoundCellControlStream, AControlReadsBackItsBindingAndTitle) {
  const auto control = Read(BoundCellControl::kCheckBox, Image{});
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(control->GetControlKind(), BoundCellControl::kCheckBox);
  EXPECT_EQ(Narrow(control->GetVariableName()), "Flag");
  EXPECT_EQ(control->GetElement(), 2);
  EXPECT_EQ(control->GetScope(), 1);
  EXPECT_EQ(Narrow(control->GetMethod().GetName()), "OnClick");
  EXPECT_EQ(control->GetCommandObject().GetId(), 10000);
  ASSERT_NE(control->GetChild(), nullptr);
  ASSERT_NE(control->GetChild()->GetTitle(), nullptr);
  EXPECT_EQ(Narrow(*control->GetChild()->GetTitle()), "Go");
  // Without an area up the chain nothing is watched.
  EXPECT_FALSE(control->IsWatching());
}

// "Flag{2}" is split on reading and must be joined again on writing, while "Choice" keeps element
// -1 and must come back without braces. The images all have version 2, so the comparison covers
// only that version number.
TEST_P(BoundCellControlStream, EachKindWritesTheRecordItRead) {
  Image plain;
  plain.reference = "Choice";
  plain.title = nullptr;
  Image other;
  other.command = 10007;
  other.scope = 2;
  struct Case {
    const char* name;
    int32_t kind;
    Image image;
  };
  const Case kCases[] = {
      {"PushButton", BoundCellControl::kPushButton, Image{}},
      {"RadioButton", BoundCellControl::kRadioButton, other},
      {"CheckBox", BoundCellControl::kCheckBox, Image{}},
      {"List", BoundCellControl::kDropDownList, plain},
      {"EditableList", BoundCellControl::kEditableDropDownList, plain},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto control = Read(c.kind, c.image);
    ASSERT_NE(control, nullptr);
    Writing writing(Order());
    control->Write(writing.stream());
    EXPECT_EQ(writing.Close(), Record(c.kind, c.image, Order()));
  }
}

TEST_P(BoundCellControlStream, TheStoredCommandNumberIsTheOneFound) {
  Image image;
  image.command = 10007;
  const auto control = Read(BoundCellControl::kPushButton, image);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->FindCommand(10007), &control->GetCommandObject());
  // The number from the record replaces the default one, so 10000 must no longer lead to this
  // control's command.
  EXPECT_NE(control->FindCommand(10000), &control->GetCommandObject());
  EXPECT_EQ(control->GetChild()->GetCommand(), &control->GetCommandObject());
}

TEST_P(BoundCellControlStream, AFinalZeroKeepsTheDefaultTitle) {
  Image image;
  image.title = nullptr;
  const auto control = Read(BoundCellControl::kCheckBox, image);
  ASSERT_NE(control, nullptr);
  VString* title = control->GetChild()->GetTitle();
  // Either form of "no title" is accepted, a null string or an empty one.
  EXPECT_TRUE(title == nullptr || title->GetLength() == 0);
  EXPECT_EQ(control->GetElement(), 2);
}

TEST_P(BoundCellControlStream, VersionsUpToTwoReadAlikeAndThreeFails) {
  for (const int16_t version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    Image image;
    image.version = version;
    const auto control = Read(BoundCellControl::kCheckBox, image);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetElement(), 2);
  }
  Image newer;
  newer.version = 3;
  // Caught by hand so that the error's kind can be checked as well as its type; the line after
  // Read is reached only if nothing was thrown.
  try {
    Read(BoundCellControl::kCheckBox, newer);
    ADD_FAILURE() << "version 3 was read";
  } catch (const LumoLanguageErrorKind& error) {
    EXPECT_EQ(error.kind, 24);
  }
}

TEST_P(BoundCellControlStream, ACutRecordStopsWithEndOfData) {
  const Bytes whole = Body(Image{}, Order());
  // The whole body is 71 bytes: 4 for version and scope, 24 for each of the two texts, 4 for the
  // command, 1 for 'T' and 14 for "Go". The cuts fall before everything, inside the scope, between
  // the reference's header and its first unit, and inside the title's closing 0 unit.
  for (size_t length : {size_t{0}, size_t{3}, size_t{12}, whole.size() - 1}) {
    SCOPED_TRACE(length);
    Reading reading(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), Order());
    std::unique_ptr<BoundCellControl> control(
        BoundCellControl::NewOfKind(BoundCellControl::kCheckBox, nullptr, reading.stream()));
    // A cut record still yields a control, so a caller learns of the failure from the stream's
    // status and not from a null result.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(reading.stream().GetStatus(), kStreamEndOfData);
  }
}

TEST_P(BoundCellControlStream, TheChildTakesTheControlsWholeSize) {
  const auto control = Read(BoundCellControl::kDropDownList, Image{});
  ASSERT_NE(control, nullptr);
  control->SetSize(90, 24, 0);
  int32_t width = 0;
  int32_t height = 0;
  control->GetChild()->GetSize(&width, &height);
  EXPECT_EQ(width, 90);
  EXPECT_EQ(height, 24);
}

TEST_P(BoundCellControlStream, AnUnknownKindMakesNoControl) {
  // 0 and 6 lie directly outside the valid kinds 1 to 5.
  for (const int32_t kind : {0, 6, 24}) {
    Reading reading(Body(Image{}, Order()), Order());
    EXPECT_EQ(BoundCellControl::NewOfKind(kind, nullptr, reading.stream()), nullptr);
  }
}

// --- Drawing ----------------------------------------------------------------------

class BoundCellControlDrawing : public PortDrawingTest {};

TEST_F(BoundCellControlDrawing, TheBackgroundIsErasedInBackColourZero) {
  Reading reading(Body(Image{}, kBigEndian), kBigEndian);
  std::unique_ptr<BoundCellControl> control(
      BoundCellControl::NewOfKind(BoundCellControl::kCheckBox, nullptr, reading.stream()));
  ASSERT_NE(control, nullptr);
  control->SetSize(20, 10, 0);
  const std::vector<w32::COLORREF> before = Snapshot();
  {
    VGraphicsPort port(dc_);
    // A colour different from the expected white, so the test fails if the control erases with the
    // port's current back colour.
    port.SetBackColorRGB(kRed);
    control->DrawContent(&port);
  }
  const Changes changes = ChangesSince(before);
  EXPECT_EQ(changes.box.left, 0);
  EXPECT_EQ(changes.box.top, 0);
  EXPECT_EQ(changes.box.right, 19);
  EXPECT_EQ(changes.box.bottom, 9);
  // A 20 by 10 control is erased over columns 0 to 18 and rows 0 to 8, 171 pixels, leaving its
  // last column and row untouched. The drawn picture is added to the message on failure.
  EXPECT_EQ(Count(kWhite, w32::RECT{0, 0, 19, 9}), 19 * 9) << Art(w32::RECT{0, 0, 22, 12});
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, BoundCellControlStream,
                         ::testing::Values(kLittleEndian, kBigEndian),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           // Google Test appends this to each test's name, so it must be unique
                           // per value and made of letters, digits or underscores.
                           return info.param == kLittleEndian ? "LittleEndian" : "BigEndian";
                         });

}  // namespace

}  // namespace bound_cell_control_test
