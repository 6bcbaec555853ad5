#!/usr/bin/python3
"""Compares what our ABI reader takes from each file of a folder with Biopython's reading.

usage: compare_abi_biopython.py --dump TOOL [--expect-refused NAME ...] FOLDER_OR_FILE...

Every regular file is tried (".gz" files are unpacked first). A file passes when both
readers refuse it, or when every compared field agrees: all twelve DATA channels, both
PBAS texts, the peaks of the highest PLOC, FWO_, SMPL and the run texts and numbers,
each taken by the same rule of tag numbers. Exit 77 when Biopython or the folder is missing.
"""
import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import warnings

warnings.simplefilter("ignore")
try:
    from Bio import SeqIO
except ImportError:
    print("Biopython is not installed for", sys.executable)
    sys.exit(77)

NO_MATRIX = b"?? no 'MTXF' field"


def run_dump(tool, path):
    out = subprocess.run([tool, path], capture_output=True, check=True).stdout.decode("latin-1")
    fields = {}
    for line in out.splitlines():
        key, _, value = line.partition("\t")
        fields[key] = value
    return fields


def numbers(text):
    return [int(x) for x in text.split(",")] if text else []


def by_tag(raw):
    tags = {}
    for key, value in raw.items():
        try:
            tags.setdefault(key[:4], []).append((int(key[4:]), value))
        except ValueError:
            pass
    for entries in tags.values():
        entries.sort(key=lambda e: e[0])
    return tags


def cut(b):
    b = bytes(b)
    z = b.find(b"\0")
    return b if z < 0 else b[:z]


def expected(record):
    raw = record.annotations.get("abif_raw", {})
    tags = by_tag(raw)

    def pick(tag, which):
        entries = tags.get(tag, [])
        if which == "high":
            return entries[-1][1] if entries else None
        if which == "low":
            return entries[0][1] if entries else None
        return entries[1][1] if len(entries) > 1 else None  # second-lowest

    e = {}
    for n in list(range(1, 5)) + list(range(9, 13)):
        e["DATA%d" % n] = list(raw.get("DATA%d" % n, ()))
    called = cut(pick("PBAS", "high") or b"")
    e["called"] = called
    e["editable"] = cut(pick("PBAS", "low") or b"")
    e["peaks"] = [v & 0xFFFF for v in (pick("PLOC", "high") or ())][: len(called)]
    e["order"] = cut(pick("FWO_", "high") or b"")[:4]
    texts = {"sample": ("SMPL", "high"), "gel": ("GELN", "high"), "dyeset": ("PDMF", "high"),
             "comment": ("CMNT", "high"), "basecaller": ("SPAC", "second"), "software": ("SVER", "high"),
             "model": ("MODL", "high"), "matrix": ("MTXF", "low")}
    for field, (tag, which) in texts.items():
        v = pick(tag, which)
        if v is None:
            e[field] = NO_MATRIX if tag == "MTXF" else b""
        elif isinstance(v, (bytes, bytearray)):
            e[field] = cut(v)
        # other element types (a float SPAC, say) are not text: not compared
    e["lane"] = pick("LANE", "high") or 0
    sn = pick("S/N%", "high")
    e["signal"] = list(sn)[:4] + [0] * (4 - len(sn)) if sn else [0, 0, 0, 0]
    e["first"] = pick("ASPt", "low") or 0
    e["last"] = pick("AEPt", "low") or 0
    d = pick("RUND", "low")
    e["rundate"] = str(d) if d is not None else "0000-00-00"
    t = pick("RUNT", "low")
    e["runtime"] = str(t)[:5] if t is not None else "00:00"
    e["seq"] = str(record.seq).encode("latin-1")
    return e


def ours(fields):
    o = {}
    for n in list(range(1, 5)) + list(range(9, 13)):
        o["DATA%d" % n] = numbers(fields["DATA%d" % n])
    for f in ("called", "editable", "order", "sample", "gel", "dyeset", "comment", "basecaller", "software",
              "model", "matrix"):
        o[f] = bytes.fromhex(fields[f])
    o["peaks"] = numbers(fields["peaks"])
    o["signal"] = numbers(fields["signal"])
    for f in ("lane", "first", "last"):
        o[f] = int(fields[f])
    o["rundate"] = fields["rundate"]
    o["runtime"] = fields["runtime"]
    o["seq"] = o["called"]
    return o


def files_of(args):
    for item in args:
        if os.path.isdir(item):
            for name in sorted(os.listdir(item)):
                p = os.path.join(item, name)
                if os.path.isfile(p):
                    yield p
        elif os.path.isfile(item):
            yield item


def short(v):
    s = repr(v)
    return s if len(s) < 120 else s[:117] + "..."


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--expect-refused", action="append", default=[])
    ap.add_argument("paths", nargs="+")
    a = ap.parse_args()
    if not any(os.path.exists(p) for p in a.paths):
        print("no such folder or file:", " ".join(a.paths))
        sys.exit(77)
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for path in files_of(a.paths):
            name = os.path.basename(path)
            if name.endswith(".gz"):
                name = name[:-3]
                plain = os.path.join(tmp, name)
                with gzip.open(path, "rb") as src, open(plain, "wb") as dst:
                    dst.write(src.read())
            else:
                plain = path
            fields = run_dump(a.dump, plain)
            try:
                record = SeqIO.read(plain, "abi")
                theirs = expected(record)
            except Exception as ex:  # Biopython refuses the file
                theirs = None
                why = "%s: %s" % (type(ex).__name__, ex)
            problems = []
            if name in a.expect_refused and "refused" not in fields:
                problems.append("should be refused")
            if theirs is None:
                if "refused" not in fields:
                    problems.append("Biopython refuses it (%s), we read it" % why)
            elif "refused" in fields:
                problems.append("we refuse it (%s), Biopython reads it" % fields["refused"])
            else:
                mine = ours(fields)
                for key, want in theirs.items():
                    if mine.get(key) != want:
                        problems.append("%s: ours %s, Biopython %s" % (key, short(mine.get(key)), short(want)))
            if problems:
                failed += 1
                print("FAIL %s" % name)
                for p in problems:
                    print("    " + p)
            else:
                passed += 1
                print("ok   %s%s" % (name, " (refused by both)" if theirs is None else ""))
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed or passed == 0 else 0)


if __name__ == "__main__":
    main()
