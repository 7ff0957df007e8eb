#!/usr/bin/env python3
"""Recalculation beside LibreOffice and Gnumeric.

Writes an ODS file of each of formula_bench's shapes (chain, rows, sums,
mixed) with N formulas and their cached values, loads it in a headless
LibreOffice Calc and times its calculateAll() from the office threads' CPU
counters in nanoseconds; times Gnumeric's full recalculation of the same file
through a small preloaded wrapper the script compiles, and `ssconvert
--recalc` end to end; runs formula_bench on the same N; every engine is
pinned to one core. Prints one table of the rates, ratios and bytes.

    python3 tools/bench/peers.py [N | --size N] [--bench PATH] [--office PATH] [--core C]

Needs the machine's python3 with the Debian packages python3-uno and
libreoffice-calc-nogui, and gnumeric; a missing peer is noted and skipped.
A person runs it, CI does not. The office listens on a local pipe only, runs
with a profile of its own in a temporary folder, and is stopped by the
process id this script started, one office per shape.
"""

import argparse
import csv
import io
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
from xml.sax import saxutils

INSTALL_HINT = """\
peers.py needs LibreOffice Calc and its Python bridge, from the Debian packages:
    sudo apt-get install python3-uno libreoffice-calc-nogui
and runs under the system's python3 (/usr/bin/python3), which finds the
bridge ('uno') in its dist-packages."""

SHAPES = ("chain", "rows", "sums", "mixed")
DEFAULT_COUNT = 1000000
START_TIMEOUT_S = 120
STOP_TIMEOUT_S = 10
# soffice.bin asks its launcher for a restart after it first sets up a new
# profile; started directly, it is started again.
RESTART_EXIT = 81
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_BENCH = os.path.join(REPO, "build", "release", "tools", "formula_bench")


def fail(message):
    print("peers.py: " + message, file=sys.stderr)
    sys.exit(1)


def import_uno():
    """The bridge's modules, or None when python3-uno is missing."""
    try:
        import uno  # noqa: F401  (sets up the com.sun.star import hook)
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
    except ImportError:
        return None
    return uno, PropertyValue, NoConnectException


def find_office(given):
    """soffice.bin itself: the soffice script and its launcher would stand
    between this script and the process that calculates."""
    if given:
        return given if os.path.isfile(given) and os.access(given, os.X_OK) else None
    candidates = []
    for name in ("soffice", "libreoffice"):
        found = shutil.which(name)
        if found:
            candidates.append(os.path.join(os.path.dirname(os.path.realpath(found)), "soffice.bin"))
    candidates.append("/usr/lib/libreoffice/program/soffice.bin")
    for candidate in candidates:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    return None


# ---------------------------------------------------------------- the shapes
# Each shape: rows of cells from A1 down, a cell being (formula or None,
# value), the value being the formula's cached result; and the number of
# formulas. The formulas are formula_bench's in OpenFormula: there "&" joins
# a number's text, in SheetPack TEXT(B1)+"x" does.

def chain_shape(n):
    rows = [[(None, 1.0)]] + [[("of:=[.A%d]+1" % (row - 1), float(row))] for row in range(2, n + 2)]
    return rows, n


def rows_shape(n):
    rows = [[(None, float(row)), (None, 1.0), ("of:=[.A%d]*2+[.B%d]" % (row, row), float(2 * row + 1))]
            for row in range(1, n + 1)]
    return rows, n


def sums_shape(n):
    rows = []
    for row in range(1, n + 3):
        cells = [(None, float(row))]
        if row <= n:
            cells.append(("of:=SUM([.A%d:.A%d])" % (row, row + 2), float(3 * row + 3)))
        rows.append(cells)
    return rows, n


def mixed_shape(n):
    count = max(1, math.ceil(n / 3))
    rows = []
    for row in range(1, count + 1):
        a = -float(row) if row % 3 == 0 else float(row)
        b = a * 2 if a > 0 else "neg"
        c = ("%.0f" % b if a > 0 else b) + "x"
        d = max(a, b) if a > 0 else a
        rows.append([(None, a),
                     ('of:=IF([.A%d]>0;[.A%d]*2;"neg")' % (row, row), b),
                     ('of:=[.B%d]&"x"' % row, c),
                     ("of:=MAX([.A%d:.C%d])" % (row, row), d)])
    return rows, count * 3


