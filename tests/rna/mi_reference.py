#!/usr/bin/python3
"""Independent mutual-information reference: numpy, five classes, natural log.

Usage: mi_reference.py ALIGNMENT.fasta [--mask TEXT] [--zero]
Prints one line per pair of the full table, "x y M R1 R2" (columns from 1), for every
included row x and included column y. Classes: A, G, C, U/T, everything else (gaps,
N, ambiguity codes, the missing columns of short rows); lower case counts as upper.
The first included column's diagonal cell is calculated like any pair; later diagonal
cells hold H(x) and ratios 1; with --zero every diagonal cell is 0.
"""
import sys
import numpy as np


def read_fasta(path):
    seqs, cur = [], None
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            if line.startswith(">"):
                if cur is not None:
                    seqs.append("".join(cur))
                cur = []
            elif cur is not None:
                cur.append(line.strip())
    if cur is not None:
        seqs.append("".join(cur))
    return seqs


def main():
    args = sys.argv[1:]
    zero = "--zero" in args
    mask = None
    if "--mask" in args:
        mask = args[args.index("--mask") + 1]
    seqs = read_fasta(args[0])
    n = len(seqs)
    L = max(len(s) for s in seqs)
    lut = np.full(256, 4, dtype=np.int64)
    for ch, c in (("A", 0), ("G", 1), ("C", 2), ("U", 3), ("T", 3)):
        lut[ord(ch)] = c
        lut[ord(ch.lower())] = c
    cls = np.full((n, L), 4, dtype=np.int64)
    for i, s in enumerate(seqs):
        b = np.frombuffer(s.encode("latin-1"), dtype=np.uint8)
        cls[i, : len(b)] = lut[b]
    if mask is None:
        inc = np.ones(L, dtype=bool)
    else:
        inc = np.zeros(L, dtype=bool)
        for k in range(min(L, len(mask))):
            inc[k] = mask[k] not in "-~."
    cols = np.nonzero(inc)[0]
    # One-hot matrix product: the joint counts of every pair of columns at once.
    onehot = np.zeros((n, L * 5))
    onehot[np.arange(n)[:, None], np.arange(L)[None, :] * 5 + cls] = 1.0
    joint = (onehot.T @ onehot).reshape(L, 5, L, 5).transpose(0, 2, 1, 3) / n
    f = onehot.sum(axis=0).reshape(L, 5) / n

    def ent(p):
        p = p[p > 0]
        return float(-(p * np.log(p)).sum())

    H = np.array([ent(f[k]) for k in range(L)])
    x0 = cols[0] if len(cols) else -1
    out = []
    for x in cols:
        for y in cols:
            if y != x or x == x0:
                m = H[x] + H[y] - ent(joint[x, y].ravel())
                r1 = m / H[y] if H[y] > 0 else 0.0
                r2 = m / H[x] if H[x] > 0 else 0.0
                if y == x and zero:
                    m = r1 = r2 = 0.0
            elif zero:
                m = r1 = r2 = 0.0
            else:
                m, r1, r2 = H[x], 1.0, 1.0
            out.append("%d %d %r %r %r" % (x + 1, y + 1, float(m), float(r1), float(r2)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
