#!/usr/bin/env python3
"""Recalculation beside LibreOffice.

Builds formula_bench's shapes (chain, rows, sums, mixed) with N formulas in a
headless LibreOffice Calc, times its calculateAll() in the office process's
CPU time and its memory growth, runs formula_bench on the same N, and prints
both engines' figures in one table.

    python3 tools/bench/peers.py [N] [--bench PATH] [--office PATH]

Needs the machine's python3 with the Debian packages python3-uno and
libreoffice-calc-nogui; a person runs it, CI does not. The office listens on
a local pipe only, runs with a profile of its own in a temporary folder, and
is stopped by the process id this script started, one office per shape.
"""

import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

INSTALL_HINT = """\
peers.py needs LibreOffice Calc and its Python bridge, from the Debian packages:
    sudo apt-get install python3-uno libreoffice-calc-nogui
and runs under the system's python3 (/usr/bin/python3), which finds the
bridge ('uno') in its dist-packages."""

SHAPES = ("chain", "rows", "sums", "mixed")
DEFAULT_COUNT = 1000000
# Rows written per UNO call: the whole column at once makes one message of
# tens of megabytes.
BLOCK_ROWS = 65536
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
# Each shape: its constants and formulas as (column, first row, rows of
# cells), 1-based, and the number of formulas. The formulas are
# formula_bench's in Calc's own language: there "&" joins a number's text, in
# SheetPack TEXT(B1)+"x" does.

def chain_shape(n):
    constants = [(1, 1, [(1.0,)])]
    formulas = [(1, 2, [("=A%d+1" % (row - 1),) for row in range(2, n + 2)])]
    return constants, formulas, n


def rows_shape(n):
    constants = [(1, 1, [(float(row), 1.0) for row in range(1, n + 1)])]
    formulas = [(3, 1, [("=A%d*2+B%d" % (row, row),) for row in range(1, n + 1)])]
    return constants, formulas, n


def sums_shape(n):
    constants = [(1, 1, [(float(row),) for row in range(1, n + 3)])]
    formulas = [(2, 1, [("=SUM(A%d:A%d)" % (row, row + 2),) for row in range(1, n + 1)])]
    return constants, formulas, n


def mixed_shape(n):
    rows = max(1, math.ceil(n / 3))
    constants = [(1, 1, [(-float(row) if row % 3 == 0 else float(row),) for row in range(1, rows + 1)])]
    formulas = [(2, 1, [('=IF(A%d>0;A%d*2;"neg")' % (row, row),
                         '=B%d&"x"' % row,
                         "=MAX(A%d:C%d)" % (row, row)) for row in range(1, rows + 1)])]
    return constants, formulas, rows * 3


BUILDERS = {"chain": chain_shape, "rows": rows_shape, "sums": sums_shape, "mixed": mixed_shape}


# ------------------------------------------------------- the office process

def process_cpu_seconds(pid):
    """utime + stime of the whole process, from /proc/PID/stat."""
    with open("/proc/%d/stat" % pid) as stat:
        text = stat.read()
    # The command name in parentheses may hold spaces; the fields follow it.
    fields = text[text.rindex(")") + 2:].split()
    ticks = int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat(5)
    return ticks / os.sysconf("SC_CLK_TCK")


def process_rss_bytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    fail("no VmRSS for process %d" % pid)


class Office:
    """One headless office with a profile of its own, listening on a pipe."""

    def __init__(self, binary, bridge):
        self.binary = binary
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
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=environment)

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

    def new_sheet_document(self):
        desktop = self.context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", self.context)
        hidden = self.PropertyValue()
        hidden.Name = "Hidden"
        hidden.Value = True
        document = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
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


def write_cells(sheet, column, first_row, cells, formulas):
    """Writes the rows of cells from (column, first_row) down, in blocks."""
    width = len(cells[0])
    for start in range(0, len(cells), BLOCK_ROWS):
        block = tuple(cells[start:start + BLOCK_ROWS])
        top = first_row - 1 + start
        cell_range = sheet.getCellRangeByPosition(column - 1, top, column - 2 + width, top + len(block) - 1)
        if formulas:
            cell_range.setFormulaArray(block)
        else:
            cell_range.setDataArray(block)


