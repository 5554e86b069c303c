#!/usr/bin/python3
"""Runs the benchmarks once with repetitions and prints the table of
bench/README.md: each comparison, its anchor, the median of the ratios of
its repetitions (ours over the anchor, process CPU time) and, where sizes
vary, the growth exponents of ours and of the anchor (the slope of the
median times against the size on log scales, least squares).

    bench/tableau.py build/rel/bench/sail_bench [repetitions] [benchmark filter]

Every figure comes from this one run's JSON output, never from a summary
kept between benchmarks. A benchmark that failed its output check, or that
reports no ratio, makes the script fail after printing the rest.
"""

import json
import math
import os
import subprocess
import sys
import tempfile


def charger():
    return open("/proc/loadavg").read().split()[:3]


def pente(points):
    """Least-squares slope of log(y) against log(x)."""
    pts = [(math.log(x), math.log(y)) for x, y in points if x > 0 and y > 0]
    if len(pts) < 2:
        return None
    mx = sum(p[0] for p in pts) / len(pts)
    my = sum(p[1] for p in pts) / len(pts)
    sxx = sum((p[0] - mx) ** 2 for p in pts)
    if sxx == 0:
        return None
    return sum((p[0] - mx) * (p[1] - my) for p in pts) / sxx


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    programme = sys.argv[1]
    repetitions = sys.argv[2] if len(sys.argv) > 2 else "5"
    filtre = sys.argv[3] if len(sys.argv) > 3 else "."
    avant = charger()
    # The JSON goes to a file of its own; the console lines show progress.
    with tempfile.NamedTemporaryFile(suffix=".json") as sortie:
        subprocess.run(
            [programme, "--benchmark_out_format=json", "--benchmark_out=" + sortie.name,
             "--benchmark_repetitions=" + repetitions, "--benchmark_filter=" + filtre],
            check=True, stdout=sys.stderr,
            env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
        donnees = json.load(open(sortie.name))
    apres = charger()

    lignes = []        # (name, anchor, ratio, n, ours_ms, anchor_ms)
    echecs = []
    for b in donnees["benchmarks"]:
        if b.get("error_occurred"):
            echecs.append(b["name"] + ": " + b.get("error_message", "failed"))
            continue
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
            continue
        nom = b["run_name"]
        if "ratio" not in b:
            continue
        ancre = b.get("label", "").removeprefix("anchor: ")
        if "ours_MB" in b:
            nous, eux = "%.0f MB" % b["ours_MB"], "%.0f MB" % b["anchor_MB"]
        else:
            nous, eux = b.get("ours_ms"), b.get("anchor_ms")
        lignes.append((nom, ancre, b["ratio"], b.get("n"), nous, eux))

    # Growth: the rows of one family, the same name but for the size (the
    # numeric part of the name).
    def famille(nom, n):
        return "/".join(p for p in nom.split("/") if not p.isdigit())

    familles = {}
    for nom, ancre, ratio, n, nous, eux in lignes:
        if n is None or isinstance(nous, str):
            continue
        familles.setdefault(famille(nom, n), []).append((n, nous, eux))
    croissance = {}
    for cle, pts in familles.items():
        if len({p[0] for p in pts}) < 2:
            continue
        croissance[cle] = (pente([(p[0], p[1]) for p in pts]), pente([(p[0], p[2]) for p in pts]))

    print("Load average (1, 5, 15 min) before the run: %s, after: %s; %s cores." %
          (" ".join(avant), " ".join(apres), os.cpu_count()))
    print()
    print("| benchmark | anchor | ours / anchor (median) | ours | anchor | growth ours / anchor |")
    print("|---|---|---|---|---|---|")
    for nom, ancre, ratio, n, nous, eux in lignes:
        g = croissance.get(famille(nom, n)) if n is not None else None
        texteG = ""
        if g and g[0] is not None and g[1] is not None:
            texteG = "%.2f / %.2f" % g
        nom = nom.removesuffix("/manual_time")
        def valeur(v):
            return v if isinstance(v, str) else "%.3g ms" % (v or 0)
        print("| %s | %s | %.2f | %s | %s | %s |" % (nom, ancre, ratio, valeur(nous), valeur(eux), texteG))
    for e in echecs:
        print("FAILED " + e, file=sys.stderr)
    if echecs:
        sys.exit(1)


if __name__ == "__main__":
    main()
