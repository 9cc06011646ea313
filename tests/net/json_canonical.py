#!/usr/bin/env python3
"""Reads JSON documents, one hex-encoded document a line, with Python's json module and
writes one canonical line for each (or "error"): objects with keys in byte order, strings as
the hex of their bytes, numbers as their source text. The network JSON tests compare these
lines with their own reading of the same documents."""
import json
import sys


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
        value = json.loads(text, parse_int=Number, parse_float=Number, parse_constant=refuse)
        print(canonical(value) if isinstance(value, dict) else "error")
    except (ValueError, RecursionError):
        print("error")
