"""Makes and reads back the workbooks of the spreadsheet tests with
independent readers: openpyxl for .xlsx, odfpy for .ods.

  make-xlsx PATH       the .xlsx fixture
  make-ods PATH        the .ods fixture
  dump-xlsx PATH OUT   every cell, style mark, merge and name, one per line
  dump-ods PATH OUT    the same for an .ods
  make-sum PATH        a workbook (.xlsx or .ods) with a total under a column,
                       saved by LibreOffice when it is installed (so it keeps
                       the total's result as a spreadsheet program does), else
                       made here with that result written in
  show-sum PATH OUT    what a reader shows for the total: "libreoffice<TAB>"
                       and the value LibreOffice computes on opening; without
                       LibreOffice "stored<TAB>" and the result kept in the
                       file ("none" when there is none), then for an .xlsx
                       "<TAB>full-calc:" and the full-calculation flag
  make-unstored PATH   a workbook (.xlsx or .ods) whose cells hold content
                       with no value stored beside it, one kind a row under
                       the titles "Camber 25" (B) and "Luff" (C), as other
                       programs write them; "next sail" in column A below
                       them (row 10 of the .xlsx, row 7 of the .ods)
  formulas PATH OUT    every cell holding a formula, "cell<TAB>formula" in
                       the first sheet's order, read with zipfile and a
                       strict XML parser (a shared formula's other cells
                       as "shared:<index>")
"""
import sys


def value_text(v):
    if isinstance(v, bool):
        return "b:" + str(v)
    if isinstance(v, (int, float)):
        return "n:" + repr(float(v))
    if isinstance(v, str) and v.startswith("="):
        return "f:" + v
    return "s:" + str(v)


def make_xlsx(path):
    from openpyxl import Workbook
    from openpyxl.styles import Font
    from openpyxl.workbook.defined_name import DefinedName

    wb = Workbook()
    ws = wb.active
    ws.title = "Results"
    ws["A1"] = "Name"
    ws["A1"].font = Font(bold=True)
    ws["B1"] = "Camber 25"
    ws["C1"] = "Twist 50"
    ws["D1"] = "Depth"
    ws["F1"] = "Mast"
    ws["G1"] = "merged"
    ws.merge_cells("G1:H1")
    ws["A2"] = "units"
    ws["E2"] = "Chord"
    ws["A3"] = "s1"
    ws["B3"] = 1.5
    ws["C3"] = 2
    ws["D3"] = "=B3+C3"
    ws["A4"] = "s2"
    ws["B4"] = 3.25
    ws["A9"] = "tail"
    ws.column_dimensions["C"].font = Font(italic=True)
    other = wb.create_sheet("Other")
    other["A1"] = "other"
    other["A2"] = "=Results!B3*2"
    wb.defined_names.append(DefinedName("Target", attr_text="Results!$B$3"))
    wb.save(path)
    use_shared_strings(path)


MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def use_shared_strings(path):
    """Moves the first sheet's texts, but for A9, into a shared-string part
    (one of them as rich text runs, one with a phonetic run) and adds a
    calculation chain, as the usual spreadsheet program writes them."""
    import re
    import zipfile

    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    items = []

    def to_shared(m):
        ref, style, text = m.group(1), m.group(2) or "", m.group(3)
        if ref == "A9":
            return m.group(0)
        if text == "Camber 25":
            items.append('<si><r><rPr><b/></rPr><t>Camber</t></r><r><t xml:space="preserve"> 25</t></r></si>')
        elif text == "units":
            items.append('<si><t>units</t><rPh sb="0" eb="1"><t>IGNORED</t></rPh></si>')
        else:
            items.append("<si><t>%s</t></si>" % text)
        return '<c r="%s"%s t="s"><v>%d</v></c>' % (ref, style, len(items) - 1)

    out = []
    for info, data in parts:
        text = data.decode("utf-8")
        if info.filename == "xl/worksheets/sheet1.xml":
            text = re.sub(r'<c r="([A-Z]+[0-9]+)"( s="[0-9]+")? t="inlineStr"><is><t>([^<]*)</t></is></c>', to_shared, text)
        elif info.filename == "xl/_rels/workbook.xml.rels":
            text = text.replace("</Relationships>",
                                '<Relationship Id="rIdS" Type="%ssharedStrings" Target="sharedStrings.xml"/>'
                                '<Relationship Id="rIdC" Type="%scalcChain" Target="calcChain.xml"/>'
                                "</Relationships>" % (REL_NS, REL_NS))
        elif info.filename == "[Content_Types].xml":
            text = text.replace("</Types>",
                                '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                                '<Override PartName="/xl/calcChain.xml" ContentType="application/'
                                'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        out.append((info.filename, text.encode("utf-8")))
    out.append(("xl/sharedStrings.xml", ('<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
                                         % (MAIN_NS, len(items), len(items), "".join(items))).encode("utf-8")))
    out.append(("xl/calcChain.xml", ('<calcChain xmlns="%s"><c r="D3" i="1"/><c r="A2" i="2"/></calcChain>'
                                     % MAIN_NS).encode("utf-8")))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in out:
            z.writestr(name, data)


def dump_xlsx(path, out):
    from openpyxl import load_workbook

    wb = load_workbook(path)
    lines = ["sheets\tall\t" + "|".join(wb.sheetnames)]
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    lines.append("cell\t%s!%s\t%s" % (ws.title, c.coordinate, value_text(c.value)))
                marks = []
                if c.font is not None and c.font.b:
                    marks.append("bold")
                if c.font is not None and c.font.i:
                    marks.append("italic")
                if marks:
                    lines.append("style\t%s!%s\t%s" % (ws.title, c.coordinate, ",".join(marks)))
        for m in ws.merged_cells.ranges:
            lines.append("merged\t%s!%s\t1" % (ws.title, m.coord))
    for dn in wb.defined_names.definedName:
        lines.append("name\t%s\t%s" % (dn.name, dn.attr_text))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(lines)) + "\n")


def make_ods(path):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.style import Style, TextProperties
    from odf.table import Table, TableColumn, TableRow, TableCell, NamedExpressions, NamedRange
    from odf.text import P

    doc = OpenDocumentSpreadsheet()
    bold = Style(name="Bold", family="table-cell")
    bold.addElement(TextProperties(fontweight="bold"))
    doc.automaticstyles.addElement(bold)

    def text(s, **kw):
        c = TableCell(valuetype="string", **kw)
        c.addElement(P(text=s))
        return c

    def number(x, **kw):
        c = TableCell(valuetype="float", value=x, **kw)
        c.addElement(P(text=str(x)))
        return c

    def row(*cells, **kw):
        r = TableRow(**kw)
        for c in cells:
            r.addElement(c)
        return r

    t = Table(name="Results")
    t.addElement(TableColumn(numbercolumnsrepeated=8))
    t.addElement(row(text("Name", stylename=bold), text("Camber 25"), text("Twist 50"), text("Depth"),
                     TableCell(), text("Mast")))
    t.addElement(row(text("units"), TableCell(numbercolumnsrepeated=3), text("Chord")))
    t.addElement(row(text("s1"), number(1.5), number(2), text("x", numbercolumnsrepeated=3)))
    t.addElement(row(text("s2"), number(3.25)))
    # Rows 5 to 8 stored once: a styled empty cell over eight columns.
    t.addElement(row(TableCell(stylename=bold, numbercolumnsrepeated=8), numberrowsrepeated=4))
    t.addElement(row(text("tail")))
    doc.spreadsheet.addElement(t)

    o = Table(name="Other")
    o.addElement(TableColumn())
    o.addElement(row(text("other")))
    o.addElement(row(number(3, formula="of:=[Results.B3]*2")))
    doc.spreadsheet.addElement(o)
    names = NamedExpressions()
    names.addElement(NamedRange(name="Target", cellrangeaddress="$Results.$B$3", basecelladdress="$Results.$A$1"))
    doc.spreadsheet.addElement(names)
    doc.save(path)


def ods_cell_runs(table):
    """The cells of an odfpy table as stored, each run once: zero-based row
    and column, how many rows and columns it repeats over, the element."""
    from odf.table import TableRow

    r = 0
    for tr in table.getElementsByType(TableRow):
        rows = int(tr.getAttribute("numberrowsrepeated") or 1)
        col = 0
        for c in tr.childNodes:
            if c.qname[1] not in ("table-cell", "covered-table-cell"):
                continue
            cols = int(c.getAttribute("numbercolumnsrepeated") or 1)
            yield r, col, rows, cols, c
            col += cols
        r += rows


