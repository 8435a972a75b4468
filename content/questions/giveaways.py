#!/usr/bin/env python3
"""Finds rows whose teaser or hint gives the answer away, and other faults of balance.

Prints, per finding, "file:line: kind: detail" for a person to read:

  teaser / hint   the teaser or hint shares a content word with the right answer
                  (stems of five letters or more, so "Australien" meets "australischen")
  restates        the hint repeats most content words of the task
  twice           the same task in two sets, or in two kinds of one set
  pins            two PinIt rows of one set within 20 km of each other
  category        a category of the base game with fewer than 40 rows over all kinds

Standard library only. Usage: python3 giveaways.py
"""
import csv
import glob
import math
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
MIN_PER_CATEGORY = 40
PIN_DISTANCE_KM = 20
# Words that carry no content of their own.
STOP = set("""der die das den dem des ein eine einer eines einem einen und oder nicht kein keine ist sind war waren
wird werden wurde wurden hat haben hatte hatten mit von vom zum zur im in am an auf aus bei nach vor für über unter
um bis durch als wie was wer wo welche welcher welches wann warum viele vielen sie er es ihr ihre sein seine man
auch noch nur schon sehr ganz mehr dort hier heute dieser diese dieses jahr jahre jahren etwa ungefähr gibt liegt
heißt nennt""".split())


def rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        for n, row in enumerate(reader, start=2):
            yield n, row


def words(text):
    return [w for w in re.findall(r"[A-Za-zÄÖÜäöüß]+", text.lower()) if w not in STOP and len(w) > 2]


def stem(word):
    return word[:5] if len(word) >= 5 else None


def answer(kind, row):
    if kind in ("KnowIt", "NotIt", "SeeIt"):
        return row.get("item" + row.get("solution", ""), "")
    if kind == "ExtraQuestion":
        return row.get("item" + row.get("solution", ""), "")
    return ""


def shares(text, ans):
    a = {stem(w) for w in words(ans)} - {None}
    return sorted({w for w in words(text) if stem(w) in a})


def km(a, b):
    lat1, lon1, lat2, lon2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((lat2 - lat1) / 2) ** 2 + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2
    return 2 * 6371 * math.asin(math.sqrt(h))


def main():
    out = []
    tasks = {}
    for set_dir in sorted(glob.glob(os.path.join(HERE, "*", ""))):
        set_name = os.path.basename(os.path.dirname(set_dir))
        pins = []
        per_category = {}
        for path in sorted(glob.glob(os.path.join(set_dir, "*.tsv"))):
            kind = os.path.splitext(os.path.basename(path))[0]
            rel = os.path.relpath(path, HERE)
            for n, row in rows(path):
                task = row.get("task", "")
                key = re.sub(r"\W+", " ", task.lower()).strip()
                # Ordering, odd-one-out and either-or tasks are general ("Ordne die
                # Planeten ...", "Welcher Berg ist höher?"): there the items make the fact.
                if kind in ("OrderIt", "NotIt", "ExtraQuestion"):
                    key += " | " + " ".join(sorted(row.get(f"item{i}", "").lower() for i in range(1, 5)))
                if key:
                    for other_set, other_kind, where in tasks.get(key, []):
                        if other_set != set_name or other_kind != kind:
                            out.append(f"{rel}:{n}: twice: the same task as {where}")
                    tasks.setdefault(key, []).append((set_name, kind, f"{rel}:{n}"))
                if "category" in row:
                    per_category[row["category"]] = per_category.get(row["category"], 0) + 1
                ans = answer(kind, row)
                for col in ("teaser", "hint"):
                    if ans and row.get(col):
                        common = shares(row[col], ans)
                        if common:
                            out.append(f"{rel}:{n}: {col}: „{row[col]}“ shares {', '.join(common)} with „{ans}“")
                if row.get("hint") and task:
                    t, h = set(map(stem, words(task))) - {None}, set(map(stem, words(row["hint"]))) - {None}
                    if len(h) >= 2 and len(h & t) >= max(2, int(0.6 * len(h))):
                        out.append(f"{rel}:{n}: restates: „{row['hint']}“ for „{task}“")
                if kind == "PinIt":
                    pins.append((float(row["build_lat"]), float(row["build_lon"]), f"{rel}:{n}", task))
        for i, a in enumerate(pins):
            for b in pins[i + 1:]:
                d = km(a, b)
                if d < PIN_DISTANCE_KM:
                    out.append(f"{b[2]}: pins: {d:.1f} km from {a[2]} ({a[3]} / {b[3]})")
        if set_name == "base":
            for category, count in sorted(per_category.items()):
                if count < MIN_PER_CATEGORY:
                    out.append(f"{set_name}: category: {category} has {count} rows (at least {MIN_PER_CATEGORY})")
    for line in out:
        print(line)
    print(f"{len(out)} finding(s)", file=sys.stderr)


if __name__ == "__main__":
    main()
