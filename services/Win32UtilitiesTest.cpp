#include "services/Win32Utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "services/VEnvironment.h"

namespace {

w32::LRESULT FirstProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 1; }
w32::LRESULT SecondProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 2; }

TEST(Win32UtilitiesTest, SetWindowProcAnswersTheProcedureItReplaced) {
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP, 0, 0, 10, 10, 0, 0,
                                                0, nullptr);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SetWindowProc(window, FirstProc), &w32::DefWindowProcA);
  EXPECT_EQ(SetWindowProc(window, SecondProc), &FirstProc);
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);
  EXPECT_EQ(SetWindowProc(window, nullptr), nullptr);  // refused: the window keeps its own
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);

  w32::DestroyWindow(window);
  EXPECT_EQ(SetWindowProc(window, FirstProc), nullptr);
}

/// Records as the environment keeps them: heap blocks that begin with a
/// LOGFONTA.
class FindFontRecordTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!gFontRecordList) return;
    for (int32_t i = 1; i <= gFontRecordList->Count(); ++i) {
      gBlockHeap->Free(gFontRecordList->GetAt(i));
    }
    gFontRecordList->RemoveAll(true);
    delete gFontRecordList;
    gFontRecordList = nullptr;
  }

  static w32::LOGFONTA* AddRecord(const char* face, int32_t height, int32_t faceBytes) {
    if (!gFontRecordList) gFontRecordList = new PointerList();
    auto* record = new (gBlockHeap->Allocate(sizeof(w32::LOGFONTA), 0)) w32::LOGFONTA{};
    std::memcpy(record->lfFaceName, face, static_cast<size_t>(faceBytes));
    record->lfHeight = height;
    void* item = record;
    gFontRecordList->Append(item);
    return record;
  }

  static w32::LOGFONTA* Find(const char16_t* name) {
    VUniStr255 text;
    text.SetFromUniCString(name);
    return FindFontRecord(text);
  }
};

TEST_F(FindFontRecordTest, NothingBeforeTheListExists) {
  ASSERT_EQ(gFontRecordList, nullptr);
  EXPECT_EQ(Find(u"Arial"), nullptr);
}

TEST_F(FindFontRecordTest, FirstRecordOfTheNameWithoutRegardToCase) {
  AddRecord("Times New Roman", 1, 16);
  const w32::LOGFONTA* arial = AddRecord("Arial", 2, 6);
  AddRecord("ARIAL", 3, 6);
  // A name that fills the whole field, without its 0.
  const w32::LOGFONTA* full = AddRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 4, 32);
  // Windows characters: the name is compared as text, not as bytes.
  const w32::LOGFONTA* accented = AddRecord("Caf\xE9 Sans", 5, 10);
  struct Case {
    const char16_t* name;
    const w32::LOGFONTA* record;
  };
  const Case kCases[] = {
      {u"Arial", arial},
      {u"arial", arial},
      {u"Arial Black", nullptr},
      {u"Aria", nullptr},
      {u"abcdefghijklmnopqrstuvwxyz012345", full},
      {u"Caf\u00E9 Sans", accented},
      {u"", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.record ? c.record->lfHeight : 0));
    EXPECT_EQ(Find(c.name), c.record);
  }
}

}  // namespace