def dump_ods(path, out):
    from odf.opendocument import load
    from odf.table import Table
    from odf import teletype

    doc = load(path)
    lines = []
    names = []
    for t in doc.spreadsheet.getElementsByType(Table):
        name = t.getAttribute("name")
        names.append(name)
        for r, col, rows, cols, c in ods_cell_runs(t):
            vt = c.getAttribute("valuetype")
            paragraphs = [teletype.extractText(p) for p in c.childNodes if p.qname[1] == "p"]
            style = c.getAttribute("stylename")
            formula = c.getAttribute("formula")
            for dr in range(min(rows, 64)):
                for dc in range(min(cols, 64)):
                    ref = "%s!%s%d" % (name, column_name(col + dc + 1), r + dr + 1)
                    if vt:
                        val = c.getAttribute("value") if vt == "float" else ""
                        lines.append("cell\t%s\t%s:%s:%s" % (ref, vt, val, "\\n".join(paragraphs)))
                    if style:
                        lines.append("style\t%s\t%s" % (ref, style))
                    if formula:
                        lines.append("formula\t%s\t%s" % (ref, formula))
    lines.append("sheets\tall\t" + "|".join(names))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(lines)) + "\n")


def soffice():
    import shutil
    return shutil.which("soffice") or shutil.which("libreoffice")


