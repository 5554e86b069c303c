#!/usr/bin/python3
"""Runs the benchmarks with repetitions and prints the table of
bench/README.md: each comparison, its anchor, the median of the ratios of
its repetitions (ours over the anchor, process CPU time) and, where sizes
vary, the growth exponents of ours and of the anchor (the slope of the
median times against the size on log scales, least squares).

    bench/tableau.py [--out DIR] build/rel/bench/sail_bench [repetitions] [filter...]
    bench/tableau.py --json FILE...
    bench/tableau.py --smoke [--leave-out FILTER]... build/test/bench/sail_bench [filter...]

Each benchmark function (all its sizes and arguments) runs in a process
of its own, one after the other (on a shared machine, one benchmark at a
time), so that nothing one leaves in the process (the allocator's
settings, a warm heap, caches filled) weighs on another; the filters
choose the functions. --out keeps each run's JSON output there. --json
prints the table of JSON outputs kept before.

Every figure comes from one run's JSON output, never from a summary kept
between benchmarks. A benchmark that failed its output check, or whose
median reports no ratio, a ratio of 0 or a memory figure of 0, makes the
script fail after printing the rest.

--smoke is the tests' short pass: each benchmark chosen runs one iteration
of its smallest case (the first registered size of each of its variants,
under SAIL_BENCH_SMOKE, which gives the heavy ones a smaller size), output
check included, all in one process; it fails on a failed check, a missing
ratio or a figure of 0, a case that did not run, and a program that stops
abnormally. --leave-out leaves out the benchmarks its filter matches.
"""

import argparse
import json
import math
import os
import re
import resource
import subprocess
import sys
import tempfile
import time


def charger():
    return " ".join(open("/proc/loadavg").read().split()[:3])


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


