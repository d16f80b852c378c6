#!/usr/bin/env python3
"""Runs every Google Benchmark program of a build and writes one Markdown table.

usage: bench-report.py BIN_DIR PEERS_FILE OUT.md

Each program in BIN_DIR whose name ends in _bench is run once with JSON output.
PEERS_FILE pairs a benchmark with the peer it is measured against, one pair a
line: a regular expression for the benchmark's name, a TAB, and the peer's
name with \\1... standing for the expression's groups. The table gives each
benchmark's figure and, where a peer is named, the peer's figure and the ratio.
"""
import json
import os
import re
import subprocess
import sys


def load_peers(path):
    peers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            pattern, _, peer = line.partition("\t")
            peers.append((re.compile(pattern + "$"), peer.strip()))
    return peers


def run(program):
    out = subprocess.run([program, "--benchmark_format=json"], capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if out.returncode != 0:
        sys.stderr.write(f"{os.path.basename(program)} failed:\n{out.stderr}\n")
        return []
    return json.loads(out.stdout).get("benchmarks", [])


def figure(b):
    if "error_message" in b:
        return None, "error: " + b["error_message"]
    unit = b.get("time_unit", "ns")
    t = b["real_time"]
    text = (f"{t:,.0f}" if t >= 100 else f"{t:.1f}" if t >= 10 else f"{t:.3g}") + " " + unit
    return t * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[unit], text


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    bin_dir, peers_file, out_path = sys.argv[1:]
    peers = load_peers(peers_file)
    programs = sorted(p for p in os.listdir(bin_dir) if p.endswith("_bench"))
    rows, seconds, texts = [], {}, {}
    for p in programs:
        print(f"running {p} ...", flush=True)
        for b in run(os.path.join(bin_dir, p)):
            if b.get("run_type") == "aggregate":
                continue
            s, text = figure(b)
            name = b["name"]
            seconds[name], texts[name] = s, text
            rows.append((p, name, b.get("label", "")))
    lines = ["| program | benchmark | figure | peer | peer figure | ratio |",
             "| --- | --- | ---: | --- | ---: | ---: |"]
    for program, name, label in rows:
        peer, peer_text, ratio = "", "", ""
        for pattern, replacement in peers:
            m = pattern.match(name)
            if m:
                peer = m.expand(replacement)
                peer_text = texts.get(peer, "not run")
                if seconds.get(peer) and seconds.get(name) is not None:
                    ratio = f"{seconds[name] / seconds[peer]:.2f}×"
                break
        shown = name + (f" ({label})" if label else "")
        lines.append(f"| {program} | {shown} | {texts[name]} | {peer} | {peer_text} | {ratio} |")
    with open(out_path + ".part", "w", encoding="utf-8") as f:
        f.write("# Benchmarks\n\n" + "\n".join(lines) + "\n")
    os.replace(out_path + ".part", out_path)
    print(f"wrote {out_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