def libreoffice_convert(path, to, outdir):
    """Converts with a profile of its own, so that runs side by side do not
    share one."""
    import os
    import subprocess
    import tempfile

    with tempfile.TemporaryDirectory() as profile:
        subprocess.run([soffice(), "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", to,
                        "--outdir", outdir, path], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    base = os.path.splitext(os.path.basename(path))[0]
    return os.path.join(outdir, base + "." + to.split(":")[0])


def make_sum(path):
    """Rows 2 and 3 hold 1 and 2 under "Camber 25" (column B), B10 their
    total =SUM(B2:B9), kept as 3."""
    import os
    import shutil
    import tempfile
    import zipfile
    from openpyxl import Workbook

    wb = Workbook()
    ws = wb.active
    ws.title = "Results"
    ws["A1"] = "Name"
    ws["B1"] = "Camber 25"
    ws["A2"] = "s1"
    ws["B2"] = 1
    ws["A3"] = "s2"
    ws["B3"] = 2
    ws["A10"] = "Total"
    ws["B10"] = "=SUM(B2:B9)"
    ods = path.endswith(".ods")
    with tempfile.TemporaryDirectory() as work:
        made = os.path.join(work, "made.xlsx")
        wb.save(made)
        if soffice():
            shutil.copy(libreoffice_convert(made, "ods" if ods else "xlsx", os.path.join(work, "out")), path)
            return
        if ods:
            from odf.opendocument import OpenDocumentSpreadsheet
            from odf.table import Table, TableColumn, TableRow, TableCell
            from odf.text import P

            doc = OpenDocumentSpreadsheet()
            t = Table(name="Results")
            t.addElement(TableColumn(numbercolumnsrepeated=2))
            for r in range(1, 11):
                tr = TableRow()
                for c in ("A", "B"):
                    v = ws["%s%d" % (c, r)].value
                    if v is None:
                        cell = TableCell()
                    elif isinstance(v, str) and v.startswith("="):
                        cell = TableCell(valuetype="float", value=3, formula="of:=SUM([.B2:.B9])")
                        cell.addElement(P(text="3"))
                    elif isinstance(v, str):
                        cell = TableCell(valuetype="string")
                        cell.addElement(P(text=v))
                    else:
                        cell = TableCell(valuetype="float", value=v)
                        cell.addElement(P(text=str(v)))
                    tr.addElement(cell)
                t.addElement(tr)
            doc.spreadsheet.addElement(t)
            doc.save(path)
            return
        # As a spreadsheet program saves it: the result kept, no request
        # for a calculation on opening.
        with zipfile.ZipFile(made) as z:
            parts = [(i.filename, z.read(i.filename)) for i in z.infolist()]
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in parts:
                text = data.decode("utf-8")
                if name == "xl/worksheets/sheet1.xml":
                    text = text.replace("<f>SUM(B2:B9)</f><v></v>", "<f>SUM(B2:B9)</f><v>3</v>")
                    text = text.replace("<f>SUM(B2:B9)</f></c>", "<f>SUM(B2:B9)</f><v>3</v></c>")
                elif name == "xl/workbook.xml":
                    text = text.replace(' fullCalcOnLoad="1"', "")
                z.writestr(name, text.encode("utf-8"))


def show_sum(path, out):
    import csv
    import os
    import tempfile

    if soffice():
        with tempfile.TemporaryDirectory() as work:
            with open(libreoffice_convert(path, "csv", work), encoding="utf-8") as f:
                rows = list(csv.reader(f))
        line = "libreoffice\t" + rows[9][1]
    elif path.endswith(".ods"):
        from odf.opendocument import load
        from odf.table import Table, TableRow

        doc = load(path)
        t = doc.spreadsheet.getElementsByType(Table)[0]
        row = [tr for tr in t.getElementsByType(TableRow)][9]
        cell = [c for c in row.childNodes if c.qname[1] == "table-cell"][1]
        line = "stored\t" + (cell.getAttribute("value") or "none")
    else:
        from openpyxl import load_workbook

        stored = load_workbook(path, data_only=True).active["B10"].value
        flag = load_workbook(path).calculation.fullCalcOnLoad
        line = "stored\t%s\tfull-calc:%s" % ("none" if stored is None else stored, flag)
    with open(out, "w", encoding="utf-8") as f:
        f.write(line + "\n")


def column_name(n):
    s = ""
    while n > 0:
        s = chr(ord("A") + (n - 1) % 26) + s
        n = (n - 1) // 26
    return s


UNSTORED_XLSX_ROWS = (
    # The findings of a generator that stores no results: an empty <v>.
    '<row r="2"><c r="B2"><f>10+2.5</f><v></v></c><c r="C2"><f>SUM(1,2)</f><v></v></c>'
    '<c r="E2"><f>B2*2</f><v></v></c></row>'
    # No <v> at all.
    '<row r="3"><c r="B3"><f>1+1</f></c></row>'
    # A formula whose result is an empty text.
    '<row r="4"><c r="C4" t="str"><f>""&amp;""</f><v></v></c></row>'
    # A shared formula: its first cell, then one that only refers to it.
    '<row r="5"><c r="B5"><f t="shared" ref="B5:B6" si="0">ROW()</f></c></row>'
    '<row r="6"><c r="B6"><f t="shared" si="0"/></c></row>'
    # An array formula over two cells; the second has no element at all.
    '<row r="7"><c r="C7"><f t="array" ref="C7:C8">ROW(C7:C8)</f></c></row>'
    # An inline string in rich-text runs.
    '<row r="9"><c r="B9" t="inlineStr"><is><r><t>rich</t></r></is></c></row>'
    '<row r="10"><c r="A10" t="inlineStr"><is><t>next sail</t></is></c></row>')


def make_unstored_xlsx(path):
    import zipfile

    def titles():
        return "".join('<c r="%s1" t="inlineStr"><is><t>%s</t></is></c>' % (c, t)
                       for c, t in zip("ABCDE", ("Name", "Camber 25", "Luff", "Draft 25", "Camber 50")))

    sheet = ('<worksheet xmlns="%s"><dimension ref="A1:E10"/><sheetData><row r="1">%s</row>%s</sheetData>'
             "</worksheet>" % (MAIN_NS, titles(), UNSTORED_XLSX_ROWS))
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml":
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml":
            '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Results" sheetId="1" r:id="rId1"/></sheets>'
            '<calcPr fullCalcOnLoad="1"/></workbook>' % (MAIN_NS, rel),
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % rel,
        "xl/worksheets/sheet1.xml": sheet,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8"))


ODS_NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "of": "urn:oasis:names:tc:opendocument:xmlns:of:1.2",
    "manifest": "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0",
}


