"""Reads a DXF file with ezdxf and reports its polylines, for the element
writers' tests.

Usage: polylignes_dxf.py <file.dxf> <report.txt>

The report is a text file of tab-separated lines:
  NOEZDXF                          ezdxf cannot be imported
  READERROR <message>              ezdxf.readfile failed
  AUDIT <errors>                   the auditor's error count
  POLYLINE <layer> <n> <x y z ...> each 3D polyline of the model space: its
                                   vertex count and vertices
  POLYFACE <layer> <n> <x y z ...> <faces>
                                   each polyface mesh: its vertices and its
                                   faces, vertex indexes from 0 separated by
                                   blanks, faces by ";"
  END
Coordinates have six decimals.
"""

import sys


def coords(points):
    return " ".join("%.6f %.6f %.6f" % (p[0], p[1], p[2]) for p in points)


def main():
    source, report = sys.argv[1], sys.argv[2]
    lines = []
    try:
        import ezdxf
        from ezdxf.render import MeshBuilder
    except ImportError:
        write(report, ["NOEZDXF"])
        return
    try:
        doc = ezdxf.readfile(source)
    except Exception as exc:  # any failure to read is the test's finding
        write(report, ["READERROR\t" + str(exc).replace("\n", " ")])
        return
    auditor = doc.audit()
    lines.append("AUDIT\t%d" % len(auditor.errors))
    for e in doc.modelspace().query("POLYLINE"):
        if e.is_poly_face_mesh:
            m = MeshBuilder.from_polyface(e)
            faces = ";".join(" ".join(str(i) for i in f) for f in m.faces)
            lines.append("POLYFACE\t%s\t%d\t%s\t%s" % (e.dxf.layer, len(m.vertices), coords(m.vertices), faces))
        else:
            points = [v.dxf.location for v in e.vertices]
            lines.append("POLYLINE\t%s\t%d\t%s" % (e.dxf.layer, len(points), coords(points)))
    lines.append("END")
    write(report, lines)


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
