"""The enzyme table the build writes from Biopython's list: only enzymes that cut plain DNA.

  check_enzyme_table.py TABLE

The enzymes that cut only methylated or hydroxymethylated DNA near a one- or few-base motif
(AbaSI's C, FspEI's CC, MspJI's CNNR) would mark nearly every C of any sequence on a default
restriction map; ordinary enzymes with short or degenerate sites must stay.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_common import read_table, skip  # noqa: E402

LEFT_OUT = ["AbaSI", "BmeDI", "YkrI", "FspEI", "MspJI", "SgeI", "LpnPI", "AspBHI", "SgrTI"]
KEPT = ["EcoRI", "HaeIII", "CviJI", "MnlI", "BsaI", "MmeI", "AciI"]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    table = sys.argv[1]
    if not os.path.exists(table):
        try:
            import Bio.Restriction  # noqa: F401
        except ImportError:
            skip("Bio.Restriction is not available, so the build wrote no enzyme table")
        sys.exit("%s is missing although Biopython is installed" % table)
    enzymes = {name: site for name, site, _, _ in read_table(table)}
    errors = ["%s has a site of %d bases (%s)" % (n, len(s), s) for n, s in enzymes.items() if len(s) <= 2]
    errors += ["%s cuts only modified DNA but is in the table" % n for n in LEFT_OUT if n in enzymes]
    errors += ["%s is missing" % n for n in KEPT if n not in enzymes]
    if len(enzymes) < 500:
        errors.append("only %d enzymes" % len(enzymes))
    for e in errors:
        print(e)
    if errors:
        sys.exit("%s: %d problems" % (table, len(errors)))
    print("%s: %d enzymes, none with a site of one or two bases" % (table, len(enzymes)))


if __name__ == "__main__":
    main()
