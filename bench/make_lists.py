#!/usr/bin/env python3
"""Writes deterministic pairs of list files for the benchmarks.

For each size N it writes a_N.txt and b_N.txt (UTF-8, LF): about 25 bytes a
line, Korean and ASCII mixed, with leading and trailing blanks, blank lines and
duplicates in A; B holds about 90% of A's lines, shuffled, plus lines of its
own. b_N_cased.txt is B with the case of the ASCII letters turned round in
one line in five (Hangul has none): --ignore-case finds in it what --missing
finds in B. For the largest size it also writes a CP949 copy and a CRLF copy
of A.

a_N_words.txt and b_N_words.txt are the same kind of pair made of Greek,
Cyrillic and accented Latin words (letters that only full Unicode case
folding folds: ß, final sigma, accents), and b_N_words_capitals.txt is B
with one line in five in capitals (str.upper: ß becomes SS).
"""
import argparse
import pathlib
import random

SURNAMES = "김이박최정강조윤장임한오서신권황안송류홍"
SYLLABLES = "가나다라마바사아자차카타파하민수영지현준서연우진"


WORDS = [
    "Αθήνα", "θάλασσα", "ουρανός", "Ελλάδα", "φίλος", "ψυχή", "Σωκράτης", "νύχτα",
    "Москва", "улица", "дом", "Пётр", "щука", "жёлтый", "Київ", "объём",
    "café", "Ärger", "niño", "Łódź", "Straße", "forêt", "Dvořák", "Ångström",
    "façade", "Øresund", "größer", "señora", "Škoda", "Ţară", "naïve", "Ísland",
]


def make_line(rng: random.Random, index: int) -> str:
    name = rng.choice(SURNAMES) + "".join(rng.choice(SYLLABLES) for _ in range(2))
    return f"{name} {index:07d} {rng.choice(['서울', '부산', 'Seoul', 'Busan'])}"


def make_words_line(rng: random.Random, index: int) -> str:
    return f"{rng.choice(WORDS)} {rng.choice(WORDS)} {index:07d} {rng.choice(WORDS)}"


def make_pair(rng: random.Random, size: int, make):
    """A and B of `size` lines made by `make`, as described above."""
    left = []
    for index in range(size):
        roll = rng.random()
        if roll < 0.02:
            left.append(rng.choice(["", "   ", "\t"]))
        elif roll < 0.05 and left:
            left.append(rng.choice(left))
        else:
            line = make(rng, index)
            if roll < 0.15:
                line = " " + line + "\t "
            left.append(line)
    right = [line.strip() for line in left if line.strip() and rng.random() < 0.9]
    right += [make(rng, size + index) for index in range(size // 10)]
    rng.shuffle(right)
    return left, right


def write(path: pathlib.Path, lines, encoding="utf-8", newline="\n"):
    with open(path, "w", encoding=encoding, newline="") as out:
        for line in lines:
            out.write(line + newline)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory", type=pathlib.Path)
    parser.add_argument("--sizes", default="10000,100000,1000000")
    parser.add_argument("--seed", type=int, default=20261222)
    args = parser.parse_args()
    args.directory.mkdir(parents=True, exist_ok=True)
    sizes = [int(size) for size in args.sizes.split(",")]
    for size in sizes:
        rng = random.Random(args.seed + size)
        left, right = make_pair(rng, size, make_line)
        write(args.directory / f"a_{size}.txt", left)
        write(args.directory / f"b_{size}.txt", right)
        # From a generator of its own, so that A and B stay as they were.
        case_rng = random.Random(args.seed + size + 1)
        write(args.directory / f"b_{size}_cased.txt",
              [line.swapcase() if case_rng.random() < 0.2 else line for line in right])
        # The words' pair, from generators of their own.
        words_left, words_right = make_pair(random.Random(args.seed + size + 2), size,
                                            make_words_line)
        write(args.directory / f"a_{size}_words.txt", words_left)
        write(args.directory / f"b_{size}_words.txt", words_right)
        capitals_rng = random.Random(args.seed + size + 3)
        write(args.directory / f"b_{size}_words_capitals.txt",
              [line.upper() if capitals_rng.random() < 0.2 else line for line in words_right])
        if size == max(sizes):
            write(args.directory / f"a_{size}_cp949.txt", left, encoding="cp949")
            write(args.directory / f"a_{size}_crlf.txt", left, newline="\r\n")


if __name__ == "__main__":
    main()