def make_unstored_ods(path):
    import zipfile

    def text(t):
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % t

    empty = "<table:table-cell/>"

    def row(*cells):
        return "<table:table-row>%s</table:table-row>" % "".join(cells)

    rows = "".join((
        row(*(text(t) for t in ("Name", "Camber 25", "Luff", "Draft 25", "Camber 50"))),
        # Formulas without a result, as generators write them.
        row(empty, '<table:table-cell table:formula="of:=10+2.5"/>', '<table:table-cell table:formula="of:=SUM(1;2)"/>',
            empty, '<table:table-cell table:formula="of:=[.B2]*2"/>'),
        # A formula whose stored result is an empty text.
        row(empty, empty, '<table:table-cell table:formula="of:=&quot;&quot;" office:value-type="string" '
                          'office:string-value=""/>'),
        # A matrix formula over two rows; the second cell is left empty.
        row(empty, '<table:table-cell table:formula="of:=ROW([.B4:.B5])" table:number-matrix-columns-spanned="1" '
                   'table:number-matrix-rows-spanned="2"/>'),
        row(empty, empty),
        # Text without a value type.
        row(empty, empty, "<table:table-cell><text:p>note</text:p></table:table-cell>"),
        row(text("next sail")),
    ))
    content = ('<office:document-content xmlns:office="{office}" xmlns:table="{table}" xmlns:text="{text}" '
               'xmlns:of="{of}" office:version="1.2"><office:body><office:spreadsheet>'
               '<table:table table:name="Results"><table:table-column table:number-columns-repeated="5"/>'
               "%s</table:table></office:spreadsheet></office:body></office:document-content>"
               ).format(**ODS_NS) % rows
    manifest = ('<manifest:manifest xmlns:manifest="{manifest}" manifest:version="1.2">'
                '<manifest:file-entry manifest:full-path="/" manifest:version="1.2" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                "</manifest:manifest>").format(**ODS_NS)
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
        z.writestr("content.xml", content.encode("utf-8"), zipfile.ZIP_DEFLATED)
        z.writestr("META-INF/manifest.xml", manifest.encode("utf-8"), zipfile.ZIP_DEFLATED)


def make_unstored(path):
    (make_unstored_ods if path.endswith(".ods") else make_unstored_xlsx)(path)


def first_sheet_formulas_xlsx(z):
    import xml.etree.ElementTree as ET

    main = "{%s}" % MAIN_NS
    rel = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
    workbook = ET.fromstring(z.read("xl/workbook.xml"))
    first = workbook.find(main + "sheets").find(main + "sheet").get(rel + "id")
    rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
    target = [r.get("Target") for r in rels if r.get("Id") == first][0]
    sheet = ET.fromstring(z.read(target.lstrip("/") if target.startswith("/xl/") else "xl/" + target))
    for c in sheet.iter(main + "c"):
        f = c.find(main + "f")
        if f is None:
            continue
        yield c.get("r"), f.text if f.text else "shared:" + (f.get("si") or "")


def first_sheet_formulas_ods(z):
    import xml.etree.ElementTree as ET

    t = "{%s}" % ODS_NS["table"]
    content = ET.fromstring(z.read("content.xml"))
    sheet = next(content.iter(t + "table"))
    r = 0
    for tr in sheet.iter(t + "table-row"):
        col = 0
        for c in tr:
            if c.tag not in (t + "table-cell", t + "covered-table-cell"):
                continue
            if c.get(t + "formula"):
                yield "%s%d" % (column_name(col + 1), r + 1), c.get(t + "formula")
            col += int(c.get(t + "number-columns-repeated") or 1)
        r += int(tr.get(t + "number-rows-repeated") or 1)


def formulas(path, out):
    import zipfile

    with zipfile.ZipFile(path) as z:
        found = first_sheet_formulas_ods(z) if path.endswith(".ods") else first_sheet_formulas_xlsx(z)
        lines = ["%s\t%s" % cell for cell in found]
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))


def main(argv):
    commands = {"make-xlsx": make_xlsx, "make-ods": make_ods, "dump-xlsx": dump_xlsx, "dump-ods": dump_ods,
                "make-sum": make_sum, "show-sum": show_sum, "make-unstored": make_unstored, "formulas": formulas}
    if len(argv) < 3 or argv[1] not in commands:
        sys.stderr.write(__doc__)
        return 2
    commands[argv[1]](*argv[2:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
