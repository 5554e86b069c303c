"""Reads a DXF file with ezdxf and reports what it found, for the writer's tests.

Usage: check_dxf.py <file.dxf> <report.txt>

The report is a text file of tab-separated lines:
  NOEZDXF                           ezdxf cannot be imported
  READERROR <message>               ezdxf.readfile failed
  AUDIT <errors> <fixes>            the auditor's counts, then one
  AUDITERROR <code> <message>       line per error
  EXTENTS <min x y z> <max x y z>   the header's $EXTMIN and $EXTMAX
  LAYER <name> <colour>             each layer of the table
  ENTITY <owner> <type> <layer> <colour> <extra> <geometry>
                                    each entity of the model space (owner
                                    "*MODEL"), of each block (owner the
                                    block name) and, placed in world
                                    coordinates, of each INSERT of the model
                                    space (owner "INSERT:" and the block
                                    name); extra is the block name of an
                                    INSERT, the vertex and face counts of a
                                    POLYLINE, the text of a TEXT; geometry
                                    is world coordinates, four decimals:
                                    LINE start end, POINT location, CIRCLE
                                    centre radius, ARC centre radius start
                                    point end point
  END
Names and texts are given with their DXF escapes ("\\U+XXXX") decoded, as
ezdxf's own decode_dxf_unicode does.
"""

import sys


def main():
    source, report = sys.argv[1], sys.argv[2]
    lines = []
    try:
        import ezdxf
    except ImportError:
        lines.append("NOEZDXF")
        write(report, lines)
        return
    try:
        doc = ezdxf.readfile(source)
    except Exception as exc:  # any failure to read is the test's finding
        lines.append("READERROR\t" + str(exc).replace("\n", " "))
        write(report, lines)
        return
    auditor = doc.audit()
    lines.append("AUDIT\t%d\t%d" % (len(auditor.errors), len(auditor.fixes)))
    for err in auditor.errors:
        lines.append("AUDITERROR\t%s\t%s" % (int(err.code), err.message))
    extents = list(doc.header.get("$EXTMIN", (0, 0, 0))) + list(doc.header.get("$EXTMAX", (0, 0, 0)))
    lines.append("EXTENTS\t" + " ".join("%g" % v for v in extents))
    for layer in doc.layers:
        lines.append("LAYER\t%s\t%d" % (decoded(layer.dxf.name), layer.dxf.color))
    report_space(lines, "*MODEL", doc.modelspace())
    for insert in doc.modelspace().query("INSERT"):
        report_space(lines, "INSERT:" + decoded(insert.dxf.name), insert.virtual_entities())
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        report_space(lines, decoded(block.name), block)
    lines.append("END")
    write(report, lines)


def report_space(lines, owner, space):
    for e in space:
        kind = e.dxftype()
        extra = ""
        if kind == "INSERT":
            extra = decoded(e.dxf.name)
        elif kind == "POLYLINE":
            if e.is_poly_face_mesh:
                extra = "%d %d" % (len(e.vertices) - len(list(e.faces())), len(list(e.faces())))
            else:
                extra = "%d 0" % len(e.vertices)
        elif kind == "TEXT":
            extra = decoded(e.dxf.text)
        lines.append("ENTITY\t%s\t%s\t%s\t%d\t%s\t%s" % (owner, kind, decoded(e.dxf.layer), e.dxf.color, extra,
                                                         geometry(e)))


def decoded(text):
    import ezdxf
    return ezdxf.decode_dxf_unicode(text) if ezdxf.has_dxf_unicode(text) else text


def geometry(e):
    kind = e.dxftype()
    if kind == "LINE":
        values = list(e.dxf.start) + list(e.dxf.end)
    elif kind == "POINT":
        values = list(e.dxf.location)
    elif kind in ("CIRCLE", "ARC"):
        ocs = e.ocs()
        values = list(ocs.to_wcs(e.dxf.center)) + [e.dxf.radius]
        if kind == "ARC":
            values += list(e.start_point) + list(e.end_point)
    else:
        return ""
    return " ".join("%.4f" % (v + 0.0) for v in values)


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
