#!/usr/bin/env python3
"""Reads JSON documents, one hex-encoded document a line, with Python's json module and
writes one canonical line for each (or "error"): objects with keys in byte order, strings as
the hex of their bytes, numbers as their source text. The network JSON tests compare these
lines with their own reading of the same documents.

Python keeps an escaped surrogate without its other half; the game reads it as U+FFFD (RFC
8259 leaves it to the reader). Such an escape is written as the escape of U+FFFD before Python
reads the document, so that every surrogate Python gives back stands for a byte that is not
UTF-8 (surrogateescape), and is written as that byte."""
import json
import re
import sys

# A high surrogate's escape with a low one right after it or alone, a low one alone, or any
# other escape (consumed up to its letter, so that an escaped backslash is never taken for the
# start of an escape).
ESCAPE = re.compile(
    r"(?P<high>\\u[dD][89abAB][0-9a-fA-F]{2})(?P<low>\\u[dD][c-fC-F][0-9a-fA-F]{2})?"
    r"|(?P<alone>\\u[dD][c-fC-F][0-9a-fA-F]{2})"
    r"|\\.",
    re.DOTALL,
)


def pair_or_replacement(match):
    unpaired = (match.group("high") and not match.group("low")) or match.group("alone")
    return "\\ufffd" if unpaired else match.group(0)


class Number(str):
    pass


def refuse(name):
    raise ValueError(name)


def hexed(text):
    return text.encode("utf-8", "surrogateescape").hex()


def canonical(value):
    if isinstance(value, dict):
        keys = sorted(value, key=lambda k: k.encode("utf-8", "surrogateescape"))
        return "{" + ",".join(hexed(k) + ":" + canonical(value[k]) for k in keys) + "}"
    if isinstance(value, list):
        return "[" + ",".join(canonical(v) for v in value) + "]"
    if isinstance(value, Number):
        return "n" + value
    if isinstance(value, str):
        return "s" + hexed(value)
    if value is True:
        return "t"
    if value is False:
        return "f"
    return "z"


for line in sys.stdin:
    text = bytes.fromhex(line.strip()).decode("utf-8", "surrogateescape")
    try:
        text = ESCAPE.sub(pair_or_replacement, text)
        value = json.loads(text, parse_int=Number, parse_float=Number, parse_constant=refuse)
        print(canonical(value) if isinstance(value, dict) else "error")
    except (ValueError, RecursionError):
        print("error")
