#include "picking/export/UnitTableurCalc.h"

// The helper run by python3 -c: it starts LibreOffice and drives it over its
// automation bridge for us.
extern const char* const kScriptPontCalc = R"PY(
# The office-suite side of the Calc workbook: started by the program with
# the office program, a private profile folder, a pipe name, the seconds
# the office may take to answer and a private temporary folder for the
# office's files; starts the office headless, then answers
# one request per line on standard input, one reply per line on standard
# output. Fields are separated by tabs; a
# backslash escapes a tab, a line end or itself. Replies start with "ok" or
# "err" and a reason; before the office starts, a line "pipes" names the
# sockets it will make.
import hashlib
import os
import subprocess
import sys
import time


def esc(s):
    return str(s).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def unesc(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            i += 1
            out.append({"t": "\t", "n": "\n", "r": "\r"}.get(s[i], s[i]))
        else:
            out.append(c)
        i += 1
    return "".join(out)


def reply(*fields):
    sys.stdout.write("\t".join(esc(f) for f in fields) + "\n")
    sys.stdout.flush()


try:
    import uno
    import unohelper
    from com.sun.star.task import XInteractionHandler
except ImportError:
    reply("err", "missing", "python3-uno")
    sys.exit(0)

soffice, profile, pipe, wait, scratch = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5]
connection = "pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"
profile_url = uno.systemPathToFileUrl(profile)
# The office's sockets, which it leaves behind when it is killed: the
# bridge's, of the name asked, and that of its check for a running office,
# named after the profile (the MD5 of its URL in UTF-16, each byte in hex
# without its leading zero); both under the user's id in /tmp, else
# /var/tmp. The program removes them once the office has ended.
single = "SingleOfficeIPC_" + "".join("%x" % b for b in hashlib.md5(profile_url.encode("utf-16-le")).digest())
sockets = "/tmp" if os.access("/tmp", os.W_OK) else "/var/tmp"
reply("pipes", *(os.path.join(sockets, "OSL_PIPE_%d_%s" % (os.getuid(), name)) for name in (pipe, single)))
try:
    office = subprocess.Popen(
        [soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + profile_url, "--accept=" + connection],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=dict(os.environ, TMPDIR=scratch))
except OSError as e:
    reply("err", "missing", soffice + ": " + str(e))
    sys.exit(0)

local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
ctx = None
deadline = time.monotonic() + wait
while ctx is None:
    try:
        ctx = resolver.resolve("uno:" + connection)
    except Exception:
        if office.poll() is not None or time.monotonic() > deadline:
            # The program ends what the launcher started with it.
            office.kill()
            reply("err", "start", "LibreOffice ended or did not answer within %d seconds" % wait)
            sys.exit(0)
        time.sleep(0.1)
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)


def prop(name, value):
    p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    p.Name, p.Value = name, value
    return p


def supports(obj, name):
    try:
        return obj.queryInterface(uno.getTypeByName(name)) is not None
    except Exception:
        return False


class Answers(unohelper.Base, XInteractionHandler):
    """Answers the office's questions while a file loads: the password when
    one was given, an abort for anything else, so that a damaged file is
    refused rather than repaired. The request itself is not read (pyuno
    cannot pass exception values back): a password request is the one that
    offers a password continuation, and a second one means the first
    password was wrong."""

    def __init__(self, password):
        self.password = password
        self.asked = 0
        self.needed = False
        self.wrong = False

    def handle(self, request):
        choices = request.getContinuations()
        for c in choices:
            if supports(c, "com.sun.star.task.XInteractionPassword"):
                self.asked += 1
                if self.password is None:
                    self.needed = True
                elif self.asked > 1:
                    self.wrong = True
                else:
                    c.setPassword(self.password)
                    c.select()
                    return
        for c in choices:
            if supports(c, "com.sun.star.task.XInteractionAbort"):
                c.select()
                return


OOXML_FILTERS = ("Calc MS Excel 2007 XML", "Calc Office Open XML")
FORMULA = uno.getConstantByName("com.sun.star.sheet.CellFlags.FORMULA")


