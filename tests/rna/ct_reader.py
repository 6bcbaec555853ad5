#!/usr/bin/python3
"""Independent CT structure file checks for the tests and the benchmark.

ct_reader.py read FILE
    Reads a CT file, checks every line (numbering, neighbours, symmetric partners) and
    prints the title, the sequence and one "i j" line per pair (i < j).
ct_reader.py write SEQFILE MASKFILE OUT
    Pairs the mask (one stack per bracket kind) and writes the CT file of the sequence
    (both files hold one line, already without gaps), synced to disk; prints the
    seconds it took.
"""
import os
import sys
import time

OPEN, CLOSE = "<([{", ">)]}"


def fail(msg):
    sys.stderr.write(msg + "\n")
    sys.exit(1)


def read(path):
    lines = open(path, "rb").read().decode("latin-1").split("\n")
    if lines[-1] == "":
        lines.pop()
    head = lines[0]
    if not head.startswith("  "):
        fail("header must start with two blanks")
    count, rest = head[2:].split(" ", 1)
    if not rest.startswith("ENERGY = 0 "):
        fail("header lacks ENERGY = 0")
    n = int(count)
    title = rest[len("ENERGY = 0 "):]
    if len(lines) != n + 1:
        fail("expected %d base lines, found %d" % (n, len(lines) - 1))
    seq, partner = [], [0] * (n + 1)
    for i in range(1, n + 1):
        f = lines[i].split()
        if len(f) != 6:
            fail("line %d has %d fields" % (i, len(f)))
        idx, base, prev, nxt, pair, idx2 = int(f[0]), f[1], int(f[2]), int(f[3]), int(f[4]), int(f[5])
        if idx != i or idx2 != i or prev != i - 1 or nxt != (0 if i == n else i + 1):
            fail("line %d numbering" % i)
        if not (0 <= pair <= n) or pair == i:
            fail("line %d partner %d" % (i, pair))
        seq.append(base)
        partner[i] = pair
    for i in range(1, n + 1):
        if partner[i] and partner[partner[i]] != i:
            fail("partner of %d is not symmetric" % i)
    out = [title, "".join(seq)]
    out += ["%d %d" % (i, partner[i]) for i in range(1, n + 1) if partner[i] > i]
    sys.stdout.write("\n".join(out) + "\n")


def write(seq_path, mask_path, out_path):
    seq = open(seq_path, "rb").read().decode("latin-1").strip("\n")
    mask = open(mask_path, "rb").read().decode("latin-1").strip("\n")
    t0 = time.perf_counter()
    n = len(seq)
    partner = [0] * n
    stacks = {c: [] for c in OPEN}
    closer = dict(zip(CLOSE, OPEN))
    for m, c in enumerate(mask[:n]):
        if c in stacks:
            stacks[c].append(m)
        elif c in closer and stacks[closer[c]]:
            o = stacks[closer[c]].pop()
            partner[o], partner[m] = m + 1, o + 1
    lines = ["  %d ENERGY = 0 %s" % (n, "python")]
    for m in range(1, n + 1):
        b = seq[m - 1]
        if "a" <= b <= "z":
            b = b.upper()
        lines.append("%5d %s%8d%5d%5d%5d" % (m, b, m - 1, 0 if m == n else m + 1, partner[m - 1], m))
    with open(out_path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("latin-1"))
        # On disk before it counts as written, as the program's own saving does.
        f.flush()
        os.fsync(f.fileno())
    print("%.4f" % (time.perf_counter() - t0))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        fail(__doc__)
