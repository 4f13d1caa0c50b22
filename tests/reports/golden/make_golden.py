#!/usr/bin/env python3
"""Writes the golden report texts of tests/reports from the layouts as the
report sections are told: each section a run of characters with its texts
at their columns, then its control bytes. It shares no code with the
program; report_golden_test.cpp runs the reports on the same fixture
(fixture.h) and compares byte for byte. Run it from this folder after a
deliberate change of a layout or of the fixture."""

import os

CR, LF, FF = "\r", "\n", "\f"
TODAY = " 1/05/26"  # 5 January 2026, the tests' frozen date


def line(length, *parts, end=""):
    """[length chars] with (column, text[, width]) parts laid in, then end."""
    chars = [" "] * length
    for part in parts:
        col, text = part[0], part[1]
        width = part[2] if len(part) > 2 else len(text)
        text = text[:width].ljust(width)
        # Control bytes in a value print as blanks; zero bytes stay.
        text = "".join(" " if (0 < ord(c) < 32 or ord(c) == 127) else c for c in text)
        assert col - 1 + width <= length, (col, text, length)
        chars[col - 1:col - 1 + width] = text
    return "".join(chars) + end


def upper(s):
    return s.upper()


# ---- the fixture (fixture.h holds the same records) ----------------------

def direct(last, first, org, ext, alt, loc, stat):
    return dict(LASTNAME=last, FIRSTNAM=first, ORGCODE=org, EXT=ext, ALTEXT=alt, LOCCODE=loc,
                EMPSTAT=stat)


DIRECT = [
    direct("Adams", "Mary", "SALES", "4711", "555-0101", "B2", "ACTIVE"),
    direct("Baker", "John", "RESEARCH", "4702", "", "LAB 1", "FORMER"),
    direct("Clarkson-Lee", "Anne-Marie", "ACC\tOUNTING", "4720", "555-0199", "HEADQUARTERS 3",
           "TEMP"),
    direct("davis", "Tom", "SALES", "4690", "x\x0cy\x1b", "B1", "ACTIVE"),
]
# Names beyond ASCII, for the two report encodings.
ACCENTED = [
    direct("Müller", "Jürgen", "FORSCHUNG", "4811", "", "Zürich Süd", "ACTIVE"),
    direct("Núñez", "José", "VENTAS", "4812", "555-0112", "Genève-Plainpalais", "ACTIVE"),
    direct("Brontë", "Anaïs", "LETTRES É", "4813", "", "Café ½", "TEMP"),
]
FORMER_ONLY = [
    direct("Evans", "Paul", "SALES", "4800", "", "B3", "FORMER"),
    direct("Fox", "Lena", "SALES", "4801", "", "B3", "FORMER"),
]
WIDTHS = dict(LASTNAME=12, FIRSTNAM=10, ORGCODE=14, EXT=12, ALTEXT=12, LOCCODE=14, EMPSTAT=6)

MISC = [
    ("Fire brigade", "112", "emergencies only"),
    ("Canteen", "4400", ""),
    ("Switchboard night line for all buildings", "4000-9999999", "after 6 pm and Sunday"),
]

REFS = [
    ("Holiday rota", " 1/05/26", {1: "Ask the office for the rota."}),
    ("Parking", "12/24/25", {1: "Visitors park in lot C.", 4: "Badges at the desk."}),
    ("Wifi", "", {1: "Network QUARV-GUEST", 15: "Last line of the memo."}),
]

ADDRS = [
    dict(FIRST="Ruth", LAST="Ortega", COMPANY="Northwind Ltd", PHONE="555-2100", EXT="+44",
         PHONE2="mobile 07700 900123", FAX="555-2101", EMAIL="ruth@northwind.example",
         ADDRESS1="12 Harbour Road", ADDRESS2="Unit 4", CITY="Portsmouth", STATE="Hampshire",
         COUNTRY="United Kingdom", ZIPCODE="PO1 3AB", COMMENT="Prefers mail.",
         MEMO={k: "Memo line %d of eight." % k for k in range(1, 9)}),
    dict(FIRST="Ken", LAST="Abe", COMPANY="Zephyr Co", PHONE="555-3300", EXT="", PHONE2="",
         FAX="", EMAIL="", ADDRESS1="", ADDRESS2="", CITY="Osaka", STATE="Kansai",
         COUNTRY="Japan", ZIPCODE="", COMMENT="", MEMO={1: "Speaks English."}),
]
AWIDTHS = dict(FIRST=10, LAST=12, COMPANY=25)


def order(records, fields, widths):
    """Key order: the components blank-padded to their widths, in capitals;
    records whose components are all blank are left out."""
    keyed = [r for r in records if any(r[f].strip() for f in fields)]
    return sorted(keyed, key=lambda r: "".join(upper(r[f].ljust(widths[f])) for f in fields))


BANNER = ("**********************" + CR + LF + "*  REPORT CANCELLED  *" + CR + LF +
          "**********************" + CR + LF + FF + CR + LF)

