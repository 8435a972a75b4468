#!/usr/bin/env python3
"""Cross-check PinIt coordinates against an independent list of places.

The time-zone database of the system (zone.tab, Debian package tzdata)
gives the coordinates of one main city per time zone. For every PinIt row
whose task names one of those cities, this script prints the difference in
degrees; a difference above --limit (default 0.5) is reported as suspicious
and makes the exit status 1. City centres and landmarks differ by a few
hundredths of a degree, so small differences are expected.

Usage: python3 crosscheck_places.py [--limit DEGREES]
"""
import csv
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ZONES = "/usr/share/zoneinfo/zone.tab"

# Words in a task -> zone.tab city (last part of the zone name).
CITIES = {
    "Freiheitsstatue": "New_York", "Tokio": "Tokyo", "Opernhaus von Sydney": "Sydney",
    "Roter Platz": "Moscow", "Moskau": "Moscow", "Pyramiden von Gizeh": "Cairo", "Honolulu": "Honolulu",
    "Hollywood": "Los_Angeles", "Mexiko-Stadt": "Mexico_City", "Buenos Aires": "Buenos_Aires",
    "Lima": "Lima", "Reykjavík": "Reykjavik", "Nairobi": "Nairobi", "Burj Khalifa": "Dubai",
    "Hagia Sophia": "Istanbul", "Bangkok": "Bangkok", "Singapur": "Singapore", "Seoul": "Seoul",
    "Wellington": "Auckland", "Toronto": "Toronto", "Osterinsel": "Easter", "Antananarivo": "Antananarivo",
    "Nuuk": "Nuuk", "Suva": "Fiji", "Santiago de Chile": "Santiago", "Perth": "Perth",
    "Ulaanbaatar": "Ulaanbaatar", "Kathmandu": "Kathmandu", "Berlin?": "Berlin", "London": "London",
    "Rom?": "Rome", "Madrid": "Madrid", "Lissabon": "Lisbon", "Dublin": "Dublin", "Oslo": "Oslo",
    "Stockholm": "Stockholm", "Helsinki": "Helsinki", "Kopenhagen": "Copenhagen", "Warschau": "Warsaw",
    "Prag": "Prague", "Wien": "Vienna", "Budapest": "Budapest", "Athen": "Athens", "Amsterdam": "Amsterdam",
    "Brüssel": "Brussels", "Gibraltar": "Gibraltar", "Malta": "Malta", "Ankara": "Istanbul",
    "Johannesburg": "Johannesburg", "Addis Abeba": "Addis_Ababa", "Manaus": "Manaus", "Manila": "Manila",
    "Jakarta": "Jakarta", "Wladiwostok": "Vladivostok", "Havanna": "Havana", "Anchorage": "Anchorage",
    "Vancouver": "Vancouver", "Vilnius": "Vilnius", "Nikosia": "Nicosia", "Belgrad": "Belgrade",
    "Tallinn": "Tallinn", "Samarkand": "Samarkand", "Melbourne": "Melbourne", "Auckland": "Auckland",
    "Longyearbyen": "Longyearbyen", "Tenochtitlan": "Mexico_City", "Teatro Amazonas": "Manaus",
    "Hongkong": "Hong_Kong", "Ushuaia": "Ushuaia", "Karthago": "Tunis",
}
# Pairs whose zone city is deliberately another city of the same zone.
FAR_ON_PURPOSE = {("Ankara", "Istanbul"), ("Wellington", "Auckland")}


def dms(text):
    sign = -1 if text[0] == "-" else 1
    digits = text[1:]
    if len(digits) in (4, 5):
        return sign * (int(digits[:-2]) + int(digits[-2:]) / 60)
    return sign * (int(digits[:-4]) + int(digits[-4:-2]) / 60 + int(digits[-2:]) / 3600)


def main(argv):
    limit = float(argv[argv.index("--limit") + 1]) if "--limit" in argv else 0.5
    zones = {}
    with open(ZONES, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.split("\t")
            m = re.match(r"([+-]\d+)([+-]\d+)", parts[1])
            zones[parts[2].strip().split("/")[-1]] = (dms(m.group(1)), dms(m.group(2)))
    suspicious = 0
    for path in sorted(glob.glob(os.path.join(HERE, "*", "PinIt.tsv"))):
        with open(path, encoding="utf-8", newline="") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                for word, city in CITIES.items():
                    plain = word.rstrip("?")
                    if not re.search(r"\b" + re.escape(plain) + (r"\?" if word.endswith("?") else r"\b"), row["task"]):
                        continue
                    if city not in zones:
                        continue
                    lat, lon = float(row["build_lat"]), float(row["build_lon"])
                    zlat, zlon = zones[city]
                    diff = max(abs(lat - zlat), abs(lon - zlon))
                    far = (plain, city) in FAR_ON_PURPOSE
                    flag = "" if diff <= limit or far else "  <-- check"
                    suspicious += bool(flag)
                    print(f"{diff:6.2f}  {os.path.basename(os.path.dirname(path))}/{row['id']:<4} "
                          f"{row['task'][:58]:<58} vs {city}{' (other city of the zone)' if far else ''}{flag}")
    print(f"{suspicious} suspicious row(s)")
    return 1 if suspicious else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
