#!/usr/bin/python3
"""Python references for the covariation benchmark. Each reads a FASTA alignment.

  rna_covariation_python.py cov FILE [OUT]  covarying column pairs: each column's residues
                                          relabelled by first occurrence, columns grouped
                                          by that tuple; writes the pairs' positions to OUT,
                                          one pair a line, and prints the number of pairs
  rna_covariation_python.py summary FILE  A, G, C, U (T), gap counts of every column;
                                          prints the sum of all counts
  rna_covariation_python.py pairs FILE    J of every column pair as numpy products of the
                                          five class-indicator matrices (A-U, G-C, G-U,
                                          gap-gap allowed); prints the seconds of the
                                          calculation and the sum of J
"""
import sys
import time


def read_fasta(path):
    seqs, cur = [], None
    for line in open(path, "rb").read().decode("latin-1").splitlines():
        if line.startswith(">"):
            if cur is not None:
                seqs.append("".join(cur))
            cur = []
        elif cur is not None:
            cur.append(line.strip())
    if cur is not None:
        seqs.append("".join(cur))
    return seqs


def norm(s):
    return s.upper().replace("-", "~").replace(".", "~").replace("*", "~")


def covariation(seqs, out=None):
    L = max(len(s) for s in seqs)
    seqs = [norm(s).ljust(L, "~") for s in seqs]
    groups = {}
    for c, col in enumerate(zip(*seqs)):
        seen = {}
        pattern = tuple(seen.setdefault(r, len(seen)) for r in col)
        if len(seen) > 1:
            groups.setdefault(pattern, []).append(c)
    if out:
        with open(out, "w") as f:
            for g in groups.values():
                f.writelines("%d\t%d\n" % (x + 1, y + 1) for x in g for y in g if x != y)
    return sum(len(g) * (len(g) - 1) for g in groups.values())


def summary(seqs):
    L = max(len(s) for s in seqs)
    total = 0
    for col in zip(*[s.ljust(L, " ") for s in seqs]):
        t = "".join(col)
        a = t.count("A") + t.count("a")
        g = t.count("G") + t.count("g")
        c = t.count("C") + t.count("c")
        u = t.count("T") + t.count("t") + t.count("U") + t.count("u")
        gap = t.count("-") + t.count("~") + t.count(".")
        total += a + g + c + u + gap
    return total


def pairs(seqs):
    import numpy as np
    n, L = len(seqs), max(len(s) for s in seqs)
    lut = np.full(256, -1, dtype=np.int64)
    for ch, k in (("A", 0), ("G", 1), ("C", 2), ("U", 3), ("T", 3), ("-", 4), (".", 4), ("~", 4), ("*", 4)):
        lut[ord(ch)] = k
        lut[ord(ch.lower())] = k
    cls = np.full((n, L), 4, dtype=np.int64)
    for i, s in enumerate(seqs):
        b = np.frombuffer(s.encode("latin-1"), dtype=np.uint8)
        cls[i, : len(b)] = lut[b]
    codes = [2, 3, 5, 9, 14]
    allowed = {11, 8, 12, 28}
    t0 = time.perf_counter()
    ind = [(cls == k).astype(np.float32) for k in range(5)]
    J = np.zeros((L, L), dtype=np.float32)
    for a in range(5):
        partner = sum(ind[b] for b in range(5) if codes[a] + codes[b] in allowed)
        if not isinstance(partner, int):
            J += ind[a].T @ partner
    seconds = time.perf_counter() - t0
    return seconds, int(J.sum(dtype=np.float64))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    seqs = read_fasta(path)
    if mode == "cov":
        print(covariation(seqs, sys.argv[3] if len(sys.argv) > 3 else None))
    elif mode == "summary":
        print(summary(seqs))
    else:
        seconds, total = pairs(seqs)
        print("%.4f %d" % (seconds, total))


if __name__ == "__main__":
    main()
