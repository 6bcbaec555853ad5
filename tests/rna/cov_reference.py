#!/usr/bin/python3
"""Brute-force reference for covariation and potential pairings.

Usage: cov_reference.py ALIGNMENT.fasta [--mask TEXT] [--allowed S,S,...]
--allowed lists the code sums of the allowed pairing classes (default 11,8,12,28).
Prints, for every ordered pair of columns i, j in the mask (from 1, i = j included):
  "i j cov wc J"
cov 1 when the columns covary: i != j, both columns split the sequences into the same
groups of equal residues, and neither has one group only; wc 1 when every sequence's
residue at i may pair with its residue at j by the Watson-Crick or G-U rule written
for covariation, else 0 (only meaningful when cov is 1); J the number of sequences whose
two residues have pairing codes above 0 with an allowed sum.
Residues: lower case counts as upper case, '-', '.', '*' and the missing columns of short
rows are the gap '~'; T and U stay distinct for the groups.
"""
import sys

CODES = {"A": 2, "G": 3, "C": 5, "U": 9, "T": 9, "~": 14}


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


def norm(ch):
    if "a" <= ch <= "z":
        ch = ch.upper()
    return "~" if ch in "-.*" else ch


def partition(col):
    groups = {}
    for k, r in enumerate(col):
        groups.setdefault(r, set()).add(k)
    return frozenset(frozenset(g) for g in groups.values())


def wc(xs, ys):
    ok = {"A": "TU~", "T": "AG~", "U": "AG~", "G": "CTU~", "C": "G~"}
    return all(y in ok[x] for x, y in zip(xs, ys) if x in ok)


def main():
    args = sys.argv[1:]
    seqs = read_fasta(args[0])
    mask = None
    allowed = {11, 8, 12, 28}
    if "--mask" in args:
        mask = args[args.index("--mask") + 1]
    if "--allowed" in args:
        text = args[args.index("--allowed") + 1]
        allowed = {int(t) for t in text.split(",") if t}
    L = max(len(s) for s in seqs)
    cols = []
    for c in range(L):
        cols.append([norm(s[c]) if c < len(s) else "~" for s in seqs])
    inmask = [mask is None or (c < len(mask) and mask[c] not in "-~.") for c in range(L)]
    parts = [partition(col) for col in cols]
    out = []
    for i in range(L):
        if not inmask[i]:
            continue
        for j in range(L):
            if not inmask[j]:
                continue
            cov = i != j and parts[i] == parts[j] and len(parts[i]) > 1
            good = wc(cols[i], cols[j])
            J = 0
            for x, y in zip(cols[i], cols[j]):
                a, b = CODES.get(x, 0), CODES.get(y, 0)
                if a and b and (a + b) in allowed:
                    J += 1
            out.append("%d %d %d %d %d" % (i + 1, j + 1, int(cov), int(good), J))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