def lancer(programme, repetitions, filtre, dossier):
    """One run of the program on one filter; its JSON output."""
    fichier = tempfile.NamedTemporaryFile(suffix=".json", delete=dossier is None,
                                          dir=dossier, prefix="bench-")
    with fichier:
        # The JSON goes to a file of its own; the console lines show progress.
        subprocess.run(
            [programme, "--benchmark_out_format=json", "--benchmark_out=" + fichier.name,
             "--benchmark_repetitions=" + repetitions, "--benchmark_filter=" + filtre],
            check=True, stdout=sys.stderr,
            env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
        return json.load(open(fichier.name))


def cas(programme, filtre):
    """The benchmarks (every size and argument) the filter chooses, in the program's order."""
    sortie = subprocess.run([programme, "--benchmark_list_tests=true", "--benchmark_filter=" + filtre],
                            check=True, capture_output=True, text=True,
                            env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
    return sortie.stdout.split()


def fonctions(programme, filtre):
    """The benchmark functions the filter chooses, in the program's order."""
    vues = []
    for ligne in cas(programme, filtre):
        nom = ligne.split("/")[0]
        if nom not in vues:
            vues.append(nom)
    return vues


def variante(nom):
    """A benchmark's name without its sizes (its unnamed numbers) and the
    parts the library adds: the cases of one variant differ only in size."""
    return "/".join(p for p in famille(nom).split("/")
                    if p not in ("manual_time", "real_time") and not p.startswith("iterations:"))


def plusPetits(noms):
    """The first registered case of each variant, the smallest by the
    benchmarks' rule of registering their sizes in growing order."""
    vues, choisis = set(), []
    for nom in noms:
        if variante(nom) not in vues:
            vues.add(variante(nom))
            choisis.append(nom)
    return choisis


def cpuEnfants():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def fumee(programme, pris, laisses):
    """The tests' short pass; the reasons of the failures, empty when none."""
    os.environ["SAIL_BENCH_SMOKE"] = "1"  # the listing too registers the smoke sizes
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    tous = cas(programme, ".")
    echecs, choisis = [], []
    for f in pris or ["."]:
        trouves = [c for c in tous if re.search(f, c) and not any(re.search(l, c) for l in laisses)]
        if not trouves:
            echecs.append("the filter %s chooses no benchmark" % f)
        choisis += [c for c in plusPetits(trouves) if c not in choisis]
    if not choisis:
        return echecs
    # One process for them all: a sanitized program takes seconds to start,
    # and the short pass keeps no figure that another benchmark could sway.
    debut, cpu = time.monotonic(), cpuEnfants()
    with tempfile.NamedTemporaryFile(suffix=".json", prefix="bench-smoke-") as fichier:
        run = subprocess.run([programme, "--benchmark_out_format=json", "--benchmark_out=" + fichier.name,
                              "--benchmark_min_time=0",
                              "--benchmark_filter=^(%s)$" % "|".join(re.escape(c) for c in choisis)],
                             stdout=sys.stderr, env=env)
        if run.returncode != 0:
            return echecs + ["the program stopped with status %d" % run.returncode]
        donnees = json.load(open(fichier.name))
    lus = set()
    for b in donnees["benchmarks"]:
        lus.add(b["name"])
        if b.get("error_occurred"):
            echecs.append(b["name"] + ": " + b.get("error_message", "failed"))
        elif not b.get("ratio", 0) > 0 or any(k in b and not b[k] > 0 for k in ("ours_MB", "anchor_MB")):
            echecs.append(b["name"] + ": no ratio, or a figure of 0")
    echecs += ["%s: did not run" % c for c in choisis if c not in lus]
    print("%d benchmarks in %.1f s, %.1f s of CPU time" % (len(choisis), time.monotonic() - debut,
                                                          cpuEnfants() - cpu), file=sys.stderr)
    return echecs


def famille(nom):
    """The rows of one family share the name but for the size (its numeric part)."""
    return "/".join(p for p in nom.split("/") if not p.isdigit())


def tableau(sorties):
    lignes = []  # (name, anchor, ratio, n, ours, anchor's)
    echecs = []
    for donnees in sorties:
        for b in donnees["benchmarks"]:
            if b.get("error_occurred"):
                echecs.append(b["name"] + ": " + b.get("error_message", "failed"))
                continue
            if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
                continue
            nom = b["run_name"]
            if "ratio" not in b:
                echecs.append(nom + ": no ratio")
                continue
            if not b["ratio"] > 0 or any(k in b and not b[k] > 0 for k in ("ours_MB", "anchor_MB")):
                echecs.append(nom + ": a figure of 0")
            ancre = b.get("label", "").removeprefix("anchor: ")
            if "ours_MB" in b:
                nous, eux = "%.0f MB" % b["ours_MB"], "%.0f MB" % b["anchor_MB"]
            else:
                nous, eux = b.get("ours_ms"), b.get("anchor_ms")
            lignes.append((nom, ancre, b["ratio"], b.get("n"), nous, eux))

    familles = {}
    for nom, ancre, ratio, n, nous, eux in lignes:
        if n is None or isinstance(nous, str):
            continue
        familles.setdefault(famille(nom), []).append((n, nous, eux))
    croissance = {}
    for cle, pts in familles.items():
        if len({p[0] for p in pts}) < 2:
            continue
        croissance[cle] = (pente([(p[0], p[1]) for p in pts]), pente([(p[0], p[2]) for p in pts]))

    print("| benchmark | anchor | ours / anchor (median) | ours | anchor | growth ours / anchor |")
    print("|---|---|---|---|---|---|")
    for nom, ancre, ratio, n, nous, eux in lignes:
        g = croissance.get(famille(nom)) if n is not None else None
        texteG = ""
        if g and g[0] is not None and g[1] is not None:
            texteG = "%.2f / %.2f" % g

        def valeur(v):
            return v if isinstance(v, str) else "%.3g ms" % (v or 0)
        print("| %s | %s | %.3g | %s | %s | %s |" % (nom.removesuffix("/manual_time"), ancre, ratio,
                                                     valeur(nous), valeur(eux), texteG))
    return echecs


def main():
    arguments = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    arguments.add_argument("--json", nargs="+", help="JSON outputs kept before")
    arguments.add_argument("--out", help="keeps each run's JSON output in this folder")
    arguments.add_argument("--smoke", action="store_true", help="the tests' short pass of each benchmark")
    arguments.add_argument("--leave-out", action="append", default=[], metavar="FILTER",
                           help="with --smoke, the functions left out")
    arguments.add_argument("programme", nargs="?")
    arguments.add_argument("reste", nargs="*", metavar="[repetitions] filter")
    a = arguments.parse_args()
    if a.smoke:
        if not a.programme:
            arguments.error("--smoke needs a program")
        echecs = fumee(a.programme, a.reste, a.leave_out)
        for e in echecs:
            print("FAILED " + e, file=sys.stderr)
        sys.exit(1 if echecs else 0)
    a.repetitions = a.reste.pop(0) if a.reste and a.reste[0].isdigit() else "5"
    a.filtres = a.reste
    if a.json:
        sorties = [json.load(open(f)) for f in a.json]
        print("From %s." % ", ".join(os.path.basename(f) for f in a.json))
    elif a.programme:
        avant = charger()
        noms = []
        for f in a.filtres or ["."]:
            noms += [n for n in fonctions(a.programme, f) if n not in noms]
        sorties = [lancer(a.programme, a.repetitions, "^%s(/|$)" % n, a.out) for n in noms]
        print("Load average (1, 5, 15 min) before the runs: %s, after: %s; %s cores." %
              (avant, charger(), os.cpu_count()))
    else:
        arguments.error("a program to run, or --json")
    print()
    echecs = tableau(sorties)
    for e in echecs:
        print("FAILED " + e, file=sys.stderr)
    if echecs:
        sys.exit(1)


if __name__ == "__main__":
    main()
