#!/usr/bin/python3
"""numpy reference for the examiner benchmark: reads a FASTA alignment and a file of
"x y" column pairs (from 1), computes every pair's frequencies, entropies, M, R1 and R2
(classes A, C, G, U/T, gap; natural log) and writes one tab-separated line per pair.

Usage: mie_numpy.py ALIGNMENT.fasta PAIRS.txt OUT.txt
"""
import sys
import numpy as np

seqs, cur = [], None
for line in open(sys.argv[1], "rb").read().decode("latin-1").splitlines():
    if line.startswith(">"):
        if cur is not None:
            seqs.append("".join(cur))
        cur = []
    else:
        cur.append(line.strip())
seqs.append("".join(cur))
n, L = len(seqs), max(len(s) for s in seqs)
lut = np.full(256, 4, dtype=np.int64)
for ch, c in (("A", 0), ("C", 1), ("G", 2), ("U", 3), ("T", 3)):
    lut[ord(ch)] = c
    lut[ord(ch.lower())] = c
cls = np.full((n, L), 4, dtype=np.int64)
for i, s in enumerate(seqs):
    b = np.frombuffer(s.encode("latin-1"), dtype=np.uint8)
    cls[i, : len(b)] = lut[b]

pairs = np.loadtxt(sys.argv[2], dtype=np.int64, ndmin=2)
xs, ys = pairs[:, 0] - 1, pairs[:, 1] - 1
P = len(xs)
# Joint counts of all pairs at once: cell index 25 * pair + 5 * x class + y class.
cell = (np.arange(P)[None, :] * 25 + cls[:, xs] * 5 + cls[:, ys]).ravel()
pxy = np.bincount(cell, minlength=25 * P).reshape(P, 5, 5) / n
px, py = pxy.sum(axis=2), pxy.sum(axis=1)


def ent(p, axes):
    with np.errstate(divide="ignore", invalid="ignore"):
        return -np.where(p > 0, p * np.log(np.where(p > 0, p, 1)), 0.0).sum(axis=axes)


hx, hy, hxy = ent(px, 1), ent(py, 1), ent(pxy, (1, 2))
m = hx + hy - hxy
with np.errstate(divide="ignore", invalid="ignore"):
    r1 = np.where(hy > 0, m / np.where(hy > 0, hy, 1), 0.0)
    r2 = np.where(hx > 0, m / np.where(hx > 0, hx, 1), 0.0)
table = np.column_stack([m, r1, r2, hx, hy, hxy, px, py, pxy.reshape(P, 25)])
with open(sys.argv[3], "w") as f:
    for i in range(P):
        f.write("%d\t%d\t" % (xs[i] + 1, ys[i] + 1) + "\t".join("%.4f" % v for v in table[i]) + "\n")
