// Writes the HTML page of a sample area, for a person to look at in a
// browser (preview.sh runs it and the harness beside it). Not a test.
//
//   html_preview PAGE.html
//
// The sample, a Lumo area titled "Sample & preview" on the stand-in host:
//   row 1  the four horizontal alignments, on the first back colour (even
//          rows light yellow, odd rows white; texts navy on even rows)
//   row 2  the point sizes 8, 9, 10, 12, 14, 18, 24, 25, 36
//   row 3  bold, italic, underline, all three; a font whose name holds a
//          quote and "<"
//   row 4  a line of each kind 1 to 12 on the cell's top, in red
//   row 5  "A&B", "Жé", "<x>", a CR LF, a TAB, "€", a non-BMP character;
//          an empty cell under a double line
//   row 6  a tall row: top, centre and bottom alignment
//   rows 7 to 8  columns of other widths; a box of double lines in blue

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

constexpr uint32_t kLightYellow = 0xE0FFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kNavy = 0x800000;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kPaleGreen = 0x98FB98;

VUniHandleString* Text(const std::u16string& text) {
  auto* value = new VUniHandleString;
  value->SetFromUniCString(text.c_str());
  return value;
}

void Put(SheetArea& area, int32_t column, int32_t row, const std::u16string& text,
         const CellAttributes* own = nullptr) {
  auto* content = new ConstantContent(Text(text));
  if (own != nullptr) {
    auto* holder = new SharedAttributes(*own);
    content->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }
  area.SetCellContent(column, row, content, false);
}

uint16_t Font(SheetArea& area, const std::u16string& name) {
  VUniHandleString text;
  text.SetFromUniCString(name.c_str());
  return area.GetFontTable().AddByName(text);
}

std::u16string Digits(int32_t n) {
  std::u16string text;
  for (const char c : std::to_string(n)) text += static_cast<char16_t>(c);
  return text;
}

void Fill(SheetArea& area) {
  area.InitNewDocument();
  area.SetColumnCount(256, true);
  area.SetRowCount(8190, true);
  CellAttributes defaults = area.GetDefaultAttributes();
  defaults.font = Font(area, u"Arial");
  defaults.size = 10;
  defaults.face = 0;
  defaults.backgroundEven = kLightYellow;
  defaults.backgroundOdd = kWhite;
  defaults.textEven = kNavy;
  defaults.textOdd = kBlack;
  defaults.horizontal = CellAttributes::kAlignStandard;
  defaults.vertical = CellAttributes::kAlignStandard;
  area.SetDefaultAttributes(defaults);
  for (int32_t column = 1; column <= 12; ++column) area.SetColumnWidth(80, column, 0);

  const char16_t* alignments[] = {u"standard", u"left", u"centre", u"right"};
  for (int32_t i = 0; i < 4; ++i) {
    CellAttributes own;
    own.horizontal = static_cast<uint8_t>(i);
    Put(area, i + 1, 1, alignments[i], &own);
  }

  const uint16_t sizes[] = {8, 9, 10, 12, 14, 18, 24, 25, 36};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(sizes)); ++i) {
    CellAttributes own;
    own.size = sizes[i];
    Put(area, i + 1, 2, Digits(sizes[i]) + u" pt", &own);
  }
  area.SetRowHeight(50, 2, 0);

  const struct {
    uint8_t style;
    const char16_t* text;
  } faces[] = {{1, u"bold"}, {2, u"italic"}, {4, u"underline"}, {7, u"all three"}};
  for (int32_t i = 0; i < 4; ++i) {
    CellAttributes own;
    own.face = CellAttributes::StyleToFace(faces[i].style);
    Put(area, i + 1, 3, faces[i].text, &own);
  }
  CellAttributes oddFont;
  oddFont.font = Font(area, u"Times'<odd");
  Put(area, 5, 3, u"font a'b<c", &oddFont);

  for (int32_t kind = 1; kind <= 12; ++kind) {
    area.GetBorders().SetHorizontalRange(CellRect(kind, 4, kind, 4),
                                         BorderSpec(static_cast<uint8_t>(kind), 255, 0, 0));
    Put(area, kind, 4, u"kind " + Digits(kind));
  }

  Put(area, 1, 5, u"A&B");
  Put(area, 2, 5, u"\u0416\u00E9");
  Put(area, 3, 5, u"<x>");
  Put(area, 4, 5, u"two\r\nlines");
  Put(area, 5, 5, u"tab\there");
  Put(area, 6, 5, u"\u20AC 5");
  Put(area, 7, 5, u"\U0001F600");
  area.GetBorders().SetHorizontalRange(CellRect(8, 5, 8, 5), BorderSpec(9, 1, 2, 3));
  area.SetRowHeight(40, 5, 0);

  const char16_t* verticals[] = {u"top", u"centre", u"bottom"};
  for (int32_t i = 0; i < 3; ++i) {
    CellAttributes own;
    own.vertical = static_cast<uint8_t>(i + 1);
    own.backgroundEven = kPaleGreen;
    Put(area, i + 1, 6, verticals[i], &own);
  }
  area.SetRowHeight(60, 6, 0);

  area.SetColumnWidth(40, 2, 0);
  area.SetColumnWidth(160, 3, 0);
  Put(area, 2, 7, u"narrow");
  Put(area, 3, 7, u"wide");
  BorderSet box;
  box.left = box.right = box.top = box.bottom = BorderSpec(7, 0, 0, 255);
  box.innerVertical = box.innerHorizontal = BorderSpec::Unchanged();
  area.GetBorders().SetRectBorder(CellRect(2, 7, 3, 8), box);
}

[[noreturn]] void Fail(const std::string& message) { throw bench::Failure{message}; }

std::string PageOf(SheetArea& area) {
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteHtml(out, false);
    out.CloseWriting(true);
  }
  std::string bytes(static_cast<size_t>(gMemoryManager->GetHandleSize(handle)), '\0');
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

void Run(const char* path) {
  bench::Environment environment(Fail);
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{2, 96});
  struct Installed {
    VEnvironment* previous = gEnvironment;
    ~Installed() { gEnvironment = previous; }
  } installed;
  gEnvironment = &session.Environment();
  SheetArea& area = session.Area();
  VUniHandleString title;
  title.SetFromUniCString(u"Sample & preview");
  session.Window().SetTitle(title);
  Fill(area);
  const std::string page = PageOf(area);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  if (!out) Fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: html_preview PAGE.html\n");
    return EXIT_FAILURE;
  }
  try {
    Run(argv[1]);
  } catch (const bench::Failure& failure) {
    std::fprintf(stderr, "html_preview: %s\n", failure.message.c_str());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
