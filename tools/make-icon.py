#!/usr/bin/env python3
"""Draws the program's icon: a personnel record sheet with a small tree of options.

Writes data/kove.svg. Standard library only; the output is deterministic.
"""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "kove.svg"

SIZE = 64
# The tree of the menu: (depth, row) of each node, drawn as a dot and a line.
NODES = [(0, 0), (1, 1), (1, 2), (2, 3), (1, 4)]


def tree():
    parts = []
    for depth, row in NODES:
        x = 18 + depth * 8
        y = 24 + row * 7
        parts.append(f'<circle cx="{x}" cy="{y}" r="2.2" fill="#2f6f9f"/>')
        parts.append(f'<rect x="{x + 4}" y="{y - 1}" width="{30 - depth * 8}" height="2" rx="1" fill="#7a8a99"/>')
        if depth:
            parts.append(f'<path d="M{x - 8} {y - 5}V{y}H{x - 3}" fill="none" stroke="#9aa8b5" stroke-width="1"/>')
    return "\n  ".join(parts)


def main():
    svg = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <rect x="4" y="4" width="56" height="56" rx="8" fill="#dce8f2"/>
  <path d="M12 8H44L54 18V58H12Z" fill="#ffffff" stroke="#4a5a69" stroke-width="2" stroke-linejoin="round"/>
  <path d="M44 8V18H54" fill="#e6edf3" stroke="#4a5a69" stroke-width="2" stroke-linejoin="round"/>
  <rect x="16" y="12" width="10" height="6" rx="1" fill="#2f6f9f"/>
  {tree()}
</svg>
"""
    OUT.write_text(svg, encoding="utf-8")


if __name__ == "__main__":
    main()
