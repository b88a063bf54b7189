#!/usr/bin/python3
# Writes deep_lists.docx: lists that start or step down several levels, paragraphs of
# line breaks only, page breaks before items, and lists and tables inside cells.
import sys
import docx
from docx.oxml.ns import qn
from docx.oxml import OxmlElement
from docx.enum.text import WD_BREAK
d = docx.Document()
def numbered(p, numid, ilvl):
    pPr = p._p.get_or_add_pPr()
    numPr = OxmlElement('w:numPr')
    l = OxmlElement('w:ilvl'); l.set(qn('w:val'), str(ilvl))
    n = OxmlElement('w:numId'); n.set(qn('w:val'), str(numid))
    numPr.append(l); numPr.append(n); pPr.append(numPr)
# find numId used by List Bullet / List Number styles
bullet = d.add_paragraph('probe', style='List Bullet')
numid_b = bullet.style.element.pPr.numPr.numId.val
bullet._p.getparent().remove(bullet._p)
num = d.add_paragraph('probe', style='List Number')
numid_n = num.style.element.pPr.numPr.numId.val
num._p.getparent().remove(num._p)
d.add_heading('Deep lists', 1)
d.add_paragraph('Body text before.')
p = d.add_paragraph('starts at level three'); numbered(p, numid_b, 2)
p = d.add_paragraph('then level one'); numbered(p, numid_b, 0)
p = d.add_paragraph('jump to level four'); numbered(p, numid_n, 3)
d.add_paragraph('Between.')
p = d.add_paragraph('ordered at level two'); numbered(p, numid_n, 1)
# paragraph of only breaks
p = d.add_paragraph(); r = p.add_run(); r.add_break(); r.add_break()
p = d.add_paragraph(); r = p.add_run(); r.add_break(); p.add_run('starts with a break')
h = d.add_heading('', 2); r = h.add_run('Heading ending in a break'); r.add_break()
p = d.add_paragraph(); numbered(p, numid_b, 0); r = p.add_run(); r.add_break()
p = d.add_paragraph('after a break item'); numbered(p, numid_b, 0)
p = d.add_paragraph('page break before item'); numbered(p, numid_b, 1); p.paragraph_format.page_break_before = True
p = d.add_paragraph('page break before body'); p.paragraph_format.page_break_before = True
t = d.add_table(rows=2, cols=2); t.style = 'Table Grid'
c = t.cell(0,0); c.text = 'cell'; c.add_paragraph('item in cell', style='List Bullet')
c = t.cell(0,1); c.paragraphs[0].add_run().add_break(); 
c = t.cell(1,0); c.paragraphs[0].add_run('deep in cell'); numbered(c.paragraphs[0], numid_b, 2)
c = t.cell(1,1); inner = c.add_table(rows=1, cols=2); inner.cell(0,0).text = 'nested'
c.add_paragraph('Heading in cell', style='Heading 3')
d.add_paragraph('Title-like', style='Title')
p = d.add_paragraph('Quote style', style='Quote')
p = d.add_paragraph('Intense', style='Intense Quote')
p = d.add_paragraph(); r = p.add_run('centered with break'); r.add_break()
p.alignment = 1
p = d.add_paragraph(); r = p.add_run(); r.add_break(); p.alignment = 2
d.add_paragraph('The end.')
d.save(sys.argv[1] if len(sys.argv) > 1 else 'deep_lists.docx')
