"""Writes a DXF 2004/2005 drawing with ezdxf, for the import tests.

Usage: make_dxf2005.py <file.dxf> <report.txt> [outline|none|two]

The block "Panneau" holds a 2 x 1 rectangle drawn as four LINEs on layer 1
(one of them backwards), unless "none"; a TEXT on layer T, a cut on layer
11 and a trace on layer 7. It is inserted at (10, 20) turned by 90 degrees;
with "two" once more at (0, 0). The report says NOEZDXF or OK.
"""

import sys


def main():
    target, report = sys.argv[1], sys.argv[2]
    mode = sys.argv[3] if len(sys.argv) > 3 else "outline"
    try:
        import ezdxf
    except ImportError:
        result = "NOEZDXF"
    else:
        doc = ezdxf.new("R2004")
        for name in ("1", "11", "7", "T"):
            doc.layers.add(name)
        block = doc.blocks.new(name="Panneau")
        if mode != "none":
            for a, b in (((0, 0), (2, 0)), ((2, 1), (2, 0)), ((2, 1), (0, 1)), ((0, 1), (0, 0))):
                block.add_line(a, b, dxfattribs={"layer": "1"})
        block.add_text("Voile", dxfattribs={"layer": "T", "height": 0.1, "insert": (0.5, 0.5)})
        block.add_polyline2d([(0.5, 0.2), (1.5, 0.2)], dxfattribs={"layer": "11"})
        block.add_polyline2d([(0.2, 0.8), (0.4, 0.8), (0.4, 0.9)], dxfattribs={"layer": "7"})
        msp = doc.modelspace()
        msp.add_blockref("Panneau", (10, 20), dxfattribs={"rotation": 90})
        if mode == "two":
            msp.add_blockref("Panneau", (0, 0))
        doc.saveas(target)
        result = "OK"
    with open(report, "w") as f:
        f.write(result + "\n")


main()
