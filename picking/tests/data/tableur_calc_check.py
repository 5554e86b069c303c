"""Independent reading of a workbook for the Calc tests.

dump PATH OUT [PASSWORD]: every non-empty cell of every sheet, one line
"sheet<TAB>cell<TAB>number|text<TAB>value" in sheet order, after a first
line "encrypted<TAB>yes|no". .xls is read with xlrd, .xlsx with openpyxl,
both decrypted first with msoffcrypto when a password is given (a wrong one
fails); .ods is converted to .xlsx by LibreOffice headless first.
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


def is_encrypted(data):
    import msoffcrypto
    try:
        return msoffcrypto.OfficeFile(io.BytesIO(data)).is_encrypted()
    except Exception:
        return False


def dump(path, out, password=None):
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
    if ext == ".xls":
        cells = cells_xls(data)
    elif ext == ".xlsx":
        cells = cells_xlsx(io.BytesIO(data))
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
    if len(sys.argv) < 4 or sys.argv[1] != "dump":
        sys.exit("usage: tableur_calc_check.py dump PATH OUT [PASSWORD]")
    dump(*sys.argv[2:])
