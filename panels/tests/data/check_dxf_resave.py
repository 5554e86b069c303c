"""Reads a DXF file with ezdxf's strict reader, audits it, saves it again
and reads the saved text back, for the tests that a file keeps what it
draws through another program's audit and save.

Usage: check_dxf_resave.py <file.dxf> <report.txt>

Report lines, tab-separated:
  NOEZDXF                      ezdxf cannot be imported
  READERROR <message>          the strict reader refuses the file
  AUDIT <errors> <fixes>       the auditor's counts, without the fix
                               ezdxf (0.18) makes to every POLYLINE of an
                               R12 block, its own files included (it
                               replaces the SEQEND it read)
  FIX <message>                each other fix the auditor made
  INSERTS <read> <resaved>     model-space inserts as read, then in the
                               file ezdxf saved
"""

import io
import re

import ezdxf_report

SEQEND_OF_A_BLOCK = re.compile(r"Deleted SEQEND\(#\w+\) entity with invalid owner handle #None\.")


def main():
    ezdxf_report.run(ezdxf_report.strict, report)


def report(doc, _, out):
    import ezdxf
    auditor = doc.audit()
    fixes = [f.message for f in auditor.fixes if not SEQEND_OF_A_BLOCK.fullmatch(f.message)]
    out.append("AUDIT\t%d\t%d" % (len(auditor.errors), len(fixes)))
    for fix in fixes:
        out.append("FIX\t" + fix)
    read = len(doc.modelspace().query("INSERT"))
    text = io.StringIO()
    doc.write(text)
    again = ezdxf.read(io.StringIO(text.getvalue()))
    out.append("INSERTS\t%d\t%d" % (read, len(again.modelspace().query("INSERT"))))


main()
