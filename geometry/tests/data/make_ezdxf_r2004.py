#!/usr/bin/python3
"""Writes ezdxf_r2004.dxf and ezdxf_ocs.dxf, the reader's fixtures from an independent writer.

Run once with Debian's python3-ezdxf: /usr/bin/python3 make_ezdxf_r2004.py
The drawing (all coordinates in drawing units):
- layer "RED" with colour 1, layer "GREEN" with colour 3;
- block "TRI" with base point (1, 0, 0) holding a closed LWPOLYLINE
  (0,0) (2,0) (2,1) on layer "RED" by layer;
- INSERT of "TRI" at (10, 0, 0), rotated 90 degrees, scaled 2, 2, 1;
- LINE (0,0,0)-(3,4,0) colour 5; CIRCLE centre (1,2,3) radius 2 with
  extrusion (0,0,-1) colour 2; ARC centre (0,0) radius 1 from 0 to 90 deg;
- LWPOLYLINE (0,0) (1,0) with bulge 1 on the first vertex, open;
- POLYFACE mesh of two triangles over a unit square at z = 1, layer GREEN;
- 3DFACE (0,0,5) (1,0,5) (1,1,5) (0,1,5) colour 4;
- POINT (7,8,9).
"""
import ezdxf

doc = ezdxf.new("R2004")
doc.layers.add("RED", color=1)
doc.layers.add("GREEN", color=3)

blk = doc.blocks.new(name="TRI", base_point=(1, 0, 0))
blk.add_lwpolyline([(0, 0), (2, 0), (2, 1)], close=True, dxfattribs={"layer": "RED", "color": 256})

msp = doc.modelspace()
msp.add_blockref("TRI", (10, 0, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2, "zscale": 1})
msp.add_line((0, 0, 0), (3, 4, 0), dxfattribs={"color": 5})
msp.add_circle((1, 2, 3), 2, dxfattribs={"color": 2, "extrusion": (0, 0, -1)})
msp.add_arc((0, 0), 1, 0, 90, dxfattribs={"color": 1})
msp.add_lwpolyline([(0, 0, 0, 0, 1), (1, 0, 0, 0, 0)], format="xyseb", dxfattribs={"color": 6})
mesh = msp.add_polyface(dxfattribs={"layer": "GREEN", "color": 256})
mesh.append_faces([[(0, 0, 1), (1, 0, 1), (1, 1, 1)], [(0, 0, 1), (1, 1, 1), (0, 1, 1)]])
mesh.optimize()
msp.add_3dface([(0, 0, 5), (1, 0, 5), (1, 1, 5), (0, 1, 5)], dxfattribs={"color": 4})
msp.add_point((7, 8, 9), dxfattribs={"color": 3})

doc.saveas("ezdxf_r2004.dxf")

# ezdxf_ocs.dxf: object coordinates, elevations, bulges and a placed block,
# with the world points ezdxf itself gives (ezdxf.path.make_path, and
# virtual_entities for the INSERT) noted in the test that reads it.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_polyline2d([(1, 2, 0.5), (3, 4, 0), (5, 1, 0)], format="xyb",
                   dxfattribs={"elevation": (0, 0, 5), "extrusion": (0, 0, -1)})
msp.add_lwpolyline([(0, 0, 0, 0, 0.3), (2, 0, 0, 0, -0.7), (2, 2, 0, 0, 0)], format="xyseb", close=True,
                   dxfattribs={"elevation": 2, "extrusion": (0, 0.6, 0.8)})
unit = 1 / 3 ** 0.5
msp.add_arc((1, 2, 3), 2, 20, 250, dxfattribs={"extrusion": (unit, unit, unit)})
blk = doc.blocks.new(name="B", base_point=(1, 2, 0))
blk.add_line((1, 2, 0), (3, 3, 1))
msp.add_blockref("B", (10, 5, 1), dxfattribs={"rotation": 30, "xscale": 2, "yscale": -1, "zscale": 1})
doc.saveas("ezdxf_ocs.dxf")
