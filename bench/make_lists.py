#!/usr/bin/env python3
"""Writes deterministic pairs of list files for the benchmarks.

For each size N it writes a_N.txt and b_N.txt (UTF-8, LF): about 25 bytes a
line, Korean and ASCII mixed, with leading and trailing blanks, blank lines and
duplicates in A; B holds about 90% of A's lines, shuffled, plus lines of its
own. b_N_cased.txt is B with the case of the ASCII letters turned round in
one line in five (Hangul has none): --ignore-case finds in it what --missing
finds in B. For the largest size it also writes a CP949 copy and a CRLF copy
of A.
"""
import argparse
import pathlib
import random

SURNAMES = "김이박최정강조윤장임한오서신권황안송류홍"
SYLLABLES = "가나다라마바사아자차카타파하민수영지현준서연우진"


def make_line(rng: random.Random, index: int) -> str:
    name = rng.choice(SURNAMES) + "".join(rng.choice(SYLLABLES) for _ in range(2))
    return f"{name} {index:07d} {rng.choice(['서울', '부산', 'Seoul', 'Busan'])}"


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
        left = []
        for index in range(size):
            roll = rng.random()
            if roll < 0.02:
                left.append(rng.choice(["", "   ", "\t"]))
            elif roll < 0.05 and left:
                left.append(rng.choice(left))
            else:
                line = make_line(rng, index)
                if roll < 0.15:
                    line = " " + line + "\t "
                left.append(line)
        right = [line.strip() for line in left if line.strip() and rng.random() < 0.9]
        right += [make_line(rng, size + index) for index in range(size // 10)]
        rng.shuffle(right)
        write(args.directory / f"a_{size}.txt", left)
        write(args.directory / f"b_{size}.txt", right)
        # From a generator of its own, so that A and B stay as they were.
        case_rng = random.Random(args.seed + size + 1)
        write(args.directory / f"b_{size}_cased.txt",
              [line.swapcase() if case_rng.random() < 0.2 else line for line in right])
        if size == max(sizes):
            write(args.directory / f"a_{size}_cp949.txt", left, encoding="cp949")
            write(args.directory / f"a_{size}_crlf.txt", left, newline="\r\n")


if __name__ == "__main__":
    main()
