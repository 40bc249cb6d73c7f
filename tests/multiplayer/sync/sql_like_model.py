#!/usr/bin/env python3
"""A plain model of the selector pattern matcher, written from its description step by step, and
the golden file of random pattern and text pairs that the C++ matcher is checked against.

    python3 sql_like_model.py            # writes sql_like_golden.txt beside this file
"""
import pathlib
import random


def upper(c):
    u = c.upper()
    return u if len(u) == 1 else c


class Malformed(Exception):
    pass


def sql_like(pattern, text):
    pattern = [upper(c) for c in pattern]
    n = len(pattern)

    def at(i):
        if i >= n:
            raise Malformed()
        return pattern[i]

    k, p = 0, "\0"
    W = Q = S = N = False
    L = -1
    chars = []
    try:
        for c in text:
            c = upper(c)
            step = "plain"
            if k < n:
                p = pattern[k]
                if p == "%" and not W:
                    L = k
                    while k < n and pattern[k] == "%":
                        k += 1
                    p = pattern[k] if k < n else "\0"
                    step = "run"
                elif p == "[":
                    negated = at(k + 1) == "^"
                    first = k + 2 if negated else k + 1
                    chars = []
                    reading = first
                    if at(first + 1) == "-" and at(first + 3) == "]":
                        lo, hi = ord(pattern[first]), ord(pattern[first + 2])
                        chars.extend(chr(x) for x in range(lo, hi + 1))
                        reading = first + 3
                    while reading < n and pattern[reading] != "]":
                        chars.append(pattern[reading])
                        reading += 1
                    k = reading + 1
                    p = "["
                    if negated:
                        N = True
                    else:
                        S = True
                    step = "run" if W else "plain"
                elif p == "?":
                    k += 1
                    if not W:
                        Q = False
                        continue
                    Q = True
                    step = "run"
            if step == "plain" and W:
                step = "run"
            if step == "run":
                if c == p:
                    W = False
                    k += 1
                else:
                    W = True
                continue
            failed = False
            if Q:
                Q = False
            elif S or N:
                m = c in chars
                if (N and m) or (S and not m):
                    failed = True
                else:
                    S = N = False
            elif c == p:
                k += 1
            else:
                failed = True
            if not failed:
                continue
            W = Q = S = N = False
            if L >= 0:
                k = L
            else:
                return False
    except Malformed:
        return False
    return k >= n or all(x == "%" for x in pattern[k:])


def pattern_from(text, rng):
    """A pattern built around a text, so that about half the pairs match and the quirks show."""
    out = []
    for c in text:
        roll = rng.random()
        if roll < 0.35:
            out.append(c.swapcase() if rng.random() < 0.3 else c)
        elif roll < 0.5:
            out.append("?")
        elif roll < 0.65:
            out.append("%")
        elif roll < 0.75:
            out.append("[" + c + rng.choice(["", "b", "A"]) + "]")
        elif roll < 0.85:
            out.append("[^" + rng.choice(["a", "b", "-"]) + "]")
        elif roll < 0.92:
            out.append("[" + rng.choice(["a-c", "A-B", "b-a", "\u00e0-\u00ff"]) + "]")
        # else: the character is dropped
    if rng.random() < 0.2:
        out.insert(rng.randint(0, len(out)), rng.choice(["%", "[", "[^", "[a-", "?"]))
    return "".join(out)


def main():
    rng = random.Random(20261228)
    pattern_alphabet = ["a", "b", "A", "B", "\u00e9", "\u00c9", "%", "?", "[", "]", "^", "-"]
    text_alphabet = ["a", "b", "A", "B", "c", "\u00e9", "\u00c9", "-", "[", "]", "^", "?", "%"]
    lines = []
    for i in range(2000):
        text = "".join(rng.choice(text_alphabet) for _ in range(rng.randint(0, 8)))
        if i % 2:
            pattern = pattern_from(text, rng)
        else:
            pattern = "".join(rng.choice(pattern_alphabet) for _ in range(rng.randint(0, 7)))
        lines.append(f"{pattern}\t{text}\t{1 if sql_like(pattern, text) else 0}\n")
    out = pathlib.Path(__file__).resolve().parent / "sql_like_golden.txt"
    out.write_text("".join(lines), encoding="utf-8")
    print(f"{len(lines)} pairs, {sum(l.endswith(chr(9) + '1' + chr(10)) for l in lines)} matching")


if __name__ == "__main__":
    main()
