"""Our site search against EMBOSS restrict, with the same enzymes, on FASTA files.

  compare_restrict.py --dump SITE_DUMP (--table ENZYME.TAB | --biopython-table CONVERTER) [--random N] FASTA...

The enzymes of the table whose two cuts lie within their site are written as an EMBOSS
enzyme file (as rebaseextract writes embossre.enz) and passed with -datafile; restrict runs
on each record, linear and with -plasmid. Ours = 5prime + 1 for "+" hits, 3prime for "-" hits,
both taken modulo n on circular DNA.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_common import canonical, our_sites, read_fasta, read_table, skip, write_random_fasta  # noqa: E402


def emboss_cut(c):
    return c if c > 0 else c - 1  # EMBOSS numbers bases from 1 with no base 0


def restrict_sites(seq_path, datafile, circular, work):
    out = os.path.join(work, "restrict.out")
    args = ["restrict", "-sequence", seq_path, "-enzymes", "all", "-datafile", datafile, "-sitelen", "3",
            "-nolimit", "-nocommercial", "-outfile", out, "-auto"] + (["-plasmid"] if circular else [])
    res = subprocess.run(args, capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit("restrict failed: " + res.stderr)
    sites, header = {}, False
    with open(out) as f:
        for line in f:
            cols = line.split()
            if cols[:3] == ["Start", "End", "Strand"]:
                header = True
                continue
            if not header or not cols or line.startswith("#"):
                header = header and bool(cols)
                continue
            start, end, strand, name = int(cols[0]), int(cols[1]), cols[2], cols[3]
            sites.setdefault(name, []).append((start, end, strand, int(cols[5]), int(cols[6])))
    # A window matched on both strands (restrict does so for sites like GTSAC) is ours once,
    # from the top strand.
    out = {}
    for name, hits in sites.items():
        top = {(s, e) for s, e, strand, _, _ in hits if strand == "+"}
        out[name] = [five + 1 if strand == "+" else three for s, e, strand, five, three in hits
                     if strand == "+" or (s, e) not in top]
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--table")
    ap.add_argument("--biopython-table", help="scripts/enzyme-table: compare on Biopython's converted list")
    ap.add_argument("--random", type=int, default=0)
    ap.add_argument("fasta", nargs="*")
    a = ap.parse_args()
    if not shutil.which("restrict"):
        skip("EMBOSS restrict is not on PATH; install the Debian package emboss")
    for f in a.fasta:
        if not os.path.exists(f):
            skip("%s is missing; install the Debian package emboss-test" % f)
    work = tempfile.mkdtemp(prefix="velmora-restrict-")
    try:
        if a.biopython_table:
            a.table = os.path.join(work, "biopython.tab")
            res = subprocess.run(["/usr/bin/python3", a.biopython_table, "biopython", "-o", a.table],
                                 capture_output=True, text=True)
            if res.returncode != 0:
                skip("Biopython's enzyme list could not be converted; install the Debian package python3-biopython")
        enzymes = [e for e in read_table(a.table)
                   if 0 <= e[2] <= len(e[1]) and 0 <= e[2] + e[3] <= len(e[1]) and len(e[1]) >= 3]
        datafile = os.path.join(work, "embossre.enz")
        with open(datafile, "w") as f:
            f.write("# enzymes of %s\n" % a.table)
            for name, rec, cut, overhang in enzymes:
                f.write("%s\t%s\t%d\t2\t%d\t%d\t%d\t0\t0\n" % (name, rec, len(rec), 1 if overhang == 0 else 0,
                                                            emboss_cut(cut), emboss_cut(cut + overhang)))
        table = os.path.join(work, "enzyme.tab")
        with open(table, "w") as f:
            f.write("..\n")
            for name, rec, cut, overhang in enzymes:
                f.write("%s %d %s %d ! >\n" % (name, cut, rec, overhang))
        files = list(a.fasta) + ([write_random_fasta(work, a.random)] if a.random else [])
        failures, compared = 0, 0
        for path in files:
            records = read_fasta(path)
            for circular in (False, True):
                ours = our_sites(a.dump, table, path, circular)
                for index, (title, seq) in enumerate(records, start=1):
                    one = os.path.join(work, "one.fasta")
                    with open(one, "w") as f:
                        f.write(">one\n%s\n" % seq)
                    theirs = restrict_sites(one, datafile, circular, work)
                    n = len(seq)
                    for name, _, _, _ in enzymes:
                        mine = [p for p, _ in ours.get((index, name), [])]
                        if len(mine) >= 500:
                            continue
                        other = theirs.get(name, [])
                        if circular:
                            mine, other = canonical(mine, n), canonical(other, n)
                        else:
                            mine, other = sorted(mine), sorted(other)
                        compared += 1
                        if mine != other:
                            failures += 1
                            print("DIFF %s %s %s: ours %s, restrict %s" % (
                                os.path.basename(path), title, name + (" circular" if circular else " linear"),
                                mine[:20], other[:20]))
        print("%d enzyme lists compared on %d files, %d differ" % (compared, len(files), failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
