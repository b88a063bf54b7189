#!/usr/bin/python3
"""Builds the .docx sources of the legacy-reader fixtures (sections.docx, lists_notes.docx,
tables.docx, toc.docx, outline.docx and the picture they hold) in the folder given. The .doc files and their plain-text exports were
then made from them, once, with LibreOffice in headless mode:
    soffice --headless --convert-to doc sections.docx lists_notes.docx tables.docx toc.docx outline.docx
    soffice --headless --convert-to "txt:Text (encoded):UTF8" sections.doc lists_notes.doc tables.doc toc.doc outline.doc
(toc.docx and outline.docx themselves are not kept.)
"""
import struct, subprocess, sys, zlib, os
from docx import Document
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.enum.text import WD_COLOR_INDEX
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor, Inches

def png(w, h, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * w for _ in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

def field(paragraph, instr, result):
    def fld(kind):
        r = OxmlElement('w:r'); c = OxmlElement('w:fldChar'); c.set(qn('w:fldCharType'), kind); r.append(c); return r
    paragraph._p.append(fld('begin'))
    r = OxmlElement('w:r'); t = OxmlElement('w:instrText'); t.set(qn('xml:space'), 'preserve'); t.text = instr; r.append(t)
    paragraph._p.append(r)
    paragraph._p.append(fld('separate'))
    paragraph.add_run(result)
    paragraph._p.append(fld('end'))

def bookmark(paragraph, name, text):
    s = OxmlElement('w:bookmarkStart'); s.set(qn('w:id'), '7'); s.set(qn('w:name'), name)
    paragraph._p.append(s)
    paragraph.add_run(text)
    e = OxmlElement('w:bookmarkEnd'); e.set(qn('w:id'), '7')
    paragraph._p.append(e)

def shade(cell, fill):
    tcPr = cell._tc.get_or_add_tcPr(); shd = OxmlElement('w:shd')
    shd.set(qn('w:val'), 'clear'); shd.set(qn('w:color'), 'auto'); shd.set(qn('w:fill'), fill); tcPr.append(shd)

def sections_doc(path):
    d = Document()
    s0 = d.sections[0]
    s0.page_width, s0.page_height = Inches(8.5), Inches(11)
    s0.left_margin = s0.right_margin = Inches(1.25)
    s0.header.paragraphs[0].text = 'First section header'
    field(s0.footer.paragraphs[0], 'PAGE', '1')
    d.add_heading('Quarterly report', level=1)
    p = d.add_paragraph('Plain, ')
    p.add_run('bold').bold = True
    p.add_run(', ')
    p.add_run('italic').italic = True
    p.add_run(' and ')
    r = p.add_run('red'); r.font.color.rgb = RGBColor(0xFF, 0, 0)
    p.add_run(' words in ')
    r = p.add_run('14 point'); r.font.size = Pt(14)
    p.add_run('.')
    bookmark(d.add_paragraph('See the '), 'summary', 'summary here')
    d.add_heading('Figures', level=2)
    t = d.add_table(rows=3, cols=3)
    t.style = 'Table Grid'
    for i in range(3):
        for j in range(3):
            t.cell(i, j).text = f'r{i}c{j}'
    a = t.cell(0, 0).merge(t.cell(0, 1)); a.text = 'merged head'
    shade(t.cell(1, 2), 'FFFF00')
    d.add_paragraph('After the table.')
    s1 = d.add_section(WD_SECTION.NEW_PAGE)
    s1.orientation = WD_ORIENT.LANDSCAPE
    s1.page_width, s1.page_height = Inches(11), Inches(8.5)
    s1.header.is_linked_to_previous = False
    s1.header.paragraphs[0].text = 'Landscape header'
    s1.footer.is_linked_to_previous = False
    s1.footer.paragraphs[0].text = 'Landscape footer'
    d.add_heading('Wide pages', level=1)
    d.add_paragraph('Text on a landscape page.')
    d.save(path)

def tables_doc(path):
    d = Document()
    d.add_paragraph('Tables below.')
    t = d.add_table(rows=3, cols=3); t.style = 'Table Grid'
    for r in range(3):
        for c in range(3):
            t.cell(r, c).text = f'v{r}{c}'
    m = t.cell(0, 0).merge(t.cell(2, 0)); m.text = 'tall'
    d.add_paragraph('Between.')
    t2 = d.add_table(rows=1, cols=2); t2.style = 'Table Grid'
    t2.cell(0, 0).text = 'outer'
    inner = t2.cell(0, 1).add_table(rows=1, cols=2)
    inner.cell(0, 0).text = 'in1'; inner.cell(0, 1).text = 'in2'
    d.add_paragraph('End.')
    d.save(path)

def markdown_doc(path, image):
    md = f"""# Lists and notes

Some text with a footnote[^1] and an [external link](https://example.com/page).

- first bullet
- second bullet
    - nested bullet

1. one
2. two
3. three

| Name | Value |
|------|-------|
| alpha | 1 |
| beta | 2 |

![]({image}){{width=1in height=0.5in}}

Closing paragraph with *emphasis* and **strong** text.

[^1]: The footnote text.
"""
    subprocess.run(['pandoc', '-f', 'markdown', '-o', path], input=md.encode(), check=True)

def toc_doc(path):
    """A table of contents field over two paragraphs whose entries are nested HYPERLINK and
    PAGEREF fields, followed by the headings it lists."""
    def fld(p, kind):
        r = OxmlElement('w:r'); c = OxmlElement('w:fldChar'); c.set(qn('w:fldCharType'), kind); r.append(c); p._p.append(r)
    def instr(p, text):
        r = OxmlElement('w:r'); t = OxmlElement('w:instrText'); t.set(qn('xml:space'), 'preserve'); t.text = text
        r.append(t); p._p.append(r)
    d = Document()
    entries = [('Introduction', '_Toc100', '1'), ('Methods used', '_Toc101', '2')]
    for i, (title, mark, page) in enumerate(entries):
        p = d.add_paragraph()
        if i == 0:
            fld(p, 'begin'); instr(p, ' TOC \\o "1-3" \\h \\z \\u '); fld(p, 'separate')
        fld(p, 'begin'); instr(p, ' HYPERLINK \\l "%s" ' % mark); fld(p, 'separate')
        p.add_run(title + '\t')
        fld(p, 'begin'); instr(p, ' PAGEREF %s \\h ' % mark); fld(p, 'separate'); p.add_run(page); fld(p, 'end')
        fld(p, 'end')
        if i == len(entries) - 1:
            fld(p, 'end')
    for title, mark, page in entries:
        h = d.add_heading(title, 1)
        s = OxmlElement('w:bookmarkStart'); s.set(qn('w:id'), mark[-1]); s.set(qn('w:name'), mark); h._p.insert(1, s)
        e = OxmlElement('w:bookmarkEnd'); e.set(qn('w:id'), mark[-1]); h._p.append(e)
        d.add_paragraph('Body of ' + title)
    d.save(path)

def outline_doc(path):
    """Headings numbered by their styles: one outline list whose first level counts from 0,
    Heading 1 and Heading 2 on its first two levels, body text between the headings, and one
    Heading 1 taken out of the list by its own numbering."""
    d = Document()
    numbering = d.part.numbering_part.element
    abstract = OxmlElement('w:abstractNum'); abstract.set(qn('w:abstractNumId'), '40')
    for level, (start, text, style) in enumerate([('0', '%1.', 'Heading1'), ('1', '%1.%2', 'Heading2')]):
        lvl = OxmlElement('w:lvl'); lvl.set(qn('w:ilvl'), str(level))
        for tag, value in (('w:start', start), ('w:numFmt', 'decimal'), ('w:pStyle', style), ('w:lvlText', text)):
            e = OxmlElement(tag); e.set(qn('w:val'), value); lvl.append(e)
        abstract.append(lvl)
    numbering.insert(0, abstract)
    num = OxmlElement('w:num'); num.set(qn('w:numId'), '40')
    ref = OxmlElement('w:abstractNumId'); ref.set(qn('w:val'), '40'); num.append(ref)
    numbering.append(num)
    def number(ppr, num_id, level=None):
        numpr = OxmlElement('w:numPr')
        if level is not None:
            ilvl = OxmlElement('w:ilvl'); ilvl.set(qn('w:val'), str(level)); numpr.append(ilvl)
        nid = OxmlElement('w:numId'); nid.set(qn('w:val'), str(num_id)); numpr.append(nid)
        ppr.insert(0, numpr)
    for level, name in enumerate(['Heading 1', 'Heading 2']):
        number(d.styles[name].element.get_or_add_pPr(), 40, level)
    d.add_heading('Preface', 1)
    d.add_paragraph('Why this exists.')
    d.add_heading('Highlights', 1)
    d.add_heading('First point', 2)
    d.add_paragraph('Between the points.')
    d.add_heading('Second point', 2)
    number(d.add_heading('Unnumbered', 1)._p.get_or_add_pPr(), 0)
    d.add_heading('Results', 1)
    d.add_heading('Measured', 2)
    d.save(path)

if __name__ == '__main__':
    out = sys.argv[1]
    with open(os.path.join(out, 'pixel.png'), 'wb') as f:
        f.write(png(8, 4, (0x20, 0x60, 0xC0)))
    sections_doc(os.path.join(out, 'sections.docx'))
    markdown_doc(os.path.join(out, 'lists_notes.docx'), os.path.join(out, 'pixel.png'))
    tables_doc(os.path.join(out, 'tables.docx'))
    toc_doc(os.path.join(out, 'toc.docx'))
    outline_doc(os.path.join(out, 'outline.docx'))
