"""Writes a DXF 2004/2005 drawing with ezdxf, for the DXF mesh tests.

Usage: make_mesh_dxf.py <file.dxf> <report.txt> polyline|polyface

polyline: one 3D polyline of five points (i, i * i, 1) for i = 0..4.
polyface: a polyface mesh of four vertices, the unit square at z = 2, with
one face through them in colour 3 (green).
The report says NOEZDXF or OK.
"""

import sys


def main():
    target, report, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    try:
        import ezdxf
    except ImportError:
        result = "NOEZDXF"
    else:
        doc = ezdxf.new("R2004")
        msp = doc.modelspace()
        if mode == "polyline":
            msp.add_polyline3d([(i, i * i, 1) for i in range(5)])
        else:
            mesh = msp.add_polyface(dxfattribs={"color": 3})
            mesh.append_face([(0, 0, 2), (1, 0, 2), (1, 1, 2), (0, 1, 2)], dxfattribs={"color": 3})
        doc.saveas(target)
        result = "OK"
    with open(report, "w") as f:
        f.write(result + "\n")


if __name__ == "__main__":
    main()
