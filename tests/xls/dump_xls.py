#!/usr/bin/python3
"""Prints an .xls workbook as xlrd reads it with its formatting, one line per item, so that
tests compare what a reader sees: sheets, cells (type, value, number format, alignment,
font, fill, border), merged ranges and column widths. Defaults are left out: a font is
shown unless it is Arial 10 without style in black, an alignment unless it is general, and
the blank cells a merged range covers are not listed.

usage: dump_xls.py FILE.xls
"""
import sys

import olefile
import xlrd

ALIGN = {0: None, 1: 'left', 2: 'center', 3: 'right'}
BORDER = {0: None, 1: 'thin', 2: 'medium', 5: 'thick'}


def cell_name(row, col):
    letters = ''
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(65 + rest) + letters
    return '%s%d' % (letters, row + 1)


def colour(book, index):
    rgb = book.colour_map.get(index)
    return 'auto' if rgb is None else '#%02X%02X%02X' % rgb


def describe(book, cell):
    parts = []
    if cell.ctype == xlrd.XL_CELL_TEXT:
        parts.append('text %r' % cell.value)
    elif cell.ctype == xlrd.XL_CELL_NUMBER:
        parts.append('number %r' % cell.value)
    else:
        parts.append('blank')
    xf = book.xf_list[cell.xf_index]
    fmt = book.format_map[xf.format_key].format_str
    if fmt != 'General':
        parts.append('fmt=' + fmt)
    align = ALIGN.get(xf.alignment.hor_align, str(xf.alignment.hor_align))
    if align:
        parts.append('align=' + align)
    font = book.font_list[xf.font_index]
    styles = [name for name, on in (('bold', font.bold and font.weight == 700),
                                    ('italic', font.italic),
                                    ('underline', font.underlined and font.underline_type == 1),
                                    ('strike', font.struck_out)) if on]
    fcolour = colour(book, font.colour_index)
    if (font.name, font.height, styles, fcolour) not in (('Arial', 200, [], '#000000'),
                                                          ('Arial', 200, [], 'auto')):
        parts.append('font=%s,%g%s,%s' % (font.name, font.height / 20,
                                          ''.join(',' + s for s in styles), fcolour))
    if xf.background.fill_pattern:
        parts.append('fill=' + colour(book, xf.background.pattern_colour_index))
    b = xf.border
    sides = {(b.left_line_style, b.left_colour_index), (b.right_line_style, b.right_colour_index),
             (b.top_line_style, b.top_colour_index), (b.bottom_line_style, b.bottom_colour_index)}
    if sides != {(0, 0)}:
        if len(sides) == 1:
            style, index = sides.pop()
            parts.append('border=%s,%s' % (BORDER.get(style, style), colour(book, index)))
        else:
            parts.append('border=uneven')
    return ' '.join(parts)


def main():
    path = sys.argv[1]
    if not olefile.isOleFile(path):
        print('not a compound file')
        return 1
    with olefile.OleFileIO(path) as ole:
        if ole.listdir() != [['Workbook']]:
            print('streams:', ole.listdir())
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    for sheet in book.sheets():
        print('[%s]' % sheet.name)
        covered = set()
        for r1, r2, c1, c2 in sheet.merged_cells:
            covered.update((r, c) for r in range(r1, r2) for c in range(c1, c2)
                           if (r, c) != (r1, c1))
        for row in range(sheet.nrows):
            for col in range(sheet.row_len(row)):
                cell = sheet.cell(row, col)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                # The blank cells a merged range covers carry its style only.
                if (row, col) in covered and cell.ctype == xlrd.XL_CELL_BLANK:
                    continue
                line = describe(book, cell)
                if line != 'blank':
                    print(cell_name(row, col), line)
        for r1, r2, c1, c2 in sorted(sheet.merged_cells):
            print('merge %s:%s' % (cell_name(r1, c1), cell_name(r2 - 1, c2 - 1)))
        for col in sorted(sheet.colinfo_map):
            print('width %s=%g' % (cell_name(0, col)[:-1], sheet.colinfo_map[col].width / 256))
    return 0


if __name__ == '__main__':
    sys.exit(main())
