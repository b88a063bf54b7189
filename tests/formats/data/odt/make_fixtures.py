#!/usr/bin/python3
"""Makes the sample .docx files behind the committed .odt fixtures (tests/odt/data/read-lo-*);
the .odt files and their .txt texts were made from them (and from tests/docx/data) once with
LibreOffice headless:

  make_fixtures.py rich_sample.docx picture.png
  make_fixtures.py --headers headers.docx
  soffice --headless --convert-to odt FILE.docx
  soffice --headless --convert-to txt:Text FILE.odt
"""
import struct
import sys
import zlib

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm


def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def hyperlink(paragraph, url, text):
    rel = paragraph.part.relate_to(url, docx.opc.constants.RELATIONSHIP_TYPE.HYPERLINK, is_external=True)
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), rel)
    run = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


def bookmark(paragraph, name, text):
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), "7")
    start.set(qn("w:name"), name)
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), "7")
    paragraph._p.append(start)
    paragraph.add_run(text)
    paragraph._p.append(end)


def main(out, picture_path):
    with open(picture_path, "wb") as f:
        f.write(png(40, 20))
    d = docx.Document()
    d.add_heading("Rich sample", level=1)
    p = d.add_paragraph("Text with a ")
    hyperlink(p, "https://example.com/page", "link to a page")
    p.add_run(" and ")
    bookmark(p, "target", "a marked place")
    p.add_run(".")
    d.add_heading("Lists", level=2)
    d.add_paragraph("first bullet", style="List Bullet")
    d.add_paragraph("second bullet", style="List Bullet")
    d.add_paragraph("nested bullet", style="List Bullet 2")
    d.add_paragraph("first number", style="List Number")
    d.add_paragraph("second number", style="List Number")
    d.add_heading("Picture", level=2)
    d.add_picture(picture_path, width=Cm(5))
    d.inline_shapes[0]._inline.docPr.set("descr", "A red box")
    d.add_heading("Table", level=2)
    t = d.add_table(rows=3, cols=3)
    t.style = "Table Grid"
    for r in range(3):
        for c in range(3):
            t.cell(r, c).text = "r%dc%d" % (r, c)
    header = t.rows[0]._tr.get_or_add_trPr()
    flag = OxmlElement("w:tblHeader")
    header.append(flag)
    t.cell(1, 0).merge(t.cell(1, 1)).text = "wide"
    t.cell(1, 2).merge(t.cell(2, 2)).text = "tall"
    d.add_paragraph("The end.")
    d.save(out)


def headers(out):
    """Two sections: the first with its own first-page, odd and even headers and footers, the
    second landscape with a header of its own."""
    from docx.enum.section import WD_ORIENT, WD_SECTION
    d = docx.Document()
    d.settings.odd_and_even_pages_header_footer = True
    s = d.sections[0]
    s.page_width, s.page_height = Cm(21), Cm(29.7)
    s.different_first_page_header_footer = True
    s.first_page_header.paragraphs[0].text = "First page header"
    s.first_page_footer.paragraphs[0].text = "First page footer"
    s.header.paragraphs[0].text = "Odd page header"
    s.even_page_header.paragraphs[0].text = "Even page header"
    s.footer.paragraphs[0].text = "Odd page footer"
    for k in range(60):
        d.add_paragraph("Portrait paragraph %d with some words to fill the page." % k)
    n = d.add_section(WD_SECTION.NEW_PAGE)
    n.orientation, n.page_width, n.page_height = WD_ORIENT.LANDSCAPE, Cm(29.7), Cm(21)
    n.different_first_page_header_footer = False
    n.header.is_linked_to_previous = False
    n.header.paragraphs[0].text = "Landscape header"
    d.add_paragraph("Landscape paragraph.")
    d.save(out)


if __name__ == "__main__":
    if sys.argv[1] == "--headers":
        headers(sys.argv[2])
    else:
        main(sys.argv[1], sys.argv[2])
