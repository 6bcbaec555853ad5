#!/usr/bin/python3
"""Pairwise alignment with sliding ends against Biopython's PairwiseAligner and EMBOSS
needle (end gaps free, needle's default) on random related pairs.

usage: compare_pairwise_scores.py BENCH_BINARY [pairs per kind]

For every pair it prints nothing when the scores agree; otherwise the pair, the three
scores and the cause. Every printed alignment is also rescored under Biopython's gap model
with free end gaps; that must give the reported score unless the row-start border bites.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

from Bio.Align import PairwiseAligner, substitution_matrices

BLOSUM62 = substitution_matrices.load("BLOSUM62")
PARAMS = {"dna": dict(match=2, mismatch=1, gi=3, gx=1), "protein": dict(gi=8, gx=2)}
LETTERS = {"dna": "ACGT", "protein": "ACDEFGHIKLMNPQRSTVWY"}


def aligner(kind):
    p = PARAMS[kind]
    a = PairwiseAligner()
    a.mode = "global"
    if kind == "dna":
        a.match_score, a.mismatch_score = p["match"], -p["mismatch"]
    else:
        a.substitution_matrix = BLOSUM62
    a.open_gap_score = -(p["gi"] + p["gx"])
    a.extend_gap_score = -p["gx"]
    a.end_gap_score = 0
    return a


def pair_score(kind, x, y):
    if kind == "dna":
        return PARAMS[kind]["match"] if x == y else -PARAMS[kind]["mismatch"]
    return BLOSUM62[x][y]


def rescore(kind, ta, tb):
    """Biopython's model: a gap run costs open + (k - 1) * extend; end gaps free."""
    p = PARAMS[kind]
    n = len(ta)
    first = next(k for k in range(n) if ta[k] != "-" and tb[k] != "-") if any(
        ta[k] != "-" and tb[k] != "-" for k in range(n)) else n
    last = max((k for k in range(n) if ta[k] != "-" and tb[k] != "-"), default=-1)
    score, prev = 0, None
    for k in range(n):
        kind_k = "D" if ta[k] != "-" and tb[k] != "-" else ("H" if ta[k] == "-" else "V")
        if k < first or k > last:
            prev = kind_k
            continue
        if kind_k == "D":
            score += pair_score(kind, ta[k], tb[k])
        elif kind_k == prev:
            score -= p["gx"]
        else:
            score -= p["gi"] + p["gx"]
        prev = kind_k
    return score


def border_bites(ta, tb):
    """The recurrence's borders differ from free end gaps only where a path runs along
    column 0 or row 0 and then turns: residues of one sequence opposite gaps directly
    followed by residues of the other opposite gaps, at either end."""
    kinds = "".join("D" if x != "-" and y != "-" else ("H" if x == "-" else "V") for x, y in zip(ta, tb))
    return bool(re.match(r"^(H+V|V+H)", kinds) or re.search(r"(H+V+|V+H+)$", kinds))


def needle_score(kind, a, b, tmp):
    p = PARAMS[kind]
    fa, fb, out = (os.path.join(tmp, n) for n in ("a.fa", "b.fa", "out.needle"))
    open(fa, "w").write(">a\n%s\n" % a)
    open(fb, "w").write(">b\n%s\n" % b)
    args = ["needle", "-asequence", fa, "-bsequence", fb, "-gapopen", str(p["gi"] + p["gx"]),
            "-gapextend", str(p["gx"]), "-outfile", out, "-auto"]
    if kind == "dna":
        mat = os.path.join(tmp, "DNA21")
        with open(mat, "w") as f:
            f.write("   A  C  G  T\n")
            for x in "ACGT":
                f.write(x + " " + " ".join("%2d" % (p["match"] if x == y else -p["mismatch"]) for y in "ACGT") + "\n")
        args += ["-datafile", mat]
    subprocess.run(args, check=True, capture_output=True)
    m = re.search(r"# Score: (-?[0-9.]+)", open(out).read())
    return float(m.group(1))


def mutate(s, letters, rng):
    out = []
    for c in s:
        r = rng.random()
        if r < 0.15:
            out.append(rng.choice(letters))
        elif r < 0.22:
            continue
        elif r < 0.29:
            out += [c, rng.choice(letters)]
        else:
            out.append(c)
    return "".join(out)


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    have_needle = subprocess.run(["sh", "-c", "command -v needle"], capture_output=True).returncode == 0
    rng = random.Random(48)
    tmp = tempfile.mkdtemp(prefix="velmora-pairscores-")
    for kind in ("dna", "protein"):
        letters = LETTERS[kind]
        pairs = []
        for _ in range(count):
            a = "".join(rng.choice(letters) for _ in range(rng.randint(5, 60)))
            b = mutate(a, letters, rng)
            if rng.random() < 0.5:  # overhanging ends
                b = "".join(rng.choice(letters) for _ in range(rng.randint(0, 8))) + b[rng.randint(0, 5):]
            pairs.append((a, b or "A"))
        path = os.path.join(tmp, kind + ".pairs")
        with open(path, "w") as f:
            for a, b in pairs:
                f.write(a + "\n" + b + "\n")
        lines = subprocess.run([binary, "--pairs", kind, path, "slide"], check=True, capture_output=True,
                               text=True).stdout.split("\n")
        al = aligner(kind)
        same_bio = same_needle = explained = unexplained = rescored_ok = 0
        for k, (a, b) in enumerate(pairs):
            ours, ta, tb = int(lines[3 * k]), lines[3 * k + 1], lines[3 * k + 2]
            bio = al.score(a, b)
            ndl = needle_score(kind, a, b, tmp) if have_needle else None
            bites = border_bites(ta, tb)
            if rescore(kind, ta, tb) == ours:
                rescored_ok += 1
            elif not bites:
                unexplained += 1
                print("  %s RESCORE MISMATCH %s / %s: reported %d, rescored %d" % (kind, ta, tb, ours,
                                                                                  rescore(kind, ta, tb)))
            same_bio += bio == ours
            same_needle += ndl is not None and abs(ndl - ours) < 1e-6
            if bio != ours or (ndl is not None and abs(ndl - ours) > 1e-6):
                if bites or bio > ours:
                    explained += 1
                    cause = ("borders: the path turns off row 0 or column 0, where a column gap pays no "
                             "opening (V starts at S[0][j]) and a row gap starts from go + i*ge"
                             if bites else "row-start border: a row gap leaving column 0 starts from go + i*ge, not 0")
                else:
                    unexplained += 1
                    cause = "UNEXPLAINED"
                print("  %s %s / %s: ours %d, Biopython %g, needle %s -- %s" % (kind, a, b, ours, bio,
                                                                               "%g" % ndl if ndl is not None else "-",
                                                                               cause))
        print("%s: %d pairs; equal to Biopython %d, to needle %s; printed alignments rescored to the reported "
              "score %d; differences explained by the borders %d, unexplained %d" %
              (kind, count, same_bio, same_needle if have_needle else "(needle missing)", rescored_ok, explained,
               unexplained))
    return 0


if __name__ == "__main__":
    sys.exit(main())
