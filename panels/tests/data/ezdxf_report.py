"""The common opening of the ezdxf check scripts: reads argv's DXF file with
`read(ezdxf, path)`, lets `describe(doc, extra, out)` add the report lines and
writes them to argv's report file. `read` returns the document and, for the
recovering reader, its auditor (else None). The lines NOEZDXF and
READERROR <message> say that ezdxf is missing or the file does not read.
"""

import sys


def run(read, describe):
    source, report = sys.argv[1], sys.argv[2]
    out = []
    try:
        import ezdxf
    except ImportError:
        out.append("NOEZDXF")
    else:
        try:
            doc, auditor = read(ezdxf, source)
        except Exception as exc:  # the failure is the finding
            out.append("READERROR\t" + str(exc).replace("\n", " "))
        else:
            describe(doc, auditor, out)
    with open(report, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def strict(ezdxf, source):
    return ezdxf.readfile(source), None


def recovering(ezdxf, source):
    from ezdxf import recover
    return recover.readfile(source)