# Open documents by number: their component, the filter they were read
# with (the format they are stored in) and their password.
docs = {}
next_id = [1]


def load(path, key):
    answers = Answers(key)
    props = (prop("Hidden", True), prop("InteractionHandler", answers))
    why = "no spreadsheet LibreOffice reads"
    try:
        loaded = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0, props)
    except Exception as e:
        loaded = None
        why = str(getattr(e, "Message", "")) or type(e).__name__
    if loaded is not None and not supports(loaded, "com.sun.star.sheet.XSpreadsheetDocument"):
        loaded.close(True)
        loaded = None
    return loaded, answers, why


def add(component, filter_name, password):
    key = str(next_id[0])
    next_id[0] += 1
    docs[key] = (component, filter_name, password)
    return key


# Every call on an office object is a round trip to the office, and each
# new object costs dozens of them: a sheet is read and written in whole
# ranges, a few calls a request, never a cell at a time.
def formula_cells(block):
    """The cells of the block that hold a formula (those of a matrix formula
    all do), as (column, row)."""
    try:
        ranges = block.queryContentCells(FORMULA).getRangeAddresses()
    except Exception:
        return set()
    return {(col, r) for a in ranges for r in range(a.StartRow, a.EndRow + 1)
            for col in range(a.StartColumn, a.EndColumn + 1)}


def used_cells(doc, s):
    """The sheet's non-empty cells, row by row: column, row, kind, shown
    text, number and "formula" (or "") of each, as one list of fields. A
    formula cell is one even when its result is an empty text."""
    cursor = s.createCursor()
    cursor.gotoEndOfUsedArea(False)
    end = cursor.getRangeAddress()
    block = s.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow)
    values = block.getDataArray()
    formulas = formula_cells(block)
    rows = end.EndRow + 1
    shown = None
    if any(not isinstance(v, str) for line in values for v in line):
        # The text shown for numbers and errors, in one call: the chart
        # data of the block, column after column.
        try:
            provider = doc.createInstance("com.sun.star.chart2.data.DataProvider")
            provider.setPropertyValue("IncludeHiddenCells", True)
            shown = provider.createDataSequenceByRangeRepresentation(block.AbsoluteName).getTextualData()
        except Exception:
            shown = None
    fields = []
    for r, line in enumerate(values):
        for col, v in enumerate(line):
            formula = "formula" if (col, r) in formulas else ""
            if isinstance(v, str):
                if "\x01" in v:
                    # The array gives a tab or a field of a cell held as
                    # edited text (one of several lines) as the editing
                    # engine's mark U+0001; the cell's own text gives them,
                    # and a real U+0001, as they are.
                    v = s.getCellByPosition(col, r).getString()
                if v or formula:
                    fields += [str(col), str(r), "text", v, "0.0", formula]
                continue
            text = shown[col * rows + r] if shown is not None else s.getCellByPosition(col, r).getString()
            if v is None:
                fields += [str(col), str(r), "error", text, "0.0", formula]
            else:
                fields += [str(col), str(r), "number", text, repr(float(v)), formula]
    return tuple(fields)


def write_cells(doc, a):
    """Cells given as sheet, column, row, "text" or "number", value: each
    run of neighbours in a row is written in one call, texts as they are."""
    lines = {}
    for i in range(0, len(a) - 4, 5):
        v = a[i + 4] if a[i + 3] == "text" else float(a[i + 4])
        lines.setdefault((int(a[i]), int(a[i + 2])), {})[int(a[i + 1])] = v
    sheets = doc.getSheets()
    for (index, r), cells in sorted(lines.items()):
        s = sheets.getByIndex(index)
        cols = sorted(cells)
        start = 0
        for k in range(1, len(cols) + 1):
            if k == len(cols) or cols[k] != cols[k - 1] + 1:
                run = tuple(cells[c] for c in cols[start:k])
                s.getCellRangeByPosition(cols[start], r, cols[k - 1], r).setDataArray((run,))
                start = k


