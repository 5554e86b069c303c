"""What Python's XML parser reads of a pattern XML file: per pattern its
name, position and rotation, then one line per polyline with its point
type and coordinates."""
import sys
import xml.etree.ElementTree as ET


def local(tag):
    return tag.rsplit("}", 1)[-1]


root = ET.parse(sys.argv[1]).getroot()
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for pattern in root:
        if local(pattern.tag) != "pattern":
            continue
        for child in pattern:
            name = local(child.tag)
            if name in ("st", "v", "s"):
                out.write(child.get("n") + "=" + child.get("d") + "\n")
            elif name == "poly":
                e = next(c for c in child if local(c.tag) == "e")
                va = next(c for c in child if local(c.tag) == "va")
                out.write(e.get("pt") + ":" + " | ".join(v.get("d") for v in va) + "\n")
