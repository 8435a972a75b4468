#!/usr/bin/env python3
"""Author's check of the question sources (standard library only).

Checks every database source under this folder against FORMAT.md: header
columns, ids, value formats, date windows, categories, coordinates, estimate
ranges, picture names, emoji, spoken-text columns and the required counts.
Prints the row count per database and one line per error ("file:line: text").
Exit status 0 when there is no error, 1 otherwise.

Usage: python3 validate.py [--font PATH]
  --font PATH  Noto Color Emoji font used to check the emoji rows
               (default: the Debian path; the check is skipped, with a note,
               when the font is missing).
"""
import csv
import datetime
import glob
import math
import os
import re
import struct
import sys

sys.dont_write_bytecode = True  # keep the source folder free of __pycache__
import pinit_coords  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
CLIPART_ROOT = "/usr/share/openclipart/png"
VOICES = {"Lena", "Jonas"}

CONTENT = ["id", "speaker", "category", "teaser", "hint", "start", "end", "task"]
SAY = ["build_say_task", "build_say_teaser", "build_say_hint"]
QUIZ = CONTENT + ["item1", "item2", "item3", "item4", "solution"] + SAY
HEADERS = {
    "KnowIt": QUIZ,
    "NotIt": QUIZ,
    "SeeIt/Regular": QUIZ + ["build_say_answers", "build_picture", "build_detail"],
    "SeeIt/Emoji": QUIZ + ["build_say_answers", "build_emoji"],
    "OrderIt": CONTENT + ["item1", "item2", "item3", "item4", "solution"] + SAY,
    "EstimateIt": CONTENT + ["solution", "min", "max", "unit", "decimals", "background"] + SAY,
    "PinIt": CONTENT + ["latitude", "longitude", "map", "build_lat", "build_lon"] + SAY,
    "StartingPlayer": ["id", "task", "info", "useMaleModeration", "build_voice", "build_say_task", "build_say_comment"],
    "ExtraQuestion": ["id", "task", "item1", "item2", "solution", "build_voice", "build_say_task"],
}
SET_DATABASES = ["KnowIt", "NotIt", "OrderIt", "EstimateIt", "PinIt", "SeeIt", "ExtraQuestion"]
BASE_MINIMUM = {"KnowIt": 150, "NotIt": 100, "OrderIt": 100, "EstimateIt": 100, "PinIt": 100,
                "SeeIt": 80, "StartingPlayer": 40, "ExtraQuestion": 80}
EXPANSION_MINIMUM_TOTAL = 300
# A blind review draws 25 rows of every kind.
EXPANSION_MINIMUM_PER_DATABASE = 25
# Two pins of one set closer than this would be the same answer twice.
PIN_MINIMUM_KM = 20
# Texts that must be present in every row of a kind (optional ones may be empty).
REQUIRED = {"speaker", "category", "teaser", "hint", "task", "item1", "item2", "item3", "item4", "solution",
            "min", "max", "decimals", "background", "latitude", "longitude", "map", "build_lat", "build_lon",
            "build_picture", "build_detail", "build_emoji", "info", "useMaleModeration", "build_voice",
            "build_say_comment", "id"}

errors = []


def error(path, line, text):
    errors.append(f"{os.path.relpath(path, HERE)}:{line}: {text}")


def read_table(path):
    """Return (header, rows) with rows as (line number, dict); raw TSV, no quoting."""
    with open(path, encoding="utf-8", newline="") as f:
        data = f.read()
    if data.startswith("\ufeff"):
        error(path, 1, "byte order mark at the start of the file")
        data = data[1:]
    if "\r" in data:
        error(path, 1, "carriage return found; use plain newlines")
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    else:
        error(path, len(lines), "the file must end with a newline")
    header = lines[0].split("\t") if lines else []
    rows = []
    for n, text in enumerate(lines[1:], start=2):
        fields = text.split("\t")
        if len(fields) != len(header):
            error(path, n, f"{len(fields)} fields, header has {len(header)}")
            continue
        rows.append((n, dict(zip(header, fields))))
    return header, rows


def load_list(name, key):
    with open(os.path.join(HERE, name), encoding="utf-8", newline="") as f:
        return {row[key]: row for row in csv.DictReader(f, delimiter="\t")}


def picture_names():
    with open(os.path.join(HERE, "PICTURES.md"), encoding="utf-8") as f:
        return set(re.findall(r"`([^`\n]+)`", f.read()))


