#!/usr/bin/python3
"""Writes the chart benchmark's reports into DIR, each PAGES pages long:

  same.tv      a 4 x 3 inch bar chart of the same data on every page (one picture shared)
  varied.tv    the same chart with other values on every page (a picture per page)
  plain.tv     the pages' text without the charts (the viewer's baseline)

usage: chart_bench_gen.py DIR PAGES"""
import os
import sys


def page(number, values, chart):
    lines = ["Sales report page %d" % number, "Region totals for the period follow."]
    if chart:
        lines.append('<CHART TYPE="BAR" TOP="+0.2" LEFT=0 WIDTH=4 HEIGHT=3 TITLE="Quarterly sales">')
        for series, name in enumerate(("North", "South", "East")):
            lines.append('<CHART SERIE="%s">' % name)
            for quarter in range(4):
                lines.append('<CHART VALUE="%d" LEGEND="Q%d">' % (values[series][quarter], quarter + 1))
        lines.append("</CHART>")
    return lines


def write(path, pages, varied, chart):
    with open(path, "w", newline="\r\n") as out:
        out.write("<PAGE SIZE=LETTER>\n<FONT NAME=\"Arial\" SIZE=10>\n<BODY>\n")
        for number in range(1, pages + 1):
            if number > 1:
                out.write("<NEWPAGE>\n")
            seed = number if varied else 1
            values = [[(seed * 7 + s * 13 + q * 5) % 90 + 10 for q in range(4)] for s in range(3)]
            out.write("\n".join(page(number, values, chart)) + "\n")


def main():
    directory, pages = sys.argv[1], int(sys.argv[2])
    os.makedirs(directory, exist_ok=True)
    write(os.path.join(directory, "same.tv"), pages, False, True)
    write(os.path.join(directory, "varied.tv"), pages, True, True)
    write(os.path.join(directory, "plain.tv"), pages, False, False)


main()
