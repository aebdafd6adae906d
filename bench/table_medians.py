"""Prints the table of ./benchmark from the tables it measured: each figure the median of
its tables, each ratio followed by its range over them ("1.05 (1.01-1.10)").

    table_medians.py TABLE.tsv...

A table is tab-separated lines: "#<TAB>heading..." starts a block of rows and names its
columns, a row is its label and its figures. Every table holds the same rows in the same
order (one script measured them); a table that does not is refused.
"""

import os
import stat
import statistics
import sys

RATIO_COLUMNS = {"ratio", "speedup", "of linear", "speed"}  # shown with their range
TABLE_LIMIT = 1 << 20  # bytes: a table is a few kilobytes


def read_table(path):
    """The lines of one table, each a list of its fields."""
    with open(path, "rb") as file:
        if not stat.S_ISREG(os.fstat(file.fileno()).st_mode):
            raise SystemExit(f"table_medians: {path} is not a regular file")
        text = file.read(TABLE_LIMIT + 1)
    if len(text) > TABLE_LIMIT:
        raise SystemExit(f"table_medians: {path} is larger than a table can be")
    return [line.split("\t") for line in text.decode("utf-8").splitlines() if line]


def number(text):
    """A figure of a measured table; a field that is not one ends the script."""
    try:
        return float(text)
    except ValueError:
        raise SystemExit(f"table_medians: '{text}' is not a figure") from None


def figure(value):
    """A time or a count as the table prints it: three decimals for small figures, fewer
    for large ones."""
    if abs(value) >= 1000:
        return f"{value:.0f}"
    if abs(value) >= 100:
        return f"{value:.1f}"
    return f"{value:.3f}"


def ratio(values):
    middle = statistics.median(values)
    if len(values) == 1:
        return f"{middle:.2f}"
    return f"{middle:.2f} ({min(values):.2f}-{max(values):.2f})"


def main(paths):
    if not paths:
        raise SystemExit("usage: table_medians.py TABLE.tsv...")
    tables = [read_table(path) for path in paths]
    shape = [(line[0], len(line)) for line in tables[0]]
    for path, table in zip(paths[1:], tables[1:]):
        if [(line[0], len(line)) for line in table] != shape:
            raise SystemExit(f"table_medians: {path} does not hold the rows of {paths[0]}")
    headings = []
    for index, line in enumerate(tables[0]):
        if line[0] == "#":
            headings = line[1:]
            print(f"{'':<44}" + "".join(f" {heading:>{width(heading)}}" for heading in headings))
            continue
        cells = []
        for column, heading in enumerate(headings, start=1):
            values = [number(table[index][column]) for table in tables]
            text = ratio(values) if heading in RATIO_COLUMNS else figure(statistics.median(values))
            cells.append(f" {text:>{width(heading)}}")
        print(f"{line[0]:<44}" + "".join(cells))


def width(heading):
    """A column's width: a ratio's holds its range as well."""
    return 17 if heading in RATIO_COLUMNS else max(10, len(heading))


if __name__ == "__main__":
    main(sys.argv[1:])