# ---- the directory reports ------------------------------------------------

DIR_HEADS = {
    "RPT_LASTNAME": (47, 29, "Report by LAST NAME",
                     "LAST NAME    FIRST NAME   DEPARTMENT   PHONE NUMBER  ALT PHONE #    LOCATION",
                     LF + LF + CR, ["LASTNAME", "FIRSTNAM"]),
    "RPT_DEPART": (45, 26, "Report by DEPARTMENT",
                   "LAST NAME    FIRST NAME   DEPARTMENT   PHONE NUMBER ALT PHONE #    LOCATION",
                   LF + LF + CR, ["ORGCODE", "LASTNAME", "FIRSTNAM"]),
    "RPT_PHONENO": (50, 29, "Report by PHONE NUMBER",
                    "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER ALT PHONE #    LOCATION",
                    LF + LF + CR, ["EXT", "LASTNAME"]),
    "RPT_LOCATION": (47, 30, "Report by LOCATION",
                     "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER  ALT PHONE #    LOCATION",
                     LF + LF + LF + CR, ["LOCCODE", "LASTNAME", "FIRSTNAM"]),
    "RPT_EMPSTAT": (53, 27, "Report by EMPLOYMENT STATUS",
                    "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER ALT PHONE #    LOCATION",
                    LF + LF + CR, ["EMPSTAT", "LASTNAME", "FIRSTNAM"]),
}


def dir_detail(r):
    return line(79, (1, r["LASTNAME"], 12), (14, r["FIRSTNAM"], 10), (25, r["ORGCODE"], 14),
                (40, r["EXT"], 12), (53, r["ALTEXT"], 12), (66, r["LOCCODE"], 14),
                end=CR + LF + CR)


def group_line(status):
    return line(28, (1, "Employment status is:"), (23, status, 6), end=CR + LF + CR)


def directory(name, records, stop_at=None):
    """stop_at: the number of the record (1 ..) read when Ctrl-Esc stops the run."""
    length, col, title, heads, after, key = DIR_HEADS[name]
    out = CR + line(length, (1, TODAY), (col, title), end=after) + heads + CR + LF + LF + CR
    rows = order(records, key, WIDTHS)
    if stop_at is not None:
        rows = rows[:stop_at - 1]
    if name == "RPT_EMPSTAT":
        status = rows[0]["EMPSTAT"] if rows else "\0" * 6
        if stop_at == 1:
            status = order(records, key, WIDTHS)[0]["EMPSTAT"]
        out += group_line(status)
        for i, r in enumerate(rows):
            if r["EMPSTAT"] != status:
                out += CR + group_line(r["EMPSTAT"])
                status = r["EMPSTAT"]
            out += dir_detail(r)
        out += CR  # the last group end
    else:
        out += "".join(dir_detail(r) for r in rows if r["EMPSTAT"] != "FORMER")
    out += CR + CR + CR + CR + FF + CR
    return out + (BANNER if stop_at is not None else "")


# ---- miscellaneous numbers, references, addresses -------------------------

def miscnbrs():
    out = CR + line(50, (1, TODAY), (29, "Report of Misc numbers"), end=LF + LF + CR)
    out += line(69, (1, "Description                                Phone number      Comments"),
                end=CR + LF + CR)
    for d, p, c in sorted(MISC, key=lambda m: upper(m[0].ljust(40))):
        out += line(79, (1, d, 40), (44, p, 12), (60, c, 20), end=CR + LF + CR)
    out += CR + CR + LF + CR + line(44, (37, "PAGE"), (42, "  1"), end=CR + LF + CR + FF + CR)
    return out


def memo_lines(memo, count, col, length):
    last = max([k for k in memo if k >= 2] or [1])
    return "".join(line(length, (col, memo.get(k, ""), 75), end=CR + LF + CR)
                   for k in range(2, last + 1))


def refer(stop_at=None):
    out = CR + line(48, (1, TODAY), (28, "Reference Information"), end=CR + LF + LF + CR)
    rows = sorted(REFS, key=lambda r: upper(r[0].ljust(40)))
    if stop_at is not None:
        rows = rows[:stop_at - 1]
    for desc, date, memo in rows:
        out += line(69, (1, "Description :"), (15, desc, 40), (56, "Date:"), (62, date, 8),
                    end=LF + LF + CR)
        out += line(22, (1, "Reference Information:"), end=LF + LF + CR)
        out += line(75, (1, memo.get(1, ""), 75), end=CR + LF + CR)
        out += memo_lines(memo, 15, 1, 75)
        out += CR + LF + CR
    out += CR + CR + LF + CR + line(67, (60, "PAGE"), (65, "  1"), end=CR + LF + CR + FF + CR)
    return out + (BANNER if stop_at is not None else "")


