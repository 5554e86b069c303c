"""Reads an AAMA DXF set with ezdxf's recovering reader, for the set writer's tests.

Usage: check_aama_dxf.py <file.dxf> <report.txt>

Report lines, tab-separated:
  NOEZDXF                              ezdxf cannot be imported
  READERROR <message>                  the file does not read
  AUDIT <errors>                       the recovering reader's error count
  BLOCK <name> <layer> <entities>      each block of a panel: its entity types
  INSERT <name> <layer> <x> <y> <rot>  each insert of the model space
Coordinates have three decimals.
"""

import ezdxf_report


def main():
    # The set ends with the cutters' property record at the root of OBJECTS,
    # which the strict reader refuses.
    ezdxf_report.run(ezdxf_report.recovering, report)


def report(doc, auditor, out):
    out.append("AUDIT\t%d" % len(auditor.errors))
    for b in doc.blocks:
        if b.name.startswith("*"):
            continue
        kinds = []
        for e in b:
            k = e.dxftype()
            if k == "POLYLINE":
                k += "/%s/%d" % ("closed" if e.is_closed else "open", len(e.vertices))
            kinds.append(k + "@" + e.dxf.layer)
        out.append("BLOCK\t%s\t%s\t%s" % (b.name, b.block.dxf.layer, " ".join(kinds)))
    for e in doc.modelspace():
        if e.dxftype() == "INSERT":
            p = e.dxf.insert
            out.append("INSERT\t%s\t%s\t%.3f\t%.3f\t%.3f" % (e.dxf.name, e.dxf.layer, p.x, p.y,
                                                            e.dxf.rotation))


main()