BUILDERS = {"chain": chain_shape, "rows": rows_shape, "sums": sums_shape, "mixed": mixed_shape}

# The cell each peer's result is checked at (column, row, both 0-based) and
# its value, so that a shape built wrong is not timed.
def check_cell(shape, n):
    if shape == "chain":
        return 0, n, float(n + 1)
    if shape == "rows":
        return 2, n - 1, float(n * 2 + 1)
    if shape == "sums":
        return 1, n - 1, float(3 * n + 3)
    return 3, 0, 2.0


# ------------------------------------------------------------- the ODS file

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "of": "urn:oasis:names:tc:opendocument:xmlns:of:1.2",
}
MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
"""


def write_ods(path, rows):
    """A one-sheet ODS file of the rows, formulas with their cached values."""
    with zipfile.ZipFile(path, "w") as archive:
        # The media type comes first and unpacked, as readers expect.
        archive.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                         compress_type=zipfile.ZIP_STORED)
        archive.writestr("META-INF/manifest.xml", MANIFEST, compress_type=zipfile.ZIP_DEFLATED)
        # Stored unpacked: at a million rows deflating hundreds of megabytes
        # of XML only adds time.
        with archive.open(zipfile.ZipInfo("content.xml", date_time=time.localtime()[:6]), "w",
                          force_zip64=True) as raw:
            stream = io.TextIOWrapper(io.BufferedWriter(raw, 1 << 20), encoding="utf-8")
            xml = saxutils.XMLGenerator(stream, "utf-8", short_empty_elements=True)
            xml.startDocument()
            xml.startElement("office:document-content",
                             dict([("xmlns:" + prefix, uri) for prefix, uri in NS.items()] +
                                  [("office:version", "1.2")]))
            xml.startElement("office:body", {})
            xml.startElement("office:spreadsheet", {})
            xml.startElement("table:table", {"table:name": "Sheet1"})
            xml.startElement("table:table-column",
                             {"table:number-columns-repeated": str(max(len(row) for row in rows))})
            xml.endElement("table:table-column")
            for row in rows:
                xml.startElement("table:table-row", {})
                for formula, value in row:
                    attributes = {}
                    if formula is not None:
                        attributes["table:formula"] = formula
                    if isinstance(value, str):
                        attributes["office:value-type"] = "string"
                        attributes["office:string-value"] = value
                    else:
                        attributes["office:value-type"] = "float"
                        attributes["office:value"] = repr(value)
                    xml.startElement("table:table-cell", attributes)
                    xml.startElement("text:p", {})
                    xml.characters(value if isinstance(value, str) else "%.15g" % value)
                    xml.endElement("text:p")
                    xml.endElement("table:table-cell")
                xml.endElement("table:table-row")
            xml.endElement("table:table")
            xml.endElement("office:spreadsheet")
            xml.endElement("office:body")
            xml.endElement("office:document-content")
            xml.endDocument()
            stream.flush()
            stream.detach().flush()


# ------------------------------------------------------- the office process

def threads_cpu_ns(pid):
    """The CPU time of every thread of the process so far, in nanoseconds,
    from the scheduler's counters (not the stat file's 10 ms ticks)."""
    total = 0
    task = "/proc/%d/task" % pid
    for thread in os.listdir(task):
        try:
            with open(os.path.join(task, thread, "schedstat")) as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended between the listing and the read
    return total


def process_rss_bytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    fail("no VmRSS for process %d" % pid)


class Office:
    """One headless office with a profile of its own, listening on a pipe,
    pinned to one core."""

    def __init__(self, binary, bridge, core):
        self.binary = binary
        self.core = core
        self.uno, self.PropertyValue, self.NoConnectException = bridge
        self.profile = tempfile.mkdtemp(prefix="peers-office-")
        self.pipe = "sheetpack_peers_%d" % os.getpid()
        self.process = None
        self.context = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def spawn(self):
        arguments = [
            self.binary, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
            "--nolockcheck",
            "-env:UserInstallation=" + self.uno.systemPathToFileUrl(self.profile),
            # A named pipe: no network socket is opened.
            "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe,
        ]
        environment = dict(os.environ)
        # Read once at start-up; the settings below are switched as well.
        environment["SC_NO_THREADED_CALCULATION"] = "1"
        environment["SAL_DISABLE_OPENCL"] = "1"
        core = self.core
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=environment,
                                        preexec_fn=lambda: os.sched_setaffinity(0, {core}))

    def start(self):
        self.spawn()
        local = self.uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe
        deadline = time.monotonic() + START_TIMEOUT_S
        restarted = False
        while True:
            try:
                self.context = resolver.resolve(url)
                break
            except self.NoConnectException:
                pass
            code = self.process.poll()
            if code == RESTART_EXIT and not restarted:
                restarted = True
                self.spawn()
            elif code is not None:
                fail("the office ended with %d before it answered" % code)
            if time.monotonic() > deadline:
                fail("the office did not answer within %d s" % START_TIMEOUT_S)
            time.sleep(0.25)
        self.switch_off_threads()

    def setting(self, node_path, name, value):
        provider = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", self.context)
        argument = self.PropertyValue()
        argument.Name = "nodepath"
        argument.Value = node_path
        access = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                      (argument,))
        access.setPropertyValue(name, value)
        access.commitChanges()
        return access.getPropertyValue(name)

    def switch_off_threads(self):
        # SheetPack calculates on one thread: so must the peer.
        threaded = self.setting("/org.openoffice.Office.Calc/Formula/Calculation",
                                "UseThreadedCalculationForFormulaGroups", False)
        opencl = self.setting("/org.openoffice.Office.Common/Misc", "UseOpenCL", False)
        if threaded or opencl:
            fail("the office kept its threaded or OpenCL calculation on")
        # The file's cached values are kept on load; calculateAll() is what
        # is timed.
        self.setting("/org.openoffice.Office.Calc/Formula/Load", "ODFRecalcMode", 1)

    def load(self, path):
        desktop = self.context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", self.context)
        hidden = self.PropertyValue()
        hidden.Name = "Hidden"
        hidden.Value = True
        document = desktop.loadComponentFromURL(self.uno.systemPathToFileUrl(path), "_blank", 0, (hidden,))
        if document is None:
            fail("the office could not load %s" % path)
        if hasattr(document, "enableOpenCL"):
            document.enableOpenCL(False)
        return document

    def stop(self):
        """Stops the process this object started, by its id."""
        try:
            if self.process is not None and self.process.poll() is None:
                os.kill(self.process.pid, signal.SIGTERM)
                try:
                    self.process.wait(STOP_TIMEOUT_S)
                except subprocess.TimeoutExpired:
                    os.kill(self.process.pid, signal.SIGKILL)
                    self.process.wait()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def measure_office(office, path, shape, n, count):
    """Calc's recalculation rate from its threads' CPU time, and its memory
    growth on load per formula cell."""
    pid = office.process.pid
    rss_before = process_rss_bytes(pid)
    document = office.load(path)
    grown = process_rss_bytes(pid) - rss_before
    cpu_before = threads_cpu_ns(pid)
    document.calculateAll()
    cpu = (threads_cpu_ns(pid) - cpu_before) / 1e9
    column, row, expected = check_cell(shape, n)
    cell = document.getSheets().getByIndex(0).getCellByPosition(column, row)
    if cell.getError() != 0 or cell.getValue() != expected:
        fail("Calc's %s gives %r (error %d), not %r" % (shape, cell.getValue(), cell.getError(), expected))
    document.close(True)
    return {"rate": count / cpu if cpu > 0 else None, "bytes": grown / count}


# ------------------------------------------------------------------ Gnumeric

WRAPPER_C = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Times the full recalculation alone, in this thread's CPU time. */
void workbook_recalc_all(void *wb) {
  void (*next)(void *) = (void (*)(void *))dlsym(RTLD_NEXT, "workbook_recalc_all");
  struct timespec start, end;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  next(wb);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  const char *out = getenv("PEERS_RECALC_OUT");
  FILE *file = out ? fopen(out, "a") : NULL;
  if (file) {
    fprintf(file, "%lld\n", (long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec));
    fclose(file);
  }
}
"""


