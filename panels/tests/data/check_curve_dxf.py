"""Reads a curve-view DXF file with ezdxf, for the writer's tests.

Usage: check_curve_dxf.py <file.dxf> <report.txt>

Report lines, tab-separated:
  NOEZDXF | READERROR <message>
  AUDIT <errors>                  then one AUDITERROR <code> <message> each
  <space> <type> <layer> <color> <data...>
where <space> is MODEL or BLOCK:<name> for the blocks not named "*...",
and the data: POINT x y; LINE x1 y1 x2 y2; POLYLINE closed x y ...;
TEXT text x y height rotation; INSERT name x y rotation.
Numbers have six decimals.
"""

import ezdxf_report


def num(v):
    return "%.6f" % (v + 0.0)


def describe(e):
    kind = e.dxftype()
    head = [kind, e.dxf.layer, str(e.dxf.color)]
    if kind == "POINT":
        return head + [num(e.dxf.location.x), num(e.dxf.location.y)]
    if kind == "LINE":
        return head + [num(e.dxf.start.x), num(e.dxf.start.y), num(e.dxf.end.x), num(e.dxf.end.y)]
    if kind == "POLYLINE":
        xy = [num(c) for v in e.vertices for c in (v.dxf.location.x, v.dxf.location.y)]
        return head + ["1" if e.is_closed else "0"] + xy
    if kind == "TEXT":
        return head + [e.dxf.text, num(e.dxf.insert.x), num(e.dxf.insert.y), num(e.dxf.height),
                       num(e.dxf.rotation)]
    if kind == "INSERT":
        return head + [e.dxf.name, num(e.dxf.insert.x), num(e.dxf.insert.y), num(e.dxf.rotation)]
    return head


def main():
    ezdxf_report.run(ezdxf_report.strict, report)


def report(doc, _, out):
    auditor = doc.audit()
    out.append("AUDIT\t%d" % len(auditor.errors))
    for err in auditor.errors:
        out.append("AUDITERROR\t%s\t%s" % (err.code, err.message.replace("\n", " ")))
    for e in doc.modelspace():
        out.append("\t".join(["MODEL"] + describe(e)))
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        for e in block:
            out.append("\t".join(["BLOCK:" + block.name] + describe(e)))


if __name__ == "__main__":
    main()
