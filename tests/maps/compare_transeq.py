"""The restriction map's frame lines against EMBOSS transeq, on FASTA files.

  compare_transeq.py --dump RESTMAP_DUMP --codon CODON.TAB [--random N] FASTA...

restmap_dump --frames gives each frame line of the report read left to right (the bottom
frames' letters reversed). transeq translates the same record with -frame F; the bottom
frames take -alternative, which starts frame -1 at the last base as the map does. transeq
also translates one or two bases left at the end (X, or the amino acid their two bases
already decide), which the map leaves out.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_common import read_fasta, skip, write_random_fasta  # noqa: E402


def transeq(seq, frame, work):
    src, out = os.path.join(work, "one.fasta"), os.path.join(work, "one.pep")
    with open(src, "w") as f:
        f.write(">one\n%s\n" % seq)
    args = ["transeq", "-sequence", src, "-frame", str(frame), "-outseq", out, "-auto"]
    if frame < 0:
        args.append("-alternative")
    res = subprocess.run(args, capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit("transeq failed: " + res.stderr)
    with open(out) as f:
        return "".join(l.strip() for l in f if not l.startswith(">"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--codon", required=True)
    ap.add_argument("--random", type=int, default=0)
    ap.add_argument("fasta", nargs="*")
    a = ap.parse_args()
    if not shutil.which("transeq"):
        skip("EMBOSS transeq is not on PATH; install the Debian package emboss")
    for f in a.fasta:
        if not os.path.exists(f):
            skip("%s is missing; install the Debian package emboss-test" % f)
    work = tempfile.mkdtemp(prefix="velmora-transeq-")
    try:
        files = list(a.fasta)
        if a.random:  # three lengths: no base, one base and two bases left over
            files += [write_random_fasta(work, a.random + k, seed=k + 1) for k in range(3)]
        failures, compared = 0, 0
        for path in files:
            res = subprocess.run([a.dump, "--frames", a.codon, path], capture_output=True, text=True)
            if res.returncode != 0:
                sys.exit("restmap_dump failed: " + res.stderr)
            ours = {}
            for line in res.stdout.splitlines():
                rec, frame, letters = (line.split("\t") + [""])[:3]
                ours[(int(rec), int(frame))] = letters
            for index, (title, seq) in enumerate(read_fasta(path), start=1):
                for frame in (1, 2, 3, -1, -2, -3):
                    mine, theirs = ours.get((index, frame), ""), transeq(seq, frame, work)
                    compared += 1
                    # One or two bases left: transeq may still name them (X, or the amino
                    # acid when the third base does not matter); the map leaves them out.
                    left = (len(seq) - (abs(frame) - 1)) % 3
                    if not (theirs == mine or (left and len(theirs) == len(mine) + 1 and theirs.startswith(mine))):
                        failures += 1
                        print("DIFF %s %s frame %d: ours %s..., transeq %s..." % (
                            os.path.basename(path), title, frame, mine[:40], theirs[:40]))
        print("%d frame lines compared on %d files, %d differ" % (compared, len(files), failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
