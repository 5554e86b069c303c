"""Reads any DXF file of ours with ezdxf's strict reader and audits it, for
the tests that every DXF we write opens in other programs.

Usage: check_dxf_strict.py <file.dxf> <report.txt>

Report lines, tab-separated:
  NOEZDXF                          ezdxf cannot be imported
  READERROR <message>              the strict reader refuses the file
  AUDIT <errors>                   the auditor's error count
  HEADER <name> <value>            $ACADVER and $DWGCODEPAGE
  BLOCK <name>                     each block but the layouts
  TEXT <text>                      each TEXT of the model space and blocks
  LAYER <name> <colour>            each layer an entity is drawn on, once
  DWGPROPS                         the drawing properties are filed where
                                   readers look for them
"""

import ezdxf_report


def main():
    ezdxf_report.run(ezdxf_report.strict, report)


def report(doc, _, out):
    auditor = doc.audit()
    out.append("AUDIT\t%d" % len(auditor.errors))
    for name in ("$ACADVER", "$DWGCODEPAGE"):
        out.append("HEADER\t%s\t%s" % (name, doc.header.get(name, "")))
    layers = {}
    spaces = [doc.modelspace()]
    for b in doc.blocks:
        if b.name.startswith("*"):
            continue
        out.append("BLOCK\t" + b.name)
        spaces.append(b)
    for space in spaces:
        for e in space:
            layers.setdefault(e.dxf.layer, e.dxf.get("color", 256))
            if e.dxftype() == "TEXT":
                out.append("TEXT\t" + e.dxf.text)
    for name in sorted(layers):
        out.append("LAYER\t%s\t%d" % (name, layers[name]))
    if any(o.dxftype() == "XRECORD" for o in doc.objects):
        out.append("DWGPROPS")


main()
