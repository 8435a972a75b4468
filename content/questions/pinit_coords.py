#!/usr/bin/env python3
"""Fill the `latitude` and `longitude` columns of every PinIt source from the
real coordinates in `build_lat` and `build_lon`.

World maps (projection "mercator") take the degrees as they are. Flat maps
(projection "equirectangular", see maps.tsv) take fractions of the map's width
and height measured from the map's centre, which is what the game multiplies
by the map size:  longitude = (lon - centreLon) / (lonMax - lonMin),
latitude = (lat - centreLat) / (latMax - latMin).

Usage: python3 pinit_coords.py            rewrite every */PinIt.tsv in place
       python3 pinit_coords.py --check    only report rows that are out of date
The validator (validate.py) performs the same check.
"""
import csv
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load_maps():
    with open(os.path.join(HERE, "maps.tsv"), encoding="utf-8", newline="") as f:
        return {row["name"]: row for row in csv.DictReader(f, delimiter="\t")}


def game_coordinates(map_row, lat, lon):
    """Return the (latitude, longitude) column texts for real degrees."""
    if map_row["projection"] == "mercator":
        return f"{lat:.4f}", f"{lon:.4f}"
    lon_min, lon_max = float(map_row["lonMin"]), float(map_row["lonMax"])
    lat_min, lat_max = float(map_row["latMin"]), float(map_row["latMax"])
    fx = (lon - (lon_min + lon_max) / 2) / (lon_max - lon_min)
    fy = (lat - (lat_min + lat_max) / 2) / (lat_max - lat_min)
    return f"{fy:.6f}", f"{fx:.6f}"


def process(path, maps, check_only):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    header = lines[0].split("\t")
    col = {name: i for i, name in enumerate(header)}
    changed = 0
    for n in range(1, len(lines)):
        if not lines[n]:
            continue
        fields = lines[n].split("\t")
        m = maps.get(fields[col["map"]])
        if m is None:
            print(f"{path}:{n + 1}: unknown map {fields[col['map']]!r}")
            continue
        lat, lon = game_coordinates(m, float(fields[col["build_lat"]]), float(fields[col["build_lon"]]))
        if fields[col["latitude"]] != lat or fields[col["longitude"]] != lon:
            changed += 1
            if check_only:
                print(f"{path}:{n + 1}: latitude/longitude should be {lat} {lon}")
            fields[col["latitude"]], fields[col["longitude"]] = lat, lon
            lines[n] = "\t".join(fields)
    if changed and not check_only:
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines))
    return changed


def main():
    check_only = "--check" in sys.argv[1:]
    maps = load_maps()
    total = 0
    for path in sorted(glob.glob(os.path.join(HERE, "*", "PinIt.tsv"))):
        total += process(path, maps, check_only)
    print(f"{total} row(s) {'out of date' if check_only else 'updated'}")
    return 1 if (check_only and total) else 0


if __name__ == "__main__":
    sys.exit(main())
