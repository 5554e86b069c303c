#!/usr/bin/python3
"""Writes the reader's fixtures of encodings, mirrored placements and passed-over kinds.

Run once with Debian's python3-ezdxf: /usr/bin/python3 make_ezdxf_r2007.py
It prints the world points ezdxf gives for the mirrored placements; the
tests that read ezdxf_miroirs.dxf note them.

ezdxf_r2007.dxf (UTF-8, as every file from AC1021 on):
- layers "Calque é" (colour 1), "Ωμέγα" (colour 3), "帆布" (colour 5);
- one LINE on each, (0,0)-(1,0), (0,1)-(1,1), (0,2)-(1,2), by layer;
- TEXT "Étai bâbord" at (0,3) on "Calque é", "Πανί Ω" at (0,4) on "Ωμέγα",
  "主帆 3" at (0,5) on "帆布";
- block "Ψ帆" holding a LINE (0,0)-(0,1) and an INSERT of "Ψ帆2" (nested),
  placed at (5,0);
- kinds the reader passes over: SPLINE, ELLIPSE, MTEXT, HATCH, and the
  nested INSERT.
ezdxf_r12_cp1253.dxf: R12 in the Greek code page ANSI_1253: layer "Ωμέγα",
  TEXT "Πανί Ω" at (1, 2) on it, TEXT "帆 ω" at (1, 3), its Chinese letter,
  which that code page lacks, escaped "\\U+5e06".
ezdxf_r12_calques.dxf: R12, layer "Voiles" (colour 3) holding a LINE
  (0,0)-(2,1); block "TRI" holding a LINE (0,0)-(1,0), placed nowhere; the
  layouts ezdxf writes as blocks "$Model_Space" and "$Paper_Space".
ezdxf_miroirs.dxf: R12, block "B" (base point (1, 2, 0)) holding a LINE
  (1,2,0)-(3,3,1); INSERTs of "B" with extrusion (0, 0, -1): at (10, 5, 1)
  turned 30 degrees and scaled (2, 1, 1), and at (-4, 0, 0) unturned;
  TEXT "M" at (4, 5, 6) turned 20 degrees with extrusion (0, 0, -1); an
  INSERT of "B" with the extrusion (0, 1, 1) tilted off the z axis.
"""
import math

import ezdxf

doc = ezdxf.new("R2007")
for name, colour in (("Calque é", 1), ("Ωμέγα", 3), ("帆布", 5)):
    doc.layers.add(name, color=colour)
msp = doc.modelspace()
for k, name in enumerate(("Calque é", "Ωμέγα", "帆布")):
    msp.add_line((0, k), (1, k), dxfattribs={"layer": name})
for k, (name, text) in enumerate((("Calque é", "Étai bâbord"), ("Ωμέγα", "Πανί Ω"), ("帆布", "主帆 3"))):
    msp.add_text(text, dxfattribs={"layer": name, "insert": (0, 3 + k)})
inner = doc.blocks.new(name="Ψ帆2")
inner.add_line((0, 0), (2, 0))
blk = doc.blocks.new(name="Ψ帆")
blk.add_line((0, 0), (0, 1))
blk.add_blockref("Ψ帆2", (0, 0))
msp.add_blockref("Ψ帆", (5, 0))
msp.add_spline([(0, 0), (1, 1), (2, 0), (3, 1)])
msp.add_ellipse((0, 0), major_axis=(2, 0), ratio=0.5)
msp.add_mtext("Grand-voile")
hatch = msp.add_hatch(color=2)
hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
doc.saveas("ezdxf_r2007.dxf")

doc = ezdxf.new("R12")
doc.encoding = "cp1253"  # written as $DWGCODEPAGE ANSI_1253
doc.layers.add("Ωμέγα", color=3)
msp = doc.modelspace()
msp.add_text("Πανί Ω", dxfattribs={"layer": "Ωμέγα", "insert": (1, 2)})
msp.add_text("帆 ω", dxfattribs={"insert": (1, 3)})
doc.saveas("ezdxf_r12_cp1253.dxf")

doc = ezdxf.new("R12")
doc.layers.add("Voiles", color=3)
doc.modelspace().add_line((0, 0), (2, 1), dxfattribs={"layer": "Voiles"})
doc.blocks.new(name="TRI").add_line((0, 0), (1, 0))
doc.saveas("ezdxf_r12_calques.dxf")

doc = ezdxf.new("R12")
msp = doc.modelspace()
blk = doc.blocks.new(name="B", base_point=(1, 2, 0))
blk.add_line((1, 2, 0), (3, 3, 1))
inserts = [
    msp.add_blockref("B", (10, 5, 1), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 1, "zscale": 1,
                                                   "extrusion": (0, 0, -1)}),
    msp.add_blockref("B", (-4, 0, 0), dxfattribs={"extrusion": (0, 0, -1)}),
]
text = msp.add_text("M", dxfattribs={"insert": (4, 5, 6), "rotation": 20, "extrusion": (0, 0, -1)})
msp.add_blockref("B", (0, 0, 0), dxfattribs={"extrusion": (0, 1, 1)})
doc.saveas("ezdxf_miroirs.dxf")

for insert in inserts:
    for e in insert.virtual_entities():
        print("INSERT line", tuple(round(v, 4) for v in e.dxf.start), tuple(round(v, 4) for v in e.dxf.end))
ocs = text.ocs()
start = ocs.to_wcs(text.dxf.insert)
direction = ocs.to_wcs((math.cos(math.radians(20)), math.sin(math.radians(20)), 0))
print("TEXT", tuple(round(v, 4) for v in start),
      round(math.degrees(math.atan2(direction[1], direction[0])) % 360, 4))
