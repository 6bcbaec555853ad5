"""scripts/enzyme-table on emboss-test's withrefm (REBASE 106, 33 records), record by record.

  check_withrefm_conversion.py --converter scripts/enzyme-table --dump SITE_DUMP WITHREFM

Each record's expected line was worked out by hand from its <3> site; the converted table must
also load in our reader (site_dump reads it).
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_common import skip  # noqa: E402

# name: (cut, site as written, overhang, first isoschizomer, suppliers); None: left out, no known cut.
EXPECTED = {
    "AaeI": None,                                          # GGATCC
    "AciI": (1, "C'CGC", 2, "", "N"),                      # CCGC(-3/-1)
    "AclI": (2, "AA'CGTT", 2, "Psp1406I", "IN"),
    "BamHI": (1, "G'GATCC", 4, "AacI", "ABCDEFGHIJKLMNOQRSTUV"),
    "BceAI": (17, "ACGGC", 2, "BcefI", "N"),               # ACGGC(12/14)
    "Bsc4I": (7, "CCNNNNN'NNGG", -3, "BsiYI", "I"),
    "Bse1I": (6, "ACTGG", -2, "BsrI", "I"),                # ACTGG(1/-1)
    "BseYI": (1, "C'CCAGC", 4, "", "N"),                   # CCCAGC(-5/-1)
    "BshI": (2, "GG'CC", 0, "HaeIII", "T"),
    "BsiSI": (1, "C'CGG", 2, "HpaII", "C"),
    "BsiYI": (7, "CCNNNNN'NNGG", -3, "AfiI", "M"),
    "BssKI": (0, "'CCNGG", 5, "ScrFI", "N"),
    "BsrI": (6, "ACTGG", -2, "BscHI", "N"),
    "Bsu6I": (7, "CTCTTC", 3, "Ksp632I", "I"),             # CTCTTC(1/4)
    "ClaI": (2, "AT'CGAT", 2, "AagI", "ABHKMNRSTU"),
    "EcoRI": (1, "G'AATTC", 4, "Eco82I", "ABCDEFGHIJKLMNOQRSTUV"),
    "EcoRII": (0, "'CCWGG", 5, "Acc38I", "BEJMOS"),
    "HaeIII": (2, "GG'CC", 0, "AcaIV", "ABGHIJKMNOQRSUXY"),
    "HhaI": (3, "GCG'C", -2, "AspLEI", "ABGJKNORU"),
    "Hin4I": (-8, "GAYNNNNNVTC", -5, "", "F"),             # (8/13)GAYNNNNNVTC(13/8): first pair
    "Hin6I": (1, "G'CGC", 2, "HhaI", "DF"),
    "HinP1I": (1, "G'CGC", 2, "HhaI", "N"),
    "HindI": None,                                         # CAC
    "HindII": (3, "GTY'RAC", 0, "ChuII", "MS"),
    "HindIII": (1, "A'AGCTT", 4, "Asp52I", "ABCDEFGHIJKLMNOQRSTU"),
    "HpaII": (1, "C'CGG", 2, "Asp748I", "BFGIMNOQRSUVX"),
    "HpyCH4IV": (1, "A'CGT", 2, "MaeII", "N"),
    "HspAI": (1, "G'CGC", 2, "HhaI", "I"),
    "KpnI": (5, "GGTAC'C", -4, "Acc65I", "ABCDEFGHIJKLMNOQRSTU"),
    "Ksp632I": (7, "CTCTTC", 3, "Bco5I", "M"),
    "MaeII": (1, "A'CGT", 2, "HpyCH4IV", "M"),
    "NotI": (2, "GC'GGCCGC", 4, "CciNI", "ABCDEFGHJKLMNOQRSTU"),
    "TaqI": (1, "T'CGA", 2, "CviSIII", "ABCDEFGIJLMNOQRSTU"),
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--converter", required=True)
    ap.add_argument("--dump", required=True)
    ap.add_argument("withrefm")
    a = ap.parse_args()
    if not os.path.exists(a.withrefm):
        skip("%s is missing; install the Debian package emboss-test" % a.withrefm)
    with tempfile.TemporaryDirectory(prefix="velmora-withrefm-") as work:
        out = os.path.join(work, "enzyme.tab")
        res = subprocess.run([sys.executable, a.converter, "withrefm", a.withrefm, "-o", out],
                             capture_output=True, text=True)
        if res.returncode != 0:
            sys.exit("conversion failed: " + res.stderr)
        with open(out, encoding="latin-1") as f:
            text = f.read()
        lines = text.splitlines()
        errors = []
        header = lines[:lines.index("..")]
        for want in ("withrefm", "REBASE version 106", "cite REBASE"):
            if not any(want in l for l in header):
                errors.append("the header does not mention %r" % want)
        if "                A        Amersham Pharmacia Biotech (1/01)" not in header:
            errors.append("the supplier block lacks supplier A")
        got = {}
        for l in lines[lines.index("..") + 1:]:
            f = l.split()
            iso = "" if f[5].startswith(">") else f[5]
            got[f[0]] = (int(f[1]), f[2], int(f[3]), iso.split(",")[0], f[-1][1:] if f[-1].startswith(">") else "")
        for name, want in EXPECTED.items():
            if want is None:
                if name in got:
                    errors.append("%s has no known cut and should be left out" % name)
            elif got.get(name) != want:
                errors.append("%s: got %s, expected %s" % (name, got.get(name), want))
        extra = set(got) - set(EXPECTED)
        if extra:
            errors.append("unexpected enzymes: %s" % sorted(extra))
        probe = os.path.join(work, "probe.fasta")
        with open(probe, "w") as f:
            f.write(">probe\nGGATCCGAATTCAAGCTTGCGGCCGC\n")
        res = subprocess.run([a.dump, out, probe], capture_output=True, text=True)
        if res.returncode != 0:
            errors.append("the converted table does not load: " + res.stderr.strip())
        for e in errors:
            print("FAIL " + e)
        print("%d records checked, %d problems" % (len(EXPECTED), len(errors)))
        return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
