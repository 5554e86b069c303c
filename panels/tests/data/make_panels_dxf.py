"""Writes a DXF drawing of two panels with ezdxf, for the panel list's reader.

Usage: make_panels_dxf.py <file.dxf> <report.txt>

Panel A: a 4 x 2 outline on layer 0 whose top side bulges up by 0.6
(LWPOLYLINE), a closed square cut on layer 11, a LINE on layer 8, an ARC on
layer 5, a CIRCLE on layer plot and the text "A1". Panel B: a 2 x 2 outline
from x = 6 as four LINEs on layer 1 (one drawn backwards) and the text
"B1". A text far from both. The report says NOEZDXF or OK.
"""

import sys


def main():
    target, report = sys.argv[1], sys.argv[2]
    try:
        import ezdxf
    except ImportError:
        result = "NOEZDXF"
    else:
        doc = ezdxf.new("R2000")
        for name in ("11", "8", "5", "plot", "1", "T"):
            doc.layers.add(name)
        msp = doc.modelspace()
        msp.add_lwpolyline([(0, 0, 0, 0, 0), (4, 0, 0, 0, 0), (4, 2, 0, 0, 0.3), (0, 2, 0, 0, 0)],
                           format="xyseb", close=True, dxfattribs={"layer": "0"})
        msp.add_lwpolyline([(1, 0.5), (1.5, 0.5), (1.5, 1), (1, 1)], close=True, dxfattribs={"layer": "11"})
        msp.add_line((0.5, 1.5), (3.5, 1.5), dxfattribs={"layer": "8"})
        msp.add_arc((3, 1), 0.3, 0, 180, dxfattribs={"layer": "5"})
        msp.add_circle((2, 0.5), 0.2, dxfattribs={"layer": "plot"})
        msp.add_text("A1", dxfattribs={"layer": "T", "height": 0.1, "insert": (2, 1.2)})
        for a, b in (((6, 0), (8, 0)), ((8, 2), (8, 0)), ((8, 2), (6, 2)), ((6, 2), (6, 0))):
            msp.add_line(a, b, dxfattribs={"layer": "1"})
        msp.add_text("B1", dxfattribs={"layer": "T", "height": 0.1, "insert": (7, 1)})
        msp.add_text("far", dxfattribs={"layer": "T", "height": 0.1, "insert": (20, 20)})
        doc.saveas(target)
        result = "OK"
    with open(report, "w") as f:
        f.write(result + "\n")


main()
