#!/usr/bin/python3
"""Writes the benchmark inputs: a line-printer listing and a column report.

usage: gen_reports.py OUTDIR PAGES [listing] [columns]     (both kinds without one)

  listing.txt   plain 132-column listing, 60 lines a page, form feeds between pages
  listing.tv    the same listing as a report file: header lines with $PAGE, each form
                feed turned into <NEWPAGE>, Courier 7 points on landscape letter
  columns.tv    a column report: 8 columns with titles and totals, alternating row
                colours, header and footer boxes, "Page n" in the footer
"""
import os
import random
import sys

out, pages = sys.argv[1], int(sys.argv[2])
kinds = sys.argv[3:] or ["listing", "columns"]
os.makedirs(out, exist_ok=True)
rnd = random.Random(1)
LINES = 60


def listing_page(n):
    rows = [f"NORTHWIND SUPPLIES LTD                      GENERAL LEDGER DETAIL                    RUN 2026-12-13        PAGE {n:6d}".ljust(132)[:132],
            "-" * 132]
    for i in range(LINES - 2):
        acct = 4000 + (n * 7 + i) % 900
        amt = rnd.randint(1, 9_999_999) / 100
        rows.append(f"{acct:06d} {'JOURNAL ENTRY %08d' % (n * 100 + i):<30} {'CUSTOMER ACCOUNT DESCRIPTION TEXT':<40} {amt:>15,.2f} {'DR' if i % 3 else 'CR'} {'BATCH':>8} {n % 97:04d}".ljust(132)[:132])
    return rows


def write_listing():
    with open(os.path.join(out, "listing.txt"), "w", newline="\n") as plain, \
            open(os.path.join(out, "listing.tv"), "w", newline="\r\n") as tv:
        tv.write("<PAGE SIZE=LETTER ORIENTATION=LANDSCAPE>\n<MARGIN LEFT=0.4 RIGHT=0.3 TOP=0.4 BOTTOM=0.3>\n")
        tv.write('<FONT NAME="Courier" SIZE=7>\n<BODY>\n')
        for n in range(1, pages + 1):
            rows = listing_page(n)
            if n > 1:
                plain.write("\f")
                tv.write("<NEWPAGE>\n")
            plain.write("\n".join(rows) + "\n")
            rows[0] = rows[0].rstrip()[:-6] + "$PAGE"
            tv.write("\n".join(r.replace("<", " ") for r in rows) + "\n")


ROWS = 52


def write_columns():
    with open(os.path.join(out, "columns.tv"), "w", newline="\r\n") as f:
        w = f.write
        w("<PAGE SIZE=A4>\n<MARGIN LEFT=0.5 RIGHT=0.5 TOP=0.5 BOTTOM=0.5>\n")
        w('<SET COLUMN BGCOLOR="#EAF0F8" COLOR="Black">\n<SET COLUMN BGCOLOR="White" COLOR="Black">\n')
        w('<HEADER BORDER=1 BGCOLOR="#DDE6F2" COLOR="Navy">\n<FONT NAME="Arial" SIZE=14><B>Sales by region</B>\n</HEADER>\n')
        w('<FOOTER BORDER=1 COLOR="Gray">\n<FONT NAME="Arial" SIZE=8>Northwind Supplies Ltd.\n</FOOTER>\n')
        w('<SET PAGE TITLE="Page" LEFT=6.6 TOP=11.0>\n<FONT NAME="Arial" SIZE=8>\n')
        titles = ["Code", "Region", "Customer", "Orders", "Units", "Net", "Tax", "Gross"]
        lefts = [0, 0.7, 1.6, 3.6, 4.3, 5.0, 5.9, 6.6]
        widths = [0.6, 0.8, 1.9, 0.6, 0.6, 0.8, 0.6, 0.7]
        defs = []
        for i, (t, l, wd) in enumerate(zip(titles, lefts, widths), 1):
            extra = ' ALIGN=RIGHT' if i >= 4 else ''
            total = f' TOTAL=T{i}' if i >= 4 else ''
            defs.append(f'{i} LEFT={l} WIDTH={wd} TITLE="{t}" BORDER=1 BGCOLOR="#C9D7EA"{extra}{total}')
        w("<DEFCOL " + " ".join(defs) + ">\n<BODY>\n")
        for r in range(pages * ROWS):
            net = rnd.randint(100, 999999) / 100
            w(f"<COL 1>C{r:06d}<COL 2>REGION {r % 9}<COL 3>CUSTOMER NAME {r % 997}<COL 4>{r % 40 + 1}"
              f"<COL 5>{r % 400}<COL 6>{net:,.2f}<COL 7>{net * 0.2:,.2f}<COL 8>{net * 1.2:,.2f}\n")
        w('<NOCOL>\n<B>Totals<PRINT "%T6%" TOP="+0" LEFT=5.0 PIC="ZZZ,ZZZ,ZZ9.99" ALIGN=RIGHT WIDTH=0.8></B>\n')


if "listing" in kinds:
    write_listing()
if "columns" in kinds:
    write_columns()
