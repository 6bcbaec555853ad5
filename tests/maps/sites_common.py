"""Shared parts of the site comparisons: FASTA files, our table and our search (site_dump)."""
import os
import random
import subprocess
import sys

SKIP = 77  # ctest's skip code: a missing program or data set never passes


def skip(message):
    print("SKIPPED: " + message)
    sys.exit(SKIP)


def read_fasta(path):
    """Records as (name, sequence); the same reading as site_dump: blanks dropped."""
    records = []
    with open(path, encoding="latin-1") as f:
        for line in f.read().splitlines():
            if line.startswith(">"):
                records.append([line[1:].strip() or "record %d" % (len(records) + 1), ""])
            elif records:
                records[-1][1] += line.replace(" ", "").replace("\t", "")
    return [(n, s) for n, s in records]


def write_random_fasta(folder, length, seed=20261215):
    rng = random.Random(seed)
    seq = "".join(rng.choice("ACGT") for _ in range(length))
    path = os.path.join(folder, "random%d.fasta" % length)
    with open(path, "w") as f:
        f.write(">random%d\n" % length)
        for i in range(0, len(seq), 60):
            f.write(seq[i:i + 60] + "\n")
    return path


def read_table(path):
    """Enzymes of our layout in file order, as (name, recognition, cut, overhang); ';' lines skipped."""
    out, body = [], False
    with open(path, encoding="latin-1") as f:
        for line in f.read().splitlines():
            if not body:
                body = line == ".."
                continue
            if len(line) <= 5 or line.startswith(";"):
                continue
            name, cut, site, overhang = line.split()[:4]
            out.append((name, "".join(c for c in site if c.isalpha()).upper(), int(cut), int(overhang)))
    return out


def our_sites(dump, table, fasta, circular):
    """{(record index, enzyme): [(position, strand), ...]} from site_dump, in the order found."""
    args = [dump, table, fasta] + (["--circular"] if circular else [])
    res = subprocess.run(args, capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit("site_dump failed: " + res.stderr)
    out = {}
    for line in res.stdout.splitlines():
        rec, name, hits = line.split("\t")
        out[(int(rec), name)] = [(int(h[:-2]), h[-1]) for h in hits.split(",")]
    return out


def canonical(positions, n):
    """Cut positions on circular DNA: base 0 and base n are the same cut."""
    return sorted((p - 1) % n + 1 for p in positions)