def font_codepoints(path):
    """Code points mapped by the font's cmap (formats 4 and 12), or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    count = struct.unpack(">H", data[4:6])[0]
    cmap = None
    for i in range(count):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i: 28 + 16 * i])
        if tag == b"cmap":
            cmap = offset
    if cmap is None:
        return None
    points = set()
    tables = struct.unpack(">H", data[cmap + 2: cmap + 4])[0]
    for i in range(tables):
        _, _, sub = struct.unpack(">HHI", data[cmap + 4 + 8 * i: cmap + 12 + 8 * i])
        base = cmap + sub
        fmt = struct.unpack(">H", data[base: base + 2])[0]
        if fmt == 12:
            groups = struct.unpack(">I", data[base + 12: base + 16])[0]
            for g in range(groups):
                start, end, _ = struct.unpack(">III", data[base + 16 + 12 * g: base + 28 + 12 * g])
                points.update(range(start, end + 1))
        elif fmt == 4:
            segs = struct.unpack(">H", data[base + 6: base + 8])[0] // 2
            ends = struct.unpack(f">{segs}H", data[base + 14: base + 14 + 2 * segs])
            starts = struct.unpack(f">{segs}H", data[base + 16 + 2 * segs: base + 16 + 4 * segs])
            for s, e in zip(starts, ends):
                if s != 0xFFFF:
                    points.update(range(s, e + 1))
    return points


def check_date(path, n, row):
    parsed = {}
    for key in ("start", "end"):
        value = row.get(key, "")
        if value == "":
            continue
        if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", value):
            error(path, n, f"{key} {value!r} is not yyyy-MM-dd")
            continue
        try:
            parsed[key] = datetime.date.fromisoformat(value)
        except ValueError:
            error(path, n, f"{key} {value!r} is no calendar date")
    if len(parsed) == 2 and parsed["start"] > parsed["end"]:
        error(path, n, "start lies after end")
    return bool(parsed)


def is_number(text):
    return re.fullmatch(r"-?\d+(\.\d+)?", text) is not None


def check_common(path, n, row, categories):
    for key, value in row.items():
        if value != value.strip():
            error(path, n, f"{key} has leading or trailing blanks")
        if key in REQUIRED and value == "":
            error(path, n, f"{key} is empty")
    if "category" in row:
        if "'" in row["category"]:
            error(path, n, "category contains a single quote")
        if row["category"] not in categories:
            error(path, n, f"category {row['category']!r} is not listed in categories.tsv")
    if "speaker" in row and row["speaker"] not in VOICES:
        error(path, n, f"speaker {row['speaker']!r} is not one of {sorted(VOICES)}")
    if "build_voice" in row and row["build_voice"] not in VOICES:
        error(path, n, f"build_voice {row['build_voice']!r} is not one of {sorted(VOICES)}")


def check_items(path, n, row, keys):
    values = [row[k] for k in keys]
    if len(set(values)) != len(values):
        error(path, n, "two answers are the same")


def check_quiz(path, n, row):
    if row["solution"] not in {"1", "2", "3", "4"}:
        error(path, n, f"solution {row['solution']!r} is not 1 to 4")
    check_items(path, n, row, ["item1", "item2", "item3", "item4"])


def check_regular(path, n, row, pictures):
    if row["build_picture"] not in pictures:
        error(path, n, f"picture {row['build_picture']!r} is not listed in PICTURES.md")
    elif os.path.isdir(CLIPART_ROOT) and not os.path.isfile(os.path.join(CLIPART_ROOT, row["build_picture"])):
        error(path, n, f"picture {row['build_picture']!r} not found under {CLIPART_ROOT}")
    parts = row["build_detail"].split(",")
    try:
        x, y, w, h = (float(p) for p in parts)
    except ValueError:
        error(path, n, f"build_detail {row['build_detail']!r} is not four numbers x,y,w,h")
        return
    if not (0 <= x < 1 and 0 <= y < 1 and 0 < w <= 1 and 0 < h <= 1 and x + w <= 1.0001 and y + h <= 1.0001):
        error(path, n, f"build_detail {row['build_detail']!r} leaves the picture")
    if w * h > 0.5:
        error(path, n, "build_detail shows more than half of the picture")


def check_emoji(path, n, row, codepoints):
    units = row["build_emoji"].split(" ")
    if any(u == "" for u in units):
        error(path, n, "build_emoji has empty entries (use single blanks between emoji)")
    if codepoints is None:
        return
    for unit in units:
        for ch in unit:
            if ord(ch) in (0xFE0F, 0x200D):
                continue
            if ord(ch) not in codepoints:
                error(path, n, f"emoji U+{ord(ch):04X} is not in the emoji font")


def check_order(path, n, row):
    if sorted(row["solution"]) != ["1", "2", "3", "4"]:
        error(path, n, f"solution {row['solution']!r} is not a permutation of 1234")
    elif row["solution"] == "1234":
        error(path, n, "solution 1234: the items would start in the right order")
    check_items(path, n, row, ["item1", "item2", "item3", "item4"])


def check_estimate(path, n, row, pictures):
    values = {}
    for key in ("solution", "min", "max"):
        if not is_number(row[key]):
            error(path, n, f"{key} {row[key]!r} is not a number with a decimal point")
            return
        values[key] = float(row[key])
    if not re.fullmatch(r"[0-3]", row["decimals"]):
        error(path, n, f"decimals {row['decimals']!r} is not 0 to 3")
        return
    decimals = int(row["decimals"])
    fraction = row["solution"].partition(".")[2]
    if len(fraction) > decimals:
        error(path, n, f"solution has more than {decimals} decimal places")
    lo, hi, sol = values["min"], values["max"], values["solution"]
    if not lo < hi:
        error(path, n, "min is not below max")
        return
    if not lo <= sol <= hi:
        error(path, n, "solution lies outside min..max")
        return
    # The slider starts in the middle: a solution there would be free points.
    if abs((sol - lo) / (hi - lo) - 0.5) <= 0.05:
        error(path, n, "solution lies within 5 % of the middle of the range")
    if row["background"] not in pictures:
        error(path, n, f"background {row['background']!r} is not listed in PICTURES.md")


def check_pin(path, n, row, maps):
    m = maps.get(row["map"])
    if m is None:
        error(path, n, f"map {row['map']!r} is not defined in maps.tsv")
        return
    if not (is_number(row["build_lat"]) and is_number(row["build_lon"])):
        error(path, n, "build_lat and build_lon must be numbers")
        return
    lat, lon = float(row["build_lat"]), float(row["build_lon"])
    if not (float(m["latMin"]) <= lat <= float(m["latMax"]) and float(m["lonMin"]) <= lon <= float(m["lonMax"])):
        error(path, n, f"{lat}, {lon} lies outside map {row['map']}")
    want = pinit_coords.game_coordinates(m, lat, lon)
    if (row["latitude"], row["longitude"]) != want:
        error(path, n, f"latitude/longitude should be {want[0]} {want[1]} (run pinit_coords.py)")


def distance_km(a, b):
    """Great-circle distance of two (lat, lon) points in degrees."""
    (lat1, lon1), (lat2, lon2) = [(math.radians(x), math.radians(y)) for x, y in (a, b)]
    h = math.sin((lat2 - lat1) / 2) ** 2 + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2
    return 2 * 6371.0 * math.asin(math.sqrt(h))


def check_pin_spacing(path, pins):
    """pins: (line, task, lat, lon) of one set; reports every pair closer than PIN_MINIMUM_KM."""
    for i, (n, task, lat, lon) in enumerate(pins):
        for m, other, lat2, lon2 in pins[:i]:
            km = distance_km((lat, lon), (lat2, lon2))
            if km < PIN_MINIMUM_KM:
                error(path, n, f"{task!r} lies {km:.0f} km from line {m} ({other!r}); at least {PIN_MINIMUM_KM} km apart")


def check_starting(path, n, row):
    if not row["id"].isdigit() or row["id"] == "0":
        error(path, n, "id 0 is reserved for the tutorial question")
    if row["info"].count("{0}") != 1 or re.search(r"\{(?!0\})", row["info"]):
        error(path, n, "info must contain {0} exactly once and no other braces")
    if row["useMaleModeration"] not in {"0", "1"}:
        error(path, n, "useMaleModeration must be 0 or 1")


def check_extra(path, n, row):
    if row["solution"] not in {"1", "2"}:
        error(path, n, "solution must be 1 or 2")
    check_items(path, n, row, ["item1", "item2"])


def main(argv):
    font = DEFAULT_FONT
    if "--font" in argv:
        font = argv[argv.index("--font") + 1]
    categories = load_list("categories.tsv", "category")
    for name, row in categories.items():
        if not row.get("spoken"):
            error(os.path.join(HERE, "categories.tsv"), 0, f"category {name!r} has no spoken form")
    maps = pinit_coords.load_maps()
    sets = load_list("sets.tsv", "folder")
    pictures = picture_names()
    codepoints = None
    counts = {}
    dated = {}
    for folder, info in sets.items():
        variant = info["seeItVariant"]
        if variant not in {"Regular", "Emoji"}:
            error(os.path.join(HERE, "sets.tsv"), 0, f"{folder}: seeItVariant must be Regular or Emoji")
        names = SET_DATABASES + (["StartingPlayer"] if info["id"] == "" else [])
        for db in names:
            path = os.path.join(HERE, folder, db + ".tsv")
            if not os.path.isfile(path):
                error(path, 0, "missing database source")
                continue
            kind = f"SeeIt/{variant}" if db == "SeeIt" else db
            header, rows = read_table(path)
            if header != HEADERS[kind]:
                error(path, 1, f"header must be: {' '.join(HEADERS[kind])}")
                continue
            if kind == "SeeIt/Emoji" and codepoints is None:
                codepoints = font_codepoints(font)
                if codepoints is None:
                    print(f"note: emoji font {font} not readable, emoji not checked")
                    codepoints = False
            seen = set()
            pins = []
            for n, row in rows:
                if not row["id"].isdigit():
                    error(path, n, f"id {row['id']!r} is not a whole number")
                elif row["id"] in seen:
                    error(path, n, f"id {row['id']} is used twice")
                seen.add(row["id"])
                check_common(path, n, row, categories)
                if "start" in row and check_date(path, n, row):
                    dated[(folder, db)] = dated.get((folder, db), 0) + 1
                if kind in ("KnowIt", "NotIt", "SeeIt/Regular", "SeeIt/Emoji"):
                    check_quiz(path, n, row)
                if kind == "SeeIt/Regular":
                    check_regular(path, n, row, pictures)
                elif kind == "SeeIt/Emoji":
                    check_emoji(path, n, row, codepoints or None)
                elif kind == "OrderIt":
                    check_order(path, n, row)
                elif kind == "EstimateIt":
                    check_estimate(path, n, row, pictures)
                elif kind == "PinIt":
                    check_pin(path, n, row, maps)
                    if is_number(row["build_lat"]) and is_number(row["build_lon"]):
                        pins.append((n, row["task"], float(row["build_lat"]), float(row["build_lon"])))
                elif kind == "StartingPlayer":
                    check_starting(path, n, row)
                elif kind == "ExtraQuestion":
                    check_extra(path, n, row)
            check_pin_spacing(path, pins)
            counts[(folder, db)] = len(rows)
    for folder, info in sets.items():
        if info["id"] == "":
            for db, minimum in BASE_MINIMUM.items():
                if counts.get((folder, db), 0) < minimum:
                    error(os.path.join(HERE, folder, db + ".tsv"), 0,
                          f"{counts.get((folder, db), 0)} rows, at least {minimum} required")
        else:
            for db in SET_DATABASES:
                if counts.get((folder, db), 0) < EXPANSION_MINIMUM_PER_DATABASE:
                    error(os.path.join(HERE, folder, db + ".tsv"), 0,
                          f"{counts.get((folder, db), 0)} rows, at least {EXPANSION_MINIMUM_PER_DATABASE} required")
            total = sum(c for (f, _), c in counts.items() if f == folder)
            if total < EXPANSION_MINIMUM_TOTAL:
                error(os.path.join(HERE, folder), 0, f"{total} questions, at least {EXPANSION_MINIMUM_TOTAL} required")
    print(f"{'set':<15}{'database':<34}{'rows':>6}{'dated':>7}")
    for (folder, db), c in counts.items():
        set_id = sets[folder]["id"]
        dbname = db + ".db" if db == "StartingPlayer" else db + set_id + ".db"
        print(f"{folder:<15}{dbname:<34}{c:>6}{dated.get((folder, db), 0):>7}")
    for folder in sets:
        print(f"{folder:<15}{'total':<34}{sum(c for (f, _), c in counts.items() if f == folder):>6}")
    for e in errors:
        print(e)
    print(f"{len(errors)} error(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