def close_doc(key):
    component = docs.pop(key, (None,))[0]
    if component is not None:
        try:
            component.close(True)
        except Exception:
            component.dispose()


def run(cmd, a):
    if cmd == "open":
        key = a[1] if len(a) > 1 else None
        loaded, answers, why = load(a[0], key)
        if answers.wrong:
            return ("err", "wrongpassword", "wrong password")
        if answers.needed:
            return ("err", "password", "the workbook is protected by a password")
        if loaded is None:
            return ("err", "load", why)
        # A workbook its author marked to be opened read-only (read-only
        # recommended, marked as final) loads read-only whatever the load
        # asks. Whether the user's file may be saved over is the program's
        # to judge; the mark is stored back with the workbook.
        loaded.setPropertyValue("IsChangeReadOnlyEnabled", True)
        filter_name = ""
        for p in loaded.getArgs():
            if p.Name == "FilterName":
                filter_name = p.Value
        return ("ok", add(loaded, filter_name, key), filter_name)
    if cmd == "protected":
        loaded, answers, why = load(a[0], None)
        if loaded is not None:
            loaded.close(True)
        return ("ok", "yes" if answers.needed else "no")
    if cmd == "new":
        component = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        return ("ok", add(component, a[0], None))
    if cmd == "close":
        close_doc(a[0])
        return ("ok",)
    if a[0] not in docs:
        return ("err", "call", "no document " + a[0])
    doc, filter_name, password = docs[a[0]]
    a = a[1:]

    def sheet(i):
        return doc.getSheets().getByIndex(int(i))

    if cmd == "sheets":
        return ("ok",) + tuple(doc.getSheets().getElementNames())
    if cmd == "cells":
        return ("ok",) + used_cells(doc, sheet(a[0]))
    if cmd == "write":
        write_cells(doc, a)
        return ("ok",)
    if cmd == "rename":
        sheet(a[0]).setName(a[1])
        return ("ok",)
    if cmd == "remove":
        sheets = doc.getSheets()
        sheets.removeByName(sheets.getByIndex(int(a[0])).getName())
        return ("ok",)
    if cmd == "insert":
        sheets = doc.getSheets()
        sheets.insertNewByName(a[0], sheets.getCount())
        return ("ok",)
    if cmd == "name":
        names = doc.NamedRanges
        if not names.hasByName(a[0]):
            return ("ok",)
        try:
            r = names.getByName(a[0]).getReferredCells().getRangeAddress()
        except Exception:
            return ("ok",)
        return ("ok", doc.getSheets().getByIndex(r.Sheet).getName(), str(r.StartColumn), str(r.StartRow))
    if cmd == "store":
        name = a[1] if len(a) > 1 and a[1] else filter_name
        key = a[2] if len(a) > 2 else password
        props = [prop("FilterName", name), prop("Overwrite", True)]
        if key and name in OOXML_FILTERS:
            # The Office Open XML filters take no plain password: they
            # encrypt the whole package (Standard AES) from these values.
            data = (uno.createUnoStruct("com.sun.star.beans.NamedValue", "OOXPassword", key),
                    uno.createUnoStruct("com.sun.star.beans.NamedValue", "CryptoType", "Standard"))
            props.append(prop("EncryptionData", uno.Any("[]com.sun.star.beans.NamedValue", data)))
        elif key:
            props.append(prop("Password", key))
        doc.storeToURL(uno.systemPathToFileUrl(a[0]), tuple(props))
        return ("ok",)
    return ("err", "call", "unknown request " + cmd)


reply("ok", "ready")
for line in sys.stdin:
    fields = [unesc(f) for f in line.rstrip("\n").split("\t")]
    if fields[0] == "quit":
        break
    try:
        reply(*run(fields[0], fields[1:]))
    except Exception as e:
        reply("err", "call", str(getattr(e, "Message", "")) or str(e) or type(e).__name__)

for key in list(docs):
    close_doc(key)
try:
    desktop.terminate()
except Exception:
    pass
try:
    office.wait(timeout=20)
except Exception:
    office.kill()
)PY";
