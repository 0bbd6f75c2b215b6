#!/usr/bin/env python3
"""Turns a comparison run into its results: the medians as CSV and markdown,
the figures with their ratios, the plot of time per MB against size, and the
benchmark report's table in bench/README.md between its two markers.

    report.py TIMES.json MEMORY.csv RESULTS_DIR bench/README.md [INSTRUCTIONS.csv]

The judged figure of each ratio is callgrind's instruction count on the 1 MB
inputs (bench/run.sh --instructions), which the machine's other work does not
move; the medians' ratios stand beside it.
"""
import csv
import json
import re
import sys
from pathlib import Path

START = "<!-- benchmark-table:start -->"
END = "<!-- benchmark-table:end -->"
GENERATED = re.compile(r"^(records|document)-(\d+)MB$")

# name, module operation, floor operation, highest ratio
FIGURES = [
    ("load", "load/module", "load/xerces", 1.05),
    ("wrapper walk", "walk/module", "walk/floor", 1.25),
    ("save, compact", "save/module", "save/plain", 1.15),
    ("save, indented", "save-indented/module", "save-indented/plain", 1.15),
    ("save into a host string", "save-string/module", "save-string/file", 1.1),
    ("default import", "import/module", "import/floor", 1.2),
    ("template import", "template-import/module", "import/module", 1.25),
]
# Shown beside the figures, not judged: what the floors above leave out.
SIDE_FIGURES = [
    ("save, compact, against the writer with the links", "save/module", "save/floor"),
    ("save, indented, against the writer with the links", "save-indented/module", "save-indented/floor"),
    ("default import, against SAX with an empty handler", "import/module", "import/sax"),
]
HOSTS = {"standin": "stand-in host", "lean": "lean QVCORE"}
# Two counts of one trial agree within this.
STABLE = 0.02
FLATNESS = 0.15
KEPT_PER_NODE = 150