def gnumeric_library(ssconvert):
    """The libspreadsheet ssconvert runs with, from ldd."""
    done = subprocess.run(["ldd", ssconvert], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in done.stdout.splitlines():
        if "libspreadsheet" in line and "=>" in line:
            return line.split("=>")[1].split()[0]
    return None


def build_wrapper(ssconvert, folder):
    """The preloaded wrapper's path, or the reason there is none."""
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        return None, "no C compiler"
    library = gnumeric_library(ssconvert)
    if library is None:
        return None, "ssconvert's libspreadsheet not found"
    symbols = subprocess.run(["nm", "-D", "--defined-only", library], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
    if not any(line.split()[-1:] == ["workbook_recalc_all"] for line in symbols.splitlines()):
        return None, "%s exports no workbook_recalc_all" % library
    source = os.path.join(folder, "recalc_wrapper.c")
    wrapper = os.path.join(folder, "recalc_wrapper.so")
    with open(source, "w") as out:
        out.write(WRAPPER_C)
    done = subprocess.run([compiler, "-shared", "-fPIC", "-O2", "-o", wrapper, source, "-ldl"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        return None, "the wrapper did not compile: " + done.stdout.strip()
    return wrapper, None


def run_pinned(arguments, core, environment=None):
    """Runs a command on the core; its exit code and its CPU seconds."""
    process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, env=environment,
                               preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, usage.ru_utime + usage.ru_stime, process.stderr.read().decode(errors="replace")


def read_csv_cell(path, column, row):
    with open(path, newline="") as text:
        for index, line in enumerate(csv.reader(text)):
            if index == row:
                return line[column] if column < len(line) else None
    return None


def measure_gnumeric(ssconvert, wrapper, path, folder, shape, n, count, core):
    """ssconvert --recalc end to end (its CPU time), and the recalculation
    alone from the wrapper when there is one."""
    out_csv = os.path.join(folder, "out.csv")
    recalc_out = os.path.join(folder, "recalc_ns")
    environment = dict(os.environ)
    if wrapper:
        environment["LD_PRELOAD"] = wrapper
        environment["PEERS_RECALC_OUT"] = recalc_out
    if os.path.exists(recalc_out):
        os.remove(recalc_out)
    code, cpu, errors = run_pinned([ssconvert, "--recalc", path, out_csv], core, environment)
    if code != 0:
        note("ssconvert failed on %s (%d): %s" % (shape, code, errors.strip()[-200:]))
        return {"rate": None, "end": None}
    column, row, expected = check_cell(shape, n)
    got = read_csv_cell(out_csv, column, row)
    if number(got) != expected:
        fail("Gnumeric's %s gives %r, not %r" % (shape, got, expected))
    recalc = None
    if wrapper and os.path.exists(recalc_out):
        with open(recalc_out) as text:
            times = [int(line) for line in text if line.strip()]
        if times:
            recalc = times[-1] / 1e9
    return {"rate": count / recalc if recalc else None, "end": count / cpu if cpu > 0 else None}


# ------------------------------------------------------------ formula_bench

def run_bench(bench, n, core):
    """formula_bench's figures, as a map of its keys."""
    if not os.access(bench, os.X_OK):
        fail("no %s: build it with `cmake --preset build && cmake --build build/release "
             "--target formula_bench -j4`, or give --bench" % bench)
    done = subprocess.run([bench, str(n)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        fail("formula_bench %d failed (%d)" % (n, done.returncode))
    figures = {}
    for line in done.stdout.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            figures[key.strip()] = value.strip()
    return figures


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


# ------------------------------------------------------------------- table

def millions(value):
    return "n/a" if value is None else "%.2f M" % (value / 1e6)


def ratio(ours, theirs):
    if ours is None or not theirs:
        return "n/a"
    return "%.1fx" % (ours / theirs)


def print_table(ours, lo, gn):
    header = ("shape", "N", "ours", "LibreOffice", "Gnumeric recalc", "ssconvert --recalc",
              "ours/LO", "ours/Gnumeric", "ours/ssconvert", "bytes/formula", "LO bytes/formula")
    rows = []
    for shape in SHAPES:
        rate = number(ours.get(shape + ".recalc.formulas_per_s"))
        size = number(ours.get(shape + ".bytes_per_formula"))
        office = lo.get(shape, {})
        gnumeric = gn.get(shape, {})
        rows.append((shape, ours.get(shape + ".formulas", "n/a"), millions(rate), millions(office.get("rate")),
                     millions(gnumeric.get("rate")), millions(gnumeric.get("end")),
                     ratio(rate, office.get("rate")), ratio(rate, gnumeric.get("rate")),
                     ratio(rate, gnumeric.get("end")),
                     "n/a" if size is None else "%.0f" % size,
                     "n/a" if office.get("bytes") is None else "%.0f" % office["bytes"]))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.rjust(width) if i >= 1 else cell.ljust(width)
                        for i, (cell, width) in enumerate(zip(row, widths))))
    print("Rates are formulas per second of full recalculation in CPU time, every engine on one core;")
    print("ssconvert's is end to end (load, recalculation, CSV). LO bytes/formula is its memory growth on load.")


def note(message):
    print("peers.py: " + message, file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description="formula_bench's shapes in SheetPack, LibreOffice Calc and Gnumeric")
    parser.add_argument("n", nargs="?", type=int, default=None, help="formulas per shape")
    parser.add_argument("--size", type=int, default=None, help="formulas per shape (the same as N)")
    parser.add_argument("--bench", default=DEFAULT_BENCH, help="the release build's formula_bench")
    parser.add_argument("--office", help="soffice.bin, if not found by itself")
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)),
                        help="the core every engine runs on (default: the highest this process may use)")
    args = parser.parse_args()
    n = args.size if args.size is not None else args.n if args.n is not None else DEFAULT_COUNT
    if n < 1:
        fail("N must be at least 1")
    if args.core not in os.sched_getaffinity(0):
        fail("core %d is not one this process may use" % args.core)

    bridge = import_uno()
    office_binary = find_office(args.office)
    if bridge is None or office_binary is None:
        print(INSTALL_HINT, file=sys.stderr)
        note("going on without LibreOffice")
    ssconvert = shutil.which("ssconvert")
    if ssconvert is None:
        note("no ssconvert on PATH: going on without Gnumeric (apt-get install gnumeric)")

    started = time.monotonic()
    print("N=%d core=%d load before: %.2f %.2f %.2f" % ((n, args.core) + os.getloadavg()))
    lo, gn = {}, {}
    folder = tempfile.mkdtemp(prefix="peers-")
    try:
        wrapper = None
        if ssconvert:
            wrapper, why = build_wrapper(ssconvert, folder)
            if wrapper is None:
                note("Gnumeric's recalculation alone is not timed: " + why)
        office_found = bridge is not None and office_binary is not None
        for shape in SHAPES:
            if not office_found and not ssconvert:
                break
            rows, count = BUILDERS[shape](n)
            path = os.path.join(folder, shape + ".ods")
            write_ods(path, rows)
            del rows
            if office_found:
                # A fresh office per shape, so that no shape reuses another's memory.
                with Office(office_binary, bridge, args.core) as office:
                    lo[shape] = measure_office(office, path, shape, n, count)
            if ssconvert:
                gn[shape] = measure_gnumeric(ssconvert, wrapper, path, folder, shape, n, count, args.core)
            os.remove(path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    ours = run_bench(args.bench, n, args.core)
    print("load after: %.2f %.2f %.2f; %.0f s in all" % (os.getloadavg() + (time.monotonic() - started,)))
    print_table(ours, lo, gn)


if __name__ == "__main__":
    main()
