/*
 * Tracks print jobs on virtual printer device contexts in one static record. StartDocA adds a job;
 * the page and document calls find it again by its device context and look at its last event to
 * see whether a page is open. While a page is open, the observer KeepPageCall files GDI calls
 * under it, and EndPage either leaves them there or hands them to the page handler. The hooks
 * functions read and change the same record under gdi::Mutex().
 */
#include "platform/win32/PrintJobs.h"

#include <cstring>
#include <utility>

#include "platform/win32/GdiObjectsPrivate.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

struct JobState {
  std::vector<hooks::PrintJob> jobs;
  int32_t nextId = 1;
  bool keepPages = false;
  hooks::PageHandler pageHandler;
};

JobState& State() {
  static JobState state;
  return state;
}

// The running job of the device context; null when there is none.
hooks::PrintJob* RunningJob(uint32_t dc) {
  // StartDocA refuses a context whose job is running, so at most one job matches. The pointer
  // leads into the jobs vector: do not hold it across a StartDocA or a reset.
  for (hooks::PrintJob& job : State().jobs) {
    if (job.dc == dc && !job.ended) return &job;
  }
  return nullptr;
}

bool InPage(const hooks::PrintJob& job) {
  return !job.events.empty() && job.events.back() == "StartPage";
}

// Keeps a call made on a device context in the page it has open.
void KeepPageCall(const hooks::GdiCallEntry& entry, const std::vector<const char*>& enclosing) {
  // Calls made inside other calls are dropped, and the first argument is compared with the job's
  // device context. StartPage is left out by name, so a page never lists the call that opened it.
  if (!enclosing.empty() || entry.args.empty() || entry.name == "StartPage") return;
  if (!State().keepPages && !State().pageHandler) return;
  hooks::PrintJob* job = RunningJob(static_cast<uint32_t>(entry.args[0]));
  if (job && InPage(*job)) job->pageCalls.back().push_back(entry);
}

bool IsPrinter(gdi::GdiCall& call, HDC dc) {
  auto* context = gdi::Resolve<gdi::DcObj>(call, dc.value);
  return context && context->deviceCaps && context->deviceCaps->technology == DT_RASPRINTER;
}

}  // namespace

int32_t StartDocA(HDC dc, const DOCINFOA* info) {
  gdi::GdiCall call("StartDocA", {dc.value, info ? info->cbSize : 0});
  if (call.Injected() || !info || !IsPrinter(call, dc) || RunningJob(dc.value)) {
    return call.Answer(int32_t{0});
  }
  hooks::PrintJob job;
  job.dc = dc.value;
  // Refused calls return above, so they use up no id.
  job.id = State().nextId++;
  job.structSize = info->cbSize;
  job.name = info->lpszDocName ? info->lpszDocName : "";
  State().jobs.push_back(job);
  gdi::AddCallObserver(KeepPageCall);
  return call.Answer(job.id);
}

int32_t StartPage(HDC dc) {
  gdi::GdiCall call("StartPage", {dc.value});
  hooks::PrintJob* job = RunningJob(dc.value);
  if (call.Injected() || !job || InPage(*job)) return call.Answer(int32_t{0});
  job->events.push_back("StartPage");
  // pageCalls.back() is the open page for KeepPageCall and EndPage, so each StartPage must add
  // exactly one entry.
  job->pageCalls.emplace_back();
  return call.Answer(int32_t{1});
}

int32_t EndPage(HDC dc) {
  gdi::GdiCall call("EndPage", {dc.value});
  hooks::PrintJob* job = RunningJob(dc.value);
  if (call.Injected() || !job || !InPage(*job)) return call.Answer(int32_t{0});
  job->events.push_back("EndPage");
  ++job->pages;
  if (!State().keepPages) {
    // The page's calls go once handed on; its empty entry keeps the count.
    std::vector<hooks::GdiCallEntry> calls;
    calls.swap(job->pageCalls.back());
    if (State().pageHandler) State().pageHandler(*job, calls);
  }
  return call.Answer(int32_t{1});
}

int32_t EndDoc(HDC dc) {
  gdi::GdiCall call("EndDoc", {dc.value});
  hooks::PrintJob* job = RunningJob(dc.value);
  if (call.Injected() || !job) return call.Answer(int32_t{0});
  job->events.push_back("EndDoc");
  job->ended = true;
  return call.Answer(int32_t{1});
}

namespace hooks {

std::vector<PrintJob> PrintJobs() {
  std::lock_guard lock(gdi::Mutex());
  return State().jobs;
}

void ResetPrintJobs() {
  std::lock_guard lock(gdi::Mutex());
  State().jobs.clear();
  State().nextId = 1;
}

void KeepPrintedPages(bool keep) {
  std::lock_guard lock(gdi::Mutex());
  State().keepPages = keep;
}

void SetPageHandler(PageHandler handler) {
  std::lock_guard lock(gdi::Mutex());
  State().pageHandler = std::move(handler);
}

}  // namespace hooks
}  // namespace w32
