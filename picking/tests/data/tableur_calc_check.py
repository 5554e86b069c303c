"""Independent reading of a workbook for the Calc tests.

dump PATH OUT [PASSWORD]: every non-empty cell of every sheet, one line
"sheet<TAB>cell<TAB>number|text<TAB>value" in sheet order, after a first
line "encrypted<TAB>yes|no". .xls is read with xlrd, .xlsx with openpyxl,
both decrypted first with msoffcrypto when a password is given (a wrong one
fails); .ods is converted to .xlsx by LibreOffice headless first.

marked PATH OUT [PASSWORD]: the same, but .ods read with odfpy (no
LibreOffice), and after the first line "read-only mark<TAB>yes|no": whether
the author marked the workbook to be opened read-only (.xls: its
file-sharing record recommends it; .xlsx: marked as final, or the
workbook's file sharing recommends it; .ods: the LoadReadonly setting).
"""
import io
import os
import shutil
import subprocess
import sys
import tempfile


def column_name(n):
    s = ""
    while n > 0:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def number_text(v):
    return "%.15g" % v


def cells_xls(data):
    import xlrd
    book = xlrd.open_workbook(file_contents=data)
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    yield sheet.name, column_name(c + 1) + str(r + 1), "number", number_text(cell.value)
                else:
                    yield sheet.name, column_name(c + 1) + str(r + 1), "text", str(cell.value)


def cells_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                    yield sheet.title, cell.coordinate, "number", number_text(cell.value)
                else:
                    yield sheet.title, cell.coordinate, "text", str(cell.value)


def cells_ods(path):
    from odf.opendocument import load
    from odf.table import Table
    from odf import teletype
    from tableur_fixtures import ods_cell_runs

    for table in load(path).spreadsheet.getElementsByType(Table):
        name = table.getAttribute("name")
        for r, col, rows, cols, c in ods_cell_runs(table):
            kind = c.getAttribute("valuetype")
            if not kind:  # empty, however many rows and columns it spans
                continue
            for cell in (column_name(col + dc + 1) + str(r + dr + 1) for dr in range(rows) for dc in range(cols)):
                if kind in ("float", "percentage", "currency"):
                    yield name, cell, "number", number_text(float(c.getAttribute("value")))
                else:
                    yield name, cell, "text", teletype.extractText(c)


def xls_marked(data):
    import olefile
    import struct

    stream = olefile.OleFileIO(io.BytesIO(data)).openstream("Workbook").read()
    i = 0
    while i + 4 <= len(stream):
        kind, size = struct.unpack("<HH", stream[i:i + 4])
        if kind == 0x5B:  # FILESHARING: fReadOnlyRec first
            return struct.unpack("<H", stream[i + 4:i + 6])[0] != 0
        i += 4 + size
    return False


def xlsx_marked(data):
    import xml.etree.ElementTree as ET
    import zipfile

    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    custom = "{http://schemas.openxmlformats.org/officeDocument/2006/custom-properties}"
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        sharing = ET.fromstring(z.read("xl/workbook.xml")).find(main + "fileSharing")
        if sharing is not None and sharing.get("readOnlyRecommended") in ("1", "true"):
            return True
        if "docProps/custom.xml" not in z.namelist():
            return False
        for p in ET.fromstring(z.read("docProps/custom.xml")).iter(custom + "property"):
            if p.get("name") == "_MarkAsFinal" and [v.text for v in p] in (["1"], ["true"]):
                return True
    return False


def ods_marked(path):
    import xml.etree.ElementTree as ET
    import zipfile

    config = "{urn:oasis:names:tc:opendocument:xmlns:config:1.0}"
    with zipfile.ZipFile(path) as z:
        for item in ET.fromstring(z.read("settings.xml")).iter(config + "config-item"):
            if item.get(config + "name") == "LoadReadonly":
                return item.text == "true"
    return False


def is_encrypted(data):
    import msoffcrypto
    try:
        return msoffcrypto.OfficeFile(io.BytesIO(data)).is_encrypted()
    except Exception:
        return False


def dump(path, out, password=None, marked=False):
    data = open(path, "rb").read()
    lines = ["encrypted\t" + ("yes" if is_encrypted(data) else "no")]
    ext = os.path.splitext(path)[1].lower()
    if password and ext in (".xls", ".xlsx"):
        import msoffcrypto
        office = msoffcrypto.OfficeFile(io.BytesIO(data))
        # The Office Open XML reader checks the password only when asked to.
        office.load_key(password=password, **({"verify_password": True} if ext == ".xlsx" else {}))
        clear = io.BytesIO()
        office.decrypt(clear)
        data = clear.getvalue()
    if marked:
        mark = {".xls": xls_marked, ".xlsx": xlsx_marked}.get(ext, lambda _: ods_marked(path))(data)
        lines.append("read-only mark\t" + ("yes" if mark else "no"))
    if ext == ".xls":
        cells = cells_xls(data)
    elif ext == ".xlsx":
        cells = cells_xlsx(io.BytesIO(data))
    elif marked:
        cells = cells_ods(path)
    else:
        work = tempfile.mkdtemp()
        try:
            subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                            "--convert-to", "xlsx", "--outdir", work, path],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            converted = os.path.join(work, os.path.splitext(os.path.basename(path))[0] + ".xlsx")
            cells = list(cells_xlsx(converted))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    lines += ["\t".join(c) for c in cells]
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in ("dump", "marked"):
        sys.exit("usage: tableur_calc_check.py dump|marked PATH OUT [PASSWORD]")
    dump(*sys.argv[2:5], marked=sys.argv[1] == "marked")
