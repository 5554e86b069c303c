"""Reads a DXF file with ezdxf (strict read, then the auditor) and reports
its polylines, for the tests of the mesh line writer.

Usage: check_polyline_dxf.py <file.dxf> <report.txt>

Report lines (tab-separated):
  NOEZDXF                       ezdxf cannot be imported
  READERROR <message>           ezdxf.readfile failed
  AUDIT <errors>                the auditor's error count
  POLYLINE <count> <x y z>...   each POLYLINE of the model space, its vertices
                                with four decimals
  END
"""

import sys


def main():
    source, report = sys.argv[1], sys.argv[2]
    lines = []
    try:
        import ezdxf
    except ImportError:
        write(report, ["NOEZDXF"])
        return
    try:
        doc = ezdxf.readfile(source)
    except Exception as exc:  # any failure to read is the test's finding
        write(report, ["READERROR\t" + str(exc).replace("\n", " ")])
        return
    lines.append("AUDIT\t%d" % len(doc.audit().errors))
    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE":
            points = ["%.4f %.4f %.4f" % tuple(v.dxf.location) for v in e.vertices]
            lines.append("\t".join(["POLYLINE", str(len(points))] + points))
    lines.append("END")
    write(report, lines)


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
