#!/usr/bin/python3
"""numpy reference for the column-entropy benchmark: reads a FASTA alignment, counts the
characters of every column with np.bincount over the code matrix (a block of rows at a
time, to keep the index array small), writes the Shannon entropy (natural logarithm) of
every column, one a line."""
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
a = np.full((n, L), ord("-"), dtype=np.uint8)
for i, s in enumerate(seqs):
    b = np.frombuffer(s.upper().encode("latin-1"), dtype=np.uint8)
    a[i, : len(b)] = b
counts = np.zeros(L * 256, dtype=np.int64)
cols = np.arange(L, dtype=np.int64) * 256
for r in range(0, n, 1024):
    counts += np.bincount((cols + a[r : r + 1024]).ravel(), minlength=L * 256)
p = counts.reshape(L, 256) / n
with np.errstate(divide="ignore", invalid="ignore"):
    h = -np.where(p > 0, p * np.log(np.where(p > 0, p, 1)), 0.0).sum(axis=1)
with open(sys.argv[2], "w") as out:
    out.writelines("%d %.4f\n" % (j + 1, h[j]) for j in range(L))
