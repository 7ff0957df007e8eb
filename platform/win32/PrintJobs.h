#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"

// Print jobs on a printer device context of the virtual printer. A job runs
// from StartDocA to EndDoc, its pages from StartPage to EndPage. Each call
// is logged with the GDI calls and kept in the job's record. The calls made
// on the device context between a page's StartPage and its EndPage are
// handed to the page handler when the page ends and then let go, unless the
// printer is asked to keep its pages. Every entry point can be made to fail
// with hooks::FailCalls.
namespace w32 {

/// The system writes cbSize 20, the structure's size in its own world.
struct DOCINFOA {
  int32_t cbSize = 0;
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;
  const char* lpszDatatype = nullptr;
  uint32_t fwType = 0;
};

/// A job id from 1 on; 0 for a device context that is not a printer's,
/// one whose job is running, or an injected failure.
int32_t StartDocA(HDC dc, const DOCINFOA* info);
/// Positive on success; 0 outside a job or inside a page.
int32_t StartPage(HDC dc);
int32_t EndPage(HDC dc);
int32_t EndDoc(HDC dc);

namespace hooks {

struct PrintJob {
  uint32_t dc = 0;
  int32_t id = 0;
  int32_t structSize = 0;
  std::string name;
  /// "StartPage", "EndPage" and "EndDoc", in order.
  std::vector<std::string> events;
  int32_t pages = 0;
  bool ended = false;
  /// For each page started, the calls made on the device context while it
  /// was open (calls made inside other calls left out); empty for a page
  /// that ended while the printer did not keep its pages.
  std::vector<std::vector<GdiCallEntry>> pageCalls;
};

/// The jobs started since the last reset, oldest first.
std::vector<PrintJob> PrintJobs();
/// Takes the jobs away; whether pages are kept, and the page handler, stay.
void ResetPrintJobs();

/// Whether each ended page keeps its calls in its job's pageCalls: off
/// until a test asks, so a long job holds one page's calls at a time.
/// ResetPrinters turns it off and takes the page handler away.
void KeepPrintedPages(bool keep);

/// Is given each page's calls, in order, as the page ends.
using PageHandler = std::function<void(const PrintJob& job, const std::vector<GdiCallEntry>& calls)>;
void SetPageHandler(PageHandler handler);

}  // namespace hooks
}  // namespace w32
