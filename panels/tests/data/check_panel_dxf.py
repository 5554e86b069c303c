"""Reads a single-panel DXF file with ezdxf, for the panel writer's tests.

Usage: check_panel_dxf.py <file.dxf> <report.txt>

Report lines, tab-separated:
  NOEZDXF                        ezdxf cannot be imported
  READERROR <message>            the file does not read
  AUDIT <errors> <fixes>         the auditor's counts
  POINT <x> <y>                  each POINT of the model space
  POLYLINE <closed> <x> <y> ...  each POLYLINE: 1 when closed, its vertices
  OTHER <type>                   any other entity
Coordinates have six decimals.
"""

import ezdxf_report


def main():
    ezdxf_report.run(ezdxf_report.strict, report)


def report(doc, _, out):
    auditor = doc.audit()
    out.append("AUDIT\t%d\t%d" % (len(auditor.errors), len(auditor.fixes)))
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POINT":
            loc = e.dxf.location
            out.append("POINT\t" + coords([loc.x, loc.y]))
        elif kind == "POLYLINE":
            xy = [c for v in e.vertices for c in (v.dxf.location.x, v.dxf.location.y)]
            out.append("POLYLINE\t%d\t%s" % (1 if e.is_closed else 0, coords(xy)))
        else:
            out.append("OTHER\t" + kind)


def coords(values):
    return "\t".join("%.6f" % (v + 0.0) for v in values)


if __name__ == "__main__":
    main()
