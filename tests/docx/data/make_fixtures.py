#!/usr/bin/python3
"""Writes the .docx fixtures of the reader tests with python-docx (Debian: python3-docx).

Run from anywhere: /usr/bin/python3 tests/docx/data/make_fixtures.py
The packages are committed; run this again only to change them. Parts the reader tests do
not need (styles, font table, web settings, thumbnail, custom XML) are dropped so that the
files stay small.
"""

import os

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK, WD_COLOR_INDEX, WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor

HERE = os.path.dirname(os.path.abspath(__file__))
DROPPED = ("styles", "stylesWithEffects", "fontTable", "webSettings", "customXml", "thumbnail")


def element(tag, **attrs):
    e = OxmlElement(tag)
    for name, value in attrs.items():
        e.set(qn(name.replace("_", ":", 1)), value)
    return e


def run_with(paragraph, child):
    r = OxmlElement("w:r")
    r.append(child)
    paragraph._p.append(r)
    return r


def hyperlink(paragraph, text, rid=None, anchor=None):
    link = OxmlElement("w:hyperlink")
    if rid:
        link.set(qn("r:id"), rid)
    if anchor:
        link.set(qn("w:anchor"), anchor)
    r = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.text = text
    r.append(t)
    link.append(r)
    paragraph._p.append(link)


def drop_parts(document):
    rels = document.part.rels
    for rid in [rid for rid, rel in rels.items() if rel.reltype.rsplit("/", 1)[-1] in DROPPED]:
        del rels[rid]
    pkg_rels = document.part.package.rels
    for rid in [rid for rid, rel in pkg_rels.items() if rel.reltype.rsplit("/", 1)[-1] in DROPPED]:
        del pkg_rels[rid]


def text_and_formatting():
    d = docx.Document()
    d.add_heading("Reading test", level=1)

    p = d.add_paragraph("Plain ")
    p.add_run("bold").bold = True
    p.add_run(" and ")
    italic = p.add_run("italic")
    italic.italic = True
    italic.underline = True
    styled = p.add_run(" typed")
    styled.font.name = "Courier New"
    styled.font.size = Pt(14)
    styled.font.color.rgb = RGBColor(0x1F, 0x4E, 0x79)
    styled.font.highlight_color = WD_COLOR_INDEX.YELLOW
    sup = p.add_run("2")
    sup.font.superscript = True
    struck = p.add_run(" gone")
    struck.font.strike = True
    struck.font.small_caps = True

    fmt = d.add_paragraph("Centred and spaced")
    fmt.alignment = WD_ALIGN_PARAGRAPH.CENTER
    pf = fmt.paragraph_format
    pf.left_indent = Pt(36)
    pf.first_line_indent = Pt(-18)
    pf.space_before = Pt(6)
    pf.space_after = Pt(12)
    pf.line_spacing = 1.5
    pf.keep_with_next = True

    tabs = d.add_paragraph("Name\tValue")
    tabs.paragraph_format.tab_stops.add_tab_stop(Pt(144), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)

    breaks = d.add_paragraph("one")
    breaks.add_run().add_break()
    breaks.add_run("two")
    breaks.add_run().add_break(WD_BREAK.COLUMN)
    breaks.add_run("three\nfour")
    breaks.add_run().add_break(WD_BREAK.PAGE)
    drop_parts(d)
    return d


def symbols_links_and_drop_caps():
    d = docx.Document()
    sym = d.add_paragraph("Arrow ")
    run_with(sym, element("w:sym", w_font="Wingdings", w_char="F0E0"))
    run_with(sym, element("w:softHyphen"))
    run_with(sym, element("w:noBreakHyphen"))

    links = d.add_paragraph("See ")
    rid = d.part.relate_to("https://example.com/page", RT.HYPERLINK, is_external=True)
    hyperlink(links, "the site", rid=rid)
    links.add_run(" or ")
    hyperlink(links, "the section", anchor="_Section1")

    cap = d.add_paragraph("O")
    ppr = cap._p.get_or_add_pPr()
    ppr.append(element("w:framePr", w_dropCap="drop", w_lines="3", w_wrap="around",
                       w_vAnchor="text", w_hAnchor="text"))
    d.add_paragraph("nce upon a time.")
    drop_parts(d)
    return d


def main():
    text_and_formatting().save(os.path.join(HERE, "python_docx_text.docx"))
    symbols_links_and_drop_caps().save(os.path.join(HERE, "python_docx_special.docx"))


if __name__ == "__main__":
    main()
