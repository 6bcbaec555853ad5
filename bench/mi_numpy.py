#!/usr/bin/python3
"""numpy reference for the mutual-information benchmark: reads a FASTA alignment, then
computes M, R1 and R2 of every column pair (one-hot matrix product for the joint counts,
then the entropies). Prints the calculation's seconds and a checksum; the benchmark times
the whole process."""
import sys
import time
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
for ch, c in (("A", 0), ("G", 1), ("C", 2), ("U", 3), ("T", 3)):
    lut[ord(ch)] = c
    lut[ord(ch.lower())] = c
cls = np.full((n, L), 4, dtype=np.int64)
for i, s in enumerate(seqs):
    b = np.frombuffer(s.encode("latin-1"), dtype=np.uint8)
    cls[i, : len(b)] = lut[b]

t0 = time.perf_counter()
onehot = np.zeros((n, L * 5))
onehot[np.arange(n)[:, None], np.arange(L)[None, :] * 5 + cls] = 1.0
joint = (onehot.T @ onehot) / n                      # (5L, 5L)
joint = joint.reshape(L, 5, L, 5)
with np.errstate(divide="ignore", invalid="ignore"):
    plogp = np.where(joint > 0, joint * np.log(np.where(joint > 0, joint, 1)), 0.0)
    Hxy = -plogp.sum(axis=(1, 3))                    # (L, L)
    f = onehot.sum(axis=0).reshape(L, 5) / n
    H = -np.where(f > 0, f * np.log(np.where(f > 0, f, 1)), 0.0).sum(axis=1)
    M = H[:, None] + H[None, :] - Hxy
    R1 = np.where(H[None, :] > 0, M / H[None, :], 0.0)
    R2 = np.where(H[:, None] > 0, M / H[:, None], 0.0)
elapsed = time.perf_counter() - t0
print("%.4f %.6f" % (elapsed, float(M.sum() + R1.sum() + R2.sum())))