def address(name):
    if name == "RPT_ADDRLAST":
        out = CR + line(47, (1, TODAY), (29, "Report by LAST NAME"), end=CR + LF + LF + CR)
        key = ["LAST", "FIRST", "COMPANY"]
    else:
        out = CR + line(50, (1, TODAY), (29, "Report by COMPANY NAME"), end=CR + LF + LF + CR)
        key = ["COMPANY", "LAST", "FIRST"]
    for a in order(ADDRS, key, AWIDTHS):
        if name == "RPT_ADDRLAST":
            out += LF + CR
            out += line(61, (1, "Last name:"), (12, a["LAST"], 12), (25, "First:"),
                        (32, a["FIRST"], 10), (43, "Phone:"), (50, a["PHONE"], 12), end=LF + CR)
            out += line(69, (1, "Company:"), (10, a["COMPANY"], 25), (43, "Ext/intl dial code:"),
                        (63, a["EXT"], 7), end=LF + CR)
            out += line(79, (1, "Address:"), (10, a["ADDRESS1"], 30), (43, "Alt #:"),
                        (50, a["PHONE2"], 30), end=LF + CR)
            out += line(59, (10, a["ADDRESS2"], 30), (43, "FAX:"), (48, a["FAX"], 12), end=LF + CR)
            out += line(79, (1, "City:"), (10, a["CITY"], 20), (43, "State/Province:"),
                        (60, a["STATE"], 20), end=LF + CR)
            out += line(69, (1, "Country:"), (10, a["COUNTRY"], 20), (43, "Zip/Postal code:"),
                        (60, a["ZIPCODE"], 10), end=LF + CR)
        else:
            out += line(34, (1, "Company:"), (10, a["COMPANY"], 25), end=LF + CR)
            out += line(61, (1, "Last name:"), (12, a["LAST"], 12), (25, "First:"),
                        (32, a["FIRST"], 10), (43, "Phone:"), (50, a["PHONE"], 12), end=LF + CR)
            out += line(69, (1, "Address:"), (10, a["ADDRESS1"], 30), (43, "Ext/intl dial code:"),
                        (63, a["EXT"], 7), end=LF + CR)
            out += line(79, (10, a["ADDRESS2"], 30), (43, "Alt #:"), (50, a["PHONE2"], 30),
                        end=LF + CR)
            out += line(59, (1, "City:"), (10, a["CITY"], 20), (43, "FAX:"), (48, a["FAX"], 12),
                        end=LF + CR)
            out += line(29, (1, "Country:"), (10, a["COUNTRY"], 20), end=LF + CR)
            out += line(69, (1, "State/Province:"), (18, a["STATE"], 20),
                        (43, "Zip/Postal code:"), (60, a["ZIPCODE"], 10), end=LF + CR)
        out += line(53, (1, "E-Mail info:"), (14, a["EMAIL"], 40), end=LF + CR)
        out += line(68, (1, "Comment:"), (14, a["COMMENT"], 55), end=LF + LF + CR)
        out += line(20, (1, "Special Information:"), end=LF + LF + CR)
        out += line(77, (3, a["MEMO"].get(1, ""), 75), end=CR + LF + CR)
        out += memo_lines(a["MEMO"], 8, 3, 77)
        out += CR + LF + CR
    return out + CR + CR + CR + CR + FF + CR


GOLDEN = {
    "lastname_empty": directory("RPT_LASTNAME", []),
    "empstat_empty": directory("RPT_EMPSTAT", []),
    "lastname": directory("RPT_LASTNAME", DIRECT),
    "depart": directory("RPT_DEPART", DIRECT),
    "phoneno": directory("RPT_PHONENO", DIRECT),
    "location": directory("RPT_LOCATION", DIRECT),
    "empstat": directory("RPT_EMPSTAT", DIRECT),
    "lastname_former": directory("RPT_LASTNAME", FORMER_ONLY),
    "empstat_former": directory("RPT_EMPSTAT", FORMER_ONLY),
    "lastname_stopped": directory("RPT_LASTNAME", DIRECT, stop_at=1),
    "empstat_stopped": directory("RPT_EMPSTAT", DIRECT, stop_at=3),
    "miscnbrs": miscnbrs(),
    "miscnbrs_append": "previous report" + CR + LF + FF + CR + miscnbrs(),
    "refer": refer(),
    "refer_stopped": refer(stop_at=2),
    "addrlast": address("RPT_ADDRLAST"),
    "addrcomp": address("RPT_ADDRCOMP"),
}

# The same report in each report encoding.
ENCODED = {
    "lastname_accented_utf8": (directory("RPT_LASTNAME", ACCENTED), "utf-8"),
    "lastname_accented_cp437": (directory("RPT_LASTNAME", ACCENTED), "cp437"),
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, text in GOLDEN.items():
        with open(os.path.join(here, name + ".txt"), "wb") as f:
            f.write(text.encode("latin-1"))
    for name, (text, encoding) in ENCODED.items():
        with open(os.path.join(here, name + ".txt"), "wb") as f:
            f.write(text.encode(encoding))
