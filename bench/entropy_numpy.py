#!/usr/bin/python3
"""numpy reference for the column-entropy benchmark: reads a FASTA alignment, counts the
characters of each column with np.unique, writes the Shannon entropy (natural logarithm)
of every column, one a line."""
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
with open(sys.argv[2], "w") as out:
    for j in range(L):
        _, counts = np.unique(a[:, j], return_counts=True)
        p = counts / n
        out.write("%d %.4f\n" % (j + 1, float(-(p * np.log(p)).sum())))
