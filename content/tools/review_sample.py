#!/usr/bin/env python3
"""Draws a blind review sample of one content set.

A reviewer who did not write the questions checks a random sample of 25 rows
of every kind. This script draws that sample with a fixed seed and writes it
as a plain text file holding only what a player sees and hears of each row:
the category, the teaser, the task, the answers with the right one marked,
the tip and, where it has one, the picture or the place. Builder columns,
ids and the author's notes stay out; a separate key file maps every sample
number back to its source row, so the reviewer's findings can be traced.

Usage: python3 content/tools/review_sample.py SET [--seed N] [--per-kind N] [--out DIR]
  SET         a folder of content/questions (e.g. familienrunde)
  --seed      the random seed (default 2027); the same seed draws the same rows
  --per-kind  rows per kind (default 25; a kind with fewer rows gives all)
  --out       where to write review-<SET>.txt and review-<SET>.key.tsv
              (default: the current folder)
"""
import argparse
import csv
import os
import random
import sys

def german_number(value, decimals, grouped):
    """A number as the estimate screen shows it: decimal comma, and with a
    unit thousands grouped by points ("1,9", "10.900 m")."""
    text = f"{float(value):,.{decimals}f}" if grouped else f"{float(value):.{decimals}f}"
    return text.replace(",", "_").replace(".", ",").replace("_", ".")


QUESTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "questions")
KINDS = ["KnowIt", "NotIt", "OrderIt", "EstimateIt", "PinIt", "SeeIt", "ExtraQuestion"]
TITLES = {
    "KnowIt": "Wissensfragen (eine Antwort ist richtig)",
    "NotIt": "Was gehört nicht dazu? (die markierte Antwort gehört nicht dazu)",
    "OrderIt": "Ordnen (die Dinge stehen in der richtigen Reihenfolge)",
    "EstimateIt": "Schätzen (der richtige Wert)",
    "PinIt": "Orte auf der Karte (die gesuchte Stelle)",
    "SeeIt": "Bilderrätsel (eine Antwort ist richtig)",
    "ExtraQuestion": "Extrafragen (eine von zwei Antworten ist richtig)",
}


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def place(row):
    lat, lon = float(row["build_lat"]), float(row["build_lon"])
    ns = "N" if lat >= 0 else "S"
    ew = "O" if lon >= 0 else "W"
    return f"{abs(lat):.4f}° {ns}, {abs(lon):.4f}° {ew} (Karte {row['map']})"


def visible_lines(kind, row):
    """What a player sees of one row, as labelled lines."""
    lines = []
    if "category" in row:
        lines.append(f"Kategorie: {row['category']}")
        lines.append(f"Ankündigung: {row['teaser']}")
    lines.append(f"Frage: {row['task']}")
    if kind in ("KnowIt", "NotIt", "SeeIt"):
        if kind == "SeeIt":
            if row.get("build_emoji"):
                lines.append(f"Bild (Emoji): {row['build_emoji']}")
            elif row.get("build_picture"):
                lines.append(f"Bild: /usr/share/openclipart/png/{row['build_picture']} (Ausschnitt {row['build_detail']})")
        for i in range(1, 5):
            mark = "  <- richtig" if str(i) == row["solution"] else ""
            lines.append(f"  {i}. {row['item' + str(i)]}{mark}")
    elif kind == "OrderIt":
        for place_number, digit in enumerate(row["solution"], start=1):
            lines.append(f"  {place_number}. {row['item' + digit]}")
    elif kind == "EstimateIt":
        unit = f" {row['unit']}" if row["unit"] else ""
        shown = lambda value: german_number(value, int(row["decimals"] or 0), grouped=bool(row["unit"]))
        lines.append(f"  Lösung: {shown(row['solution'])}{unit} "
                     f"(Schieberegler von {shown(row['min'])} bis {shown(row['max'])})")
    elif kind == "PinIt":
        lines.append(f"  Lösung: {place(row)}")
    elif kind == "ExtraQuestion":
        for i in (1, 2):
            mark = "  <- richtig" if str(i) == row["solution"] else ""
            lines.append(f"  {i}. {row['item' + str(i)]}{mark}")
    if row.get("hint"):
        lines.append(f"Tipp: {row['hint']}")
    if row.get("start") or row.get("end"):
        lines.append(f"Nur gestellt vom {row.get('start') or '…'} bis {row.get('end') or '…'}")
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description="Draws a blind review sample of one content set.")
    parser.add_argument("set")
    parser.add_argument("--seed", type=int, default=2027)
    parser.add_argument("--per-kind", type=int, default=25)
    parser.add_argument("--out", default=".")
    args = parser.parse_args(argv)
    folder = os.path.join(QUESTIONS, args.set)
    if not os.path.isdir(folder):
        print(f"review_sample: no content set {args.set!r} in {os.path.normpath(QUESTIONS)}", file=sys.stderr)
        return 1
    rng = random.Random(args.seed)
    text = [f"Stichprobe zur Prüfung: {args.per_kind} Fragen je Art (Zufallszahl {args.seed})", ""]
    key = [["number", "file", "id"]]
    number = 0
    for kind in KINDS:
        path = os.path.join(folder, kind + ".tsv")
        if not os.path.isfile(path):
            continue
        rows = read_rows(path)
        picked = rng.sample(rows, min(args.per_kind, len(rows)))
        text += [f"== {TITLES[kind]}", ""]
        for row in picked:
            number += 1
            text.append(f"[{number}]")
            text += visible_lines(kind, row)
            text.append("")
            key.append([str(number), f"{args.set}/{kind}.tsv", row["id"]])
    os.makedirs(args.out, exist_ok=True)
    sample = os.path.join(args.out, f"review-{args.set}.txt")
    with open(sample, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(text))
    with open(os.path.join(args.out, f"review-{args.set}.key.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join("\t".join(r) for r in key) + "\n")
    print(f"{sample}: {number} rows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
