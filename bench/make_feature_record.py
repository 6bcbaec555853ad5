"""Writes one GenBank record of about 5 Mb with 5000 features, tiled from a public record
(Biopython's test copy of NC_005816, Debian python-biopython-doc): its sequence repeated and
its feature table repeated with every location moved by the tile's offset."""
import gzip
import re
import sys

SOURCE = '/usr/share/doc/python-biopython-doc/Tests/GenBank/NC_005816.gb.gz'
out_path = sys.argv[1]
target_length = int(sys.argv[2]) if len(sys.argv) > 2 else 5000000
target_features = int(sys.argv[3]) if len(sys.argv) > 3 else 5000

text = gzip.open(SOURCE, 'rt').read()
head, rest = text.split('FEATURES', 1)
table, origin = rest.split('\nORIGIN', 1)
table_lines = table.split('\n')[1:]
seq = ''.join(c for c in origin.split('//')[0] if c.isalpha())

# The entries of the table (key line and its qualifier lines), the source entry left out.
entries, current = [], []
for line in table_lines:
    if len(line) > 5 and line[5] != ' ':
        if current:
            entries.append(current)
        current = [line]
    elif current:
        current.append(line)
if current:
    entries.append(current)
entries = [e for e in entries if not e[0][5:].startswith('source')]

tiles = max(1, target_length // len(seq))
number = re.compile(r'\d+')


def moved(line, offset):
    key, loc = line[:21], line[21:]
    return key + number.sub(lambda m: str(int(m.group()) + offset), loc)


with open(out_path, 'w') as f:
    f.write('LOCUS       NC_005816_TILED %d bp    DNA     linear   BCT 21-JUL-2008\n' % (len(seq) * tiles))
    f.write('DEFINITION  NC_005816 tiled for a benchmark.\nACCESSION   NC_005816\nVERSION     NC_005816.1\n')
    f.write('FEATURES             Location/Qualifiers\n')
    f.write('     source          1..%d\n' % (len(seq) * tiles))
    made = 0
    for t in range(tiles):
        for e in entries:
            if made >= target_features:
                break
            f.write(moved(e[0], t * len(seq)) + '\n')
            for q in e[1:]:
                f.write(q + '\n')
            made += 1
    f.write('ORIGIN\n')
    whole = seq * tiles
    for i in range(0, len(whole), 60):
        f.write('%9d %s\n' % (i + 1, ' '.join(whole[j:j + 10] for j in range(i, min(i + 60, len(whole)), 10))))
    f.write('//\n')
print(made)