def measure_office(office, shape, n):
    """Calc's recalculation rate (from the office's CPU time) and bytes per
    formula cell for one shape; the constants are placed before the memory
    is first read, so they are counted apart."""
    constants, formulas, count = BUILDERS[shape](n)
    document = office.new_sheet_document()
    sheet = document.getSheets().getByIndex(0)
    last_row = max(first + len(cells) - 1 for _, first, cells in constants + formulas)
    if last_row > sheet.getRows().getCount():
        fail("%s needs %d rows; the office's sheet has %d" % (shape, last_row, sheet.getRows().getCount()))
    pid = office.process.pid
    document.enableAutomaticCalculation(False)
    document.lockControllers()
    for column, first, cells in constants:
        write_cells(sheet, column, first, cells, False)
    rss_before = process_rss_bytes(pid)
    for column, first, cells in formulas:
        write_cells(sheet, column, first, cells, True)
    document.unlockControllers()
    cpu_before = process_cpu_seconds(pid)
    wall_start = time.monotonic()
    document.calculateAll()
    wall = time.monotonic() - wall_start
    cpu = process_cpu_seconds(pid) - cpu_before
    grown = process_rss_bytes(pid) - rss_before
    check_office_results(sheet, shape, n)
    document.close(True)
    return {
        "formulas": count,
        "rate": count / cpu if cpu > 0 else None,
        "rate_wall": count / wall if wall > 0 else None,
        "bytes": grown / count,
    }


def check_office_results(sheet, shape, n):
    """A few of Calc's results, so that a shape built wrong is not timed."""
    if shape == "chain":
        cell, expected = sheet.getCellByPosition(0, n), float(n + 1)
    elif shape == "rows":
        cell, expected = sheet.getCellByPosition(2, n - 1), float(n * 2 + 1)
    elif shape == "sums":
        cell, expected = sheet.getCellByPosition(1, n - 1), float(3 * n + 3)
    else:
        cell, expected = sheet.getCellByPosition(3, 0), 2.0
    if cell.getError() != 0 or cell.getValue() != expected:
        fail("Calc's %s gives %r (error %d), not %r" % (shape, cell.getValue(), cell.getError(), expected))


# ------------------------------------------------------------ formula_bench

def run_bench(bench, n):
    """formula_bench's figures, as a map of its keys."""
    if not os.access(bench, os.X_OK):
        fail("no %s: build it with `cmake --preset build && cmake --build build/release "
             "--target formula_bench -j4`, or give --bench" % bench)
    done = subprocess.run([bench, str(n)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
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

def show(value, decimals=0):
    return "n/a" if value is None else "%.*f" % (decimals, value)


def ratio(ours, theirs):
    if ours is None or not theirs:
        return "n/a"
    return "%.2f" % (ours / theirs)


def print_table(n, ours, theirs):
    header = ("engine", "shape", "N", "recalc formulas/s", "bytes/formula cell",
              "recalc ratio", "bytes ratio")
    rows = []
    for shape in SHAPES:
        peer = theirs[shape]
        rate = number(ours.get(shape + ".recalc.formulas_per_s"))
        size = number(ours.get(shape + ".bytes_per_formula"))
        rows.append(("LibreOffice", shape, str(peer["formulas"]), show(peer["rate"]), show(peer["bytes"], 1), "", ""))
        rows.append(("SheetPack", shape, ours.get(shape + ".formulas", str(n)), show(rate), show(size, 1),
                     ratio(rate, peer["rate"]), ratio(size, peer["bytes"])))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.rjust(width) if i >= 2 else cell.ljust(width)
                        for i, (cell, width) in enumerate(zip(row, widths))))
    print("Ratios are SheetPack / LibreOffice; rates from CPU time (one thread each).")


def main():
    parser = argparse.ArgumentParser(description="formula_bench's shapes in SheetPack and in LibreOffice Calc")
    parser.add_argument("n", nargs="?", type=int, default=DEFAULT_COUNT, help="formulas per shape")
    parser.add_argument("--bench", default=DEFAULT_BENCH, help="the release build's formula_bench")
    parser.add_argument("--office", help="soffice.bin, if not found by itself")
    args = parser.parse_args()
    if args.n < 1:
        fail("N must be at least 1")

    bridge = import_uno()
    office_binary = find_office(args.office)
    if bridge is None or office_binary is None:
        print(INSTALL_HINT, file=sys.stderr)
        sys.exit(2)

    print("load before: %.2f %.2f %.2f" % os.getloadavg())
    theirs = {}
    for shape in SHAPES:
        # A fresh office per shape, so that no shape reuses another's memory.
        with Office(office_binary, bridge) as office:
            theirs[shape] = measure_office(office, shape, args.n)
    ours = run_bench(args.bench, args.n)
    print("load after: %.2f %.2f %.2f" % os.getloadavg())
    print_table(args.n, ours, theirs)


if __name__ == "__main__":
    main()