def read_times(path):
    """(operation, input) -> median milliseconds, and input -> bytes."""
    data = json.loads(Path(path).read_text())
    medians, sizes = {}, {}
    for entry in data["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        group, who, label = entry["run_name"].split("/")[:3]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        medians[(f"{group}/{who}", label)] = entry["real_time"] * scale
        sizes[label] = entry.get("bytes", sizes.get(label, 0))
    return medians, sizes


def read_memory(path):
    peaks, kept = {}, {}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            measure, value = row["measure"], float(row["value"])
            if measure.startswith("peak_kib:"):
                peaks[(measure[len("peak_kib:"):], row["input"])] = value
            else:
                kept.setdefault(row["input"], {})[measure] = value
    return peaks, kept


def read_instructions(path):
    """(host, operation, input) -> [instructions of each run]."""
    counts = {}
    if not path or not Path(path).exists():
        return counts
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            if row["instructions"]:
                counts.setdefault((row["host"], row["operation"], row["input"]), []).append(int(row["instructions"]))
    return counts


def instruction_rows(counts, medians):
    """One row per figure, host and input counted: both runs' ratios."""
    rows = []
    inputs = input_order({label for _, _, label in counts})
    for name, module, floor, limit in FIGURES + [(n, m, f, None) for n, m, f in SIDE_FIGURES]:
        for host in HOSTS:
            for label in inputs:
                a, b = counts.get((host, module, label)), counts.get((host, floor, label))
                if not a or not b:
                    continue
                ratios = [x / y for x, y in zip(a, b)]
                spread = max(abs(x[1] - x[0]) / x[0] for x in (a, b)) if len(a) > 1 and len(b) > 1 else None
                tm, tf = (medians.get((module, label)), medians.get((floor, label))) if host == "standin" else (None, None)
                rows.append((name, HOSTS[host], label, a[0], b[0], ratios, spread, limit, tm, tf))
    return rows


def instruction_markdown(counts, medians, sizes, peaks, judged_only=False):
    rows = [row for row in instruction_rows(counts, medians) if row[7] is not None or not judged_only]
    if not rows:
        return []
    out = ["Figures: callgrind's instruction counts of one trial on the 1 MB inputs, counted twice (the judged "
           "ratio is the first count's; \"stable\" when every count of the second run is within 2 % of the "
           "first), with the ratio of the time medians and the module's MB/s beside them (stand-in host only):\n",
           "| figure | host | input | module, M instr. | floor, M instr. | ratio | 2nd run | stable | at most | "
           "| time ratio | module MB/s | peak MiB, module / floor |",
           "|---|---|---|---:|---:|---:|---:|---|---:|---|---:|---:|---:|"]
    def peak(operation, label):
        value = peaks.get((operation, label))
        return "–" if value is None or value < 0 else f"{value / 1024:,.1f}"

    names = {name: (module, floor) for name, module, floor, _ in FIGURES}
    names.update({name: (module, floor) for name, module, floor in SIDE_FIGURES})
    for name, host, label, a, b, ratios, spread, limit, tm, tf in rows:
        module, floor = names[name]
        memory = f"{peak(module, label)} / {peak(floor, label)}" if host == HOSTS["standin"] else "–"
        second = f"{ratios[1]:.3f}" if len(ratios) > 1 else "–"
        stable = "–" if spread is None else ("yes" if spread <= STABLE else f"no ({spread:.1%})")
        verdict = "" if limit is None else ("reached" if ratios[0] <= limit else "missed")
        time_ratio = f"{tm / tf:.3f}" if tm and tf else "–"
        rate = f"{sizes[label] / 1e6 / (tm / 1e3):,.1f}" if tm and label in sizes else "–"
        out.append(f"| {name} | {host} | {label} | {a / 1e6:,.1f} | {b / 1e6:,.1f} | {ratios[0]:.3f} | {second} | "
                   f"{stable} | {'–' if limit is None else limit} | {verdict} | {time_ratio} | {rate} | {memory} |")
    out.append("")
    return out


def input_order(labels):
    def key(label):
        match = GENERATED.match(label)
        if match:
            return (0, match.group(1) != "records", int(match.group(2)))
        return (1, False, label)
    return sorted(labels, key=key)


GROUPS = ["load", "release", "walk", "save", "save-indented", "save-string", "import", "template-import"]
WHO = ["module", "xerces", "floor", "file", "sax", "plain", "lsserializer", "libxml2", "pugixml"]


def operation_order(operation):
    group, who = operation.split("/")
    return (GROUPS.index(group) if group in GROUPS else len(GROUPS), WHO.index(who) if who in WHO else len(WHO))


def fmt(value, digits=1):
    return "–" if value is None else f"{value:,.{digits}f}"


def figure_rows(medians, peaks, kept, labels):
    rows = []
    for name, module, floor, limit in FIGURES:
        for label in labels:
            a, b = medians.get((module, label)), medians.get((floor, label))
            if a is None or b is None:
                continue
            ratio = a / b
            rows.append((name, label, a, b, ratio, limit, ratio <= limit))
    for label in labels:
        a, b = peaks.get(("load/module", label)), peaks.get(("load/xerces", label))
        if a and b and a > 0 and b > 0:
            rows.append(("load, peak memory", label, a / 1024, b / 1024, a / b, 1.05, a / b <= 1.05))
    return rows


def flat_rows(medians, sizes):
    """Cost per MB at 100 MB against 1 MB, for every operation and shape."""
    rows = []
    for shape in ("records", "document"):
        small, large = f"{shape}-1MB", f"{shape}-100MB"
        if small not in sizes or large not in sizes:
            continue
        for name, module, floor, _ in FIGURES:
            per = {}
            for op in (module, floor):
                a, b = medians.get((op, small)), medians.get((op, large))
                if a and b:
                    per[op] = (b / sizes[large]) / (a / sizes[small])
            if module in per and floor in per:
                floor_flat = abs(per[floor] - 1) <= FLATNESS
                reached = abs(per[module] - 1) <= FLATNESS if floor_flat else None
                rows.append((name, shape, per[module], per[floor], reached))
    return rows


def markdown(medians, sizes, peaks, kept, labels, counts):
    out = instruction_markdown(counts, medians, sizes, peaks)
    out.append("Ratios of the time medians in the same run (on these shared machines a median moves by up to "
               "40 %; the instruction counts above are the judged figures):\n")
    out.append("| figure | input | module | floor | ratio | at most | |")
    out.append("|---|---|---:|---:|---:|---:|---|")
    for name, label, a, b, ratio, limit, ok in figure_rows(medians, peaks, kept, labels):
        unit = " MiB" if "memory" in name else " ms"
        out.append(f"| {name} | {label} | {fmt(a)}{unit} | {fmt(b)}{unit} | {ratio:.3f} | {limit} | "
                   f"{'reached' if ok else 'missed'} |")
    out.append("")
    out.append("Memory a wrapper walk keeps once its wrappers are released, what the document's release leaves, "
               "and what a compact save leaves in a freshly loaded document:\n")
    out.append(f"| input | nodes | kept per node (at most {KEPT_PER_NODE} B) | left after the release "
               "| kept per node after a compact save (0 B) | |")
    out.append("|---|---:|---:|---:|---:|---|")
    for label in labels:
        k = kept.get(label)
        if not k:
            continue
        nodes = k.get("nodes", 0)
        per = k.get("kept_after_walk_bytes", 0) / nodes if nodes else 0
        save = k.get("kept_after_save_bytes")
        save_cells = "– | " if save is None or not nodes else \
            f"{save / nodes:.1f} B | {'reached' if save <= 0 else 'missed'}"
        out.append(f"| {label} | {int(nodes):,} | {per:.0f} B | {int(k.get('kept_after_release_bytes', 0)):,} B | "
                   f"{save_cells} |")
    out.append("")
    flat = flat_rows(medians, sizes)
    if flat:
        out.append("Cost per MB at 100 MB against 1 MB (1.00 is flat; judged where the floor is flat within 15 %):\n")
        out.append("| operation | shape | module | floor | |")
        out.append("|---|---|---:|---:|---|")
        for name, shape, m, f, reached in flat:
            verdict = "floor not flat" if reached is None else ("reached" if reached else "missed")
            out.append(f"| {name} | {shape} | {m:.2f} | {f:.2f} | {verdict} |")
        out.append("")
    operations = sorted({op for op, _ in medians}, key=operation_order)
    out.append("Medians, ms (MB/s):\n")
    out.append("| operation | " + " | ".join(labels) + " |")
    out.append("|---|" + "---:|" * len(labels))
    for op in operations:
        cells = []
        for label in labels:
            ms = medians.get((op, label))
            cells.append("–" if ms is None else f"{ms:,.1f} ({sizes[label] / 1e6 / (ms / 1e3):,.1f})")
        out.append(f"| {op} | " + " | ".join(cells) + " |")
    out.append("")
    out.append("Peak memory of each trial over its prepared state, MiB:\n")
    out.append("| operation | " + " | ".join(labels) + " |")
    out.append("|---|" + "---:|" * len(labels))
    for op in operations:
        cells = [fmt(peaks[(op, l)] / 1024) if peaks.get((op, l), -1) >= 0 else "–" for l in labels]
        out.append(f"| {op} | " + " | ".join(cells) + " |")
    return "\n".join(out) + "\n"


def write_csv(path, medians, sizes, peaks, labels):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["operation", "input", "bytes", "median_ms", "mb_per_s", "peak_kib"])
        for (op, label), ms in sorted(medians.items(), key=lambda item: (item[0][0], labels.index(item[0][1]))):
            peak = peaks.get((op, label))
            writer.writerow([op, label, int(sizes[label]), f"{ms:.3f}", f"{sizes[label] / 1e6 / (ms / 1e3):.2f}",
                             "" if peak is None else int(peak)])


