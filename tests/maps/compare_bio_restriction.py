"""Our site search against Biopython's Bio.Restriction, on its own enzyme list, on FASTA files.

  compare_bio_restriction.py --dump SITE_DUMP --converter scripts/enzyme-table [--random N] FASTA...

The installed Biopython list is converted into our layout in a temporary folder. For each
enzyme with one cut pair, Enzyme.search runs linear and circular and Enzyme.catalyse linear; ours are
turned into Biopython's convention (the first base after the top-strand cut): "+" hits as they
are, "-" hits (ours is the base before the bottom-strand cut) minus the overhang plus one.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_common import canonical, our_sites, read_fasta, read_table, skip, write_random_fasta  # noqa: E402


def fragment_lengths(cuts, n, circular):
    if not cuts:
        return [n]
    if circular:
        return sorted([n - cuts[-1] + cuts[0]] + [b - a for a, b in zip(cuts, cuts[1:])])
    edges = [1] + cuts + [n + 1]
    return sorted(b - a for a, b in zip(edges, edges[1:]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--converter", required=True)
    ap.add_argument("--random", type=int, default=0)
    ap.add_argument("fasta", nargs="*")
    a = ap.parse_args()
    try:
        from Bio import Restriction
        from Bio.Restriction import Restriction_Dictionary as RD
        from Bio.Seq import Seq
    except ImportError:
        skip("Bio.Restriction is not available; install the Debian package python3-biopython")
    for f in a.fasta:
        if not os.path.exists(f):
            skip("%s is missing; install the Debian package emboss-test" % f)
    work = tempfile.mkdtemp(prefix="velmora-biorestriction-")
    try:
        table = os.path.join(work, "enzyme.tab")
        res = subprocess.run([sys.executable, a.converter, "biopython", "-o", table], capture_output=True, text=True)
        if res.returncode != 0:
            sys.exit("conversion failed: " + res.stderr)
        enzymes = [e for e in read_table(table) if RD.rest_dict[e[0]]["scd5"] is None]
        files = list(a.fasta) + ([write_random_fasta(work, a.random)] if a.random else [])
        failures, compared, capped = 0, 0, 0
        for path in files:
            records = read_fasta(path)
            for circular in (False, True):
                ours = our_sites(a.dump, table, path, circular)
                for index, (title, seq) in enumerate(records, start=1):
                    n = len(seq)
                    dna = Seq(seq.upper())
                    # Fragments of linear DNA only: Biopython 1.80's circular catalyse gives
                    # fragments that add up to more than the sequence.
                    for name, rec, cut, overhang in enzymes:
                        hits = ours.get((index, name), [])
                        if len(hits) >= 500:
                            capped += 1
                            continue
                        mine = [p if s == "+" else p - overhang + 1 for p, s in hits]
                        enzyme = getattr(Restriction, name)
                        theirs = enzyme.search(dna, linear=not circular)
                        if circular:
                            mine, theirs = canonical(mine, n), canonical(theirs, n)
                        else:
                            mine, theirs = sorted(p for p in mine if 1 < p <= n), sorted(theirs)
                        frags = [] if circular else sorted(len(f) for f in enzyme.catalyse(dna, linear=True))
                        compared += 1
                        if mine != theirs or (not circular and fragment_lengths(mine, n, False) != frags):
                            failures += 1
                            print("DIFF %s %s %s: ours %s, Biopython %s; fragments %s, Biopython %s" % (
                                os.path.basename(path), title, name + (" circular" if circular else " linear"),
                                mine[:12], theirs[:12], fragment_lengths(mine, n, circular)[:12], frags[:12]))
        print("%d enzyme lists compared on %d files (%d enzymes), %d at the 500-site cap left out, %d differ"
              % (compared, len(files), len(enzymes), capped, failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
