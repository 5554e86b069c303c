"""Reads a DXF file with ezdxf in its strict reader and reports its points
and the polylines of its blocks, for the sail's drawing and cutting-file
tests.

Usage: points_dxf.py <file.dxf> <report.txt>

The report is a text file of tab-separated lines:
  NOEZDXF                       ezdxf cannot be imported
  READERROR <message>           ezdxf.readfile failed
  AUDIT <errors>                the auditor's error count
  POINT <layer> <colour> <x y z> each point of the model space, coordinates
                                with six decimals
  POLYLINE <block> <layer> <closed> <x y;x y;...>
                                each polyline of a block that is not a
                                layout's, vertices with six decimals
  END
"""

import sys


def main():
    source, report = sys.argv[1], sys.argv[2]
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
    lines = ["AUDIT\t%d" % len(doc.audit().errors)]
    for e in doc.modelspace().query("POINT"):
        p = e.dxf.location
        lines.append("POINT\t%s\t%d\t%.6f %.6f %.6f" % (e.dxf.layer, e.dxf.color, p[0], p[1], p[2]))
    for block in doc.blocks:
        if block.name.startswith("*") or block.name.startswith("$"):
            continue
        for e in block.query("POLYLINE LWPOLYLINE"):
            points = [v.dxf.location for v in e.vertices] if e.dxftype() == "POLYLINE" else list(e.vertices())
            text = ";".join("%.6f %.6f" % (p[0], p[1]) for p in points)
            lines.append("POLYLINE\t%s\t%s\t%d\t%s" % (block.name, e.dxf.layer, 1 if e.is_closed else 0, text))
    lines.append("END")
    write(report, lines)


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