def plot(path, medians, sizes):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # A colour per operation: module and floor of a figure side by side.
    plt.rcParams["axes.prop_cycle"] = plt.cycler(color=plt.get_cmap("tab20").colors)
    figure, axes = plt.subplots(1, 2, figsize=(13, 5.5), sharey=False)
    for axis, shape in zip(axes, ("records", "document")):
        labels = [l for l in sizes if GENERATED.match(l) and l.startswith(shape)]
        labels.sort(key=lambda l: int(GENERATED.match(l).group(2)))
        megabytes = [int(GENERATED.match(l).group(2)) for l in labels]
        for _, module, floor, _ in FIGURES:
            for op, style in ((module, "-o"), (floor, "--x")):
                points = [(mb, medians[(op, l)] / (sizes[l] / 1e6)) for mb, l in zip(megabytes, labels)
                          if (op, l) in medians]
                if len(points) > 1 and not (op == "import/module" and module == "template-import/module"):
                    axis.plot(*zip(*points), style, label=op)
        axis.set_xscale("log")
        axis.set_yscale("log")
        axis.set_xticks(megabytes, [f"{mb} MB" for mb in megabytes])
        axis.set_xlabel("input size")
        axis.set_ylabel("ms per MB")
        axis.set_title(f"{shape}-shaped input")
        axis.grid(True, which="both", alpha=0.3)
    handles, names = axes[0].get_legend_handles_labels()
    figure.legend(handles, names, loc="lower center", ncol=5, fontsize=8)
    figure.tight_layout(rect=(0, 0.12, 1, 1))
    figure.savefig(path, dpi=110)


def main():
    times, memory, results, readme = sys.argv[1:5]
    counts = read_instructions(sys.argv[5] if len(sys.argv) > 5 else None)
    results = Path(results)
    results.mkdir(parents=True, exist_ok=True)
    medians, sizes = read_times(times)
    peaks, kept = read_memory(memory)
    labels = input_order(sizes)
    table = markdown(medians, sizes, peaks, kept, labels, counts)
    # The Windows build's figures, from bench/windows-beside-linux.sh, when made.
    windows = results / "windows-beside-linux.md"
    if windows.exists():
        table += "\n" + windows.read_text()
    (results / "benchmark.md").write_text(table)
    write_csv(results / "benchmark.csv", medians, sizes, peaks, labels)
    plot(results / "time-per-mb.png", medians, sizes)
    # The README keeps the judged figures; the full report is benchmark.md.
    short = "\n".join(instruction_markdown(counts, medians, sizes, peaks, judged_only=True))
    if not short:
        short = table
    short += "\nThe whole report, with every median, the memory and the figures left unjudged: " \
             "[results/benchmark.md](results/benchmark.md).\n"
    text = Path(readme).read_text()
    if START in text and END in text:
        head, rest = text.split(START, 1)
        _, tail = rest.split(END, 1)
        Path(readme).write_text(head + START + "\n" + short + END + tail)
    print(f"report.py: wrote {results}/benchmark.md, benchmark.csv, time-per-mb.png and the table of bench/README.md")


if __name__ == "__main__":
    main()
