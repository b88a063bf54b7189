#!/usr/bin/python3
"""Writes the packages of the document-level reader tests.

Run from anywhere: /usr/bin/python3 tests/docx/data/make_reader_fixtures.py
The packages are committed; run this again only to change them.

Two are made with python-docx (Debian: python3-docx): tables with merged cells, nesting and
floating placement; sections with headers and footers, styles, numbering, theme and core
properties. python-docx cannot write fields, comments, tracked changes or notes, so the
review package and the macro-enabled package are written part by part with zipfile, the
way other word processors lay them out.
"""

import copy
import os
import zipfile

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt

HERE = os.path.dirname(os.path.abspath(__file__))
DROPPED = ("stylesWithEffects", "fontTable", "webSettings", "customXml", "thumbnail")


def element(tag, **attrs):
    e = OxmlElement(tag)
    for name, value in attrs.items():
        e.set(qn(name.replace("_", ":", 1)), value)
    return e


def drop_parts(document):
    for rels in (document.part.rels, document.part.package.rels):
        for rid in [rid for rid, rel in rels.items() if rel.reltype.rsplit("/", 1)[-1] in DROPPED]:
            del rels[rid]


# ---- python-docx: tables ----

def tables():
    d = docx.Document()
    d.add_paragraph("Merged cells")
    t = d.add_table(rows=3, cols=3)
    t.style = "Table Grid"
    for r, row in enumerate(t.rows):
        for c, cell in enumerate(row.cells):
            cell.text = "r%dc%d" % (r, c)
    t.cell(0, 0).merge(t.cell(0, 1))
    t.cell(1, 2).merge(t.cell(2, 2))
    inner = t.cell(1, 0).add_table(rows=2, cols=2)
    inner.cell(0, 0).text = "inner"

    d.add_paragraph("Floating")
    f = d.add_table(rows=1, cols=2)
    f.cell(0, 0).text = "float"
    f._tbl.tblPr.append(element("w:tblpPr", w_leftFromText="180", w_rightFromText="180",
                                w_vertAnchor="text", w_horzAnchor="margin", w_tblpXSpec="right",
                                w_tblpY="144"))
    f._tbl.tblPr.append(element("w:tblOverlap", w_val="never"))

    d.add_paragraph("No grid")
    g = d.add_table(rows=2, cols=2)
    g.cell(1, 1).text = "gridless"
    g._tbl.remove(g._tbl.tblGrid)

    d.add_paragraph("Nested")
    n = d.add_table(rows=1, cols=1)
    cell = n.cell(0, 0)
    for level in range(2, 27):
        cell.paragraphs[0].text = "level %d" % (level - 1)
        cell = cell.add_table(rows=1, cols=1).cell(0, 0)
    cell.paragraphs[0].text = "level 26"
    drop_parts(d)
    return d


# ---- python-docx: sections, styles, numbering, theme, core properties ----

def sections():
    d = docx.Document()
    d.core_properties.title = "Sections and styles"
    d.core_properties.author = "Fixture Script"
    d.core_properties.keywords = "sections, headers"
    d.core_properties.revision = 3

    first = d.sections[0]
    first.different_first_page_header_footer = True
    first.header.paragraphs[0].text = "Main header"
    first.footer.paragraphs[0].text = "Main footer"
    first.first_page_header.paragraphs[0].text = "Title page header"
    d.add_heading("Chapter one", level=1)
    d.add_paragraph("First point", style="List Number")
    d.add_paragraph("Second point", style="List Number")
    d.add_paragraph("A bullet", style="List Bullet")

    second = d.add_section(WD_SECTION.NEW_PAGE)
    second.orientation = WD_ORIENT.LANDSCAPE
    second.page_width, second.page_height = second.page_height, second.page_width
    second.left_margin = Pt(36)
    d.add_paragraph("Landscape section")

    third = d.add_section(WD_SECTION.CONTINUOUS)
    third.header.is_linked_to_previous = False
    third.header.paragraphs[0].text = "Third header"
    third._sectPr.append(element("w:cols", w_num="2", w_space="720"))
    d.add_paragraph("Two columns")

    # The second section names the first section's default header and footer by the same
    # relationship ids: one part each, shared.
    body = d.element.body
    sect_prs = body.findall(".//" + qn("w:sectPr"))
    for ref in sect_prs[0].findall(qn("w:headerReference")) + sect_prs[0].findall(qn("w:footerReference")):
        if ref.get(qn("w:type")) == "default":
            sect_prs[1].insert(0, copy.deepcopy(ref))
    drop_parts(d)
    return d


# ---- zipfile: fields, bookmarks, comments, tracked changes, notes ----

W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
     'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" '
     'xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" '
     'xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"')
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def run(text, rpr=""):
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (rpr and "<w:rPr>%s</w:rPr>" % rpr, text)


def fld(kind):
    return '<w:r><w:fldChar w:fldCharType="%s"/></w:r>' % kind


def instr(text):
    return '<w:r><w:instrText xml:space="preserve">%s</w:instrText></w:r>' % text


def para(inner, ppr=""):
    return "<w:p>%s%s</w:p>" % (ppr and "<w:pPr>%s</w:pPr>" % ppr, inner)


def field(instruction, result):
    return fld("begin") + instr(instruction) + fld("separate") + run(result) + fld("end")


def relationships(rels):
    items = "".join('<Relationship Id="%s" Type="%s" Target="%s"%s/>'
                    % (rid, typ, target, ' TargetMode="External"' if external else "")
                    for rid, typ, target, external in rels)
    return DECL + ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '%s</Relationships>' % items)


def content_types(overrides, defaults=()):
    items = ['<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>']
    items += ['<Default Extension="%s" ContentType="%s"/>' % d for d in defaults]
    items += ['<Override PartName="%s" ContentType="%s"/>' % o for o in overrides]
    return DECL + ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">%s</Types>'
                   % "".join(items))


ANN = 'w:author="Ann Author" w:date="2024-03-01T09:00:00Z"'
BO = 'w:author="Bo Reviewer" w:date="2024-03-02T10:30:00Z"'

REVIEW_BODY = "".join([
    para(run("Fields and bookmarks"), '<w:pStyle w:val="Heading1"/>'),
    para('<w:bookmarkStart w:id="0" w:name="intro"/>' + run("Page ")
         + '<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>' + run(" printed ")
         + field(' DATE \\@ "d MMMM yyyy" ', "1 March 2024")),
    para(fld("begin") + instr(" IF ") + field(" REF intro \\h ", "Page 1")
         + instr(' = "" "empty" "set" ') + fld("separate") + run("set") + fld("end")
         + '<w:bookmarkEnd w:id="0"/>'),
    para(fld("begin") + instr(" ADDIN ZOTERO_ITEM CSL_CITATION {} ") + fld("separate")
         + run("(Smith 2020)") + fld("end")),
    para(fld("begin") + instr(' TOC \\o "1-3" \\h ') + fld("separate") + run("Fields and bookmarks\t")
         + field(" PAGEREF _Toc1 \\h ", "1")),
    para(run("Review\t") + field(" PAGEREF _Toc2 \\h ", "2")),
    para(fld("end")),
    para(run("Review"), '<w:pStyle w:val="Heading1"/>'),
    para('<w:commentRangeStart w:id="0"/>' + run("Commented text")
         + '<w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r>'
         + '<w:r><w:commentReference w:id="1"/></w:r>'),
    para(run("Kept ") + '<w:ins w:id="10" %s>%s</w:ins>' % (ANN, run("inserted "))
         + '<w:del w:id="11" %s><w:r><w:delText>deleted </w:delText></w:r></w:del>' % ANN
         + run("bold now", '<w:b/><w:rPrChange w:id="12" %s><w:rPr/></w:rPrChange>' % BO),
         '<w:jc w:val="center"/><w:pPrChange w:id="13" %s><w:pPr/></w:pPrChange>' % BO),
    para(run("A note") + '<w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr>'
         '<w:footnoteReference w:id="1"/></w:r>' + run(" and an endnote")
         + '<w:r><w:endnoteReference w:id="1"/></w:r>'),
    para(run("Numbered"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'),
    para(run("Bulleted"), '<w:pStyle w:val="ListBullet"/>'),
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1134" w:bottom="1134" '
    'w:left="1134" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>',
])

REVIEW_STYLES = ('<w:styles %s><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" '
                 'w:hAnsiTheme="minorHAnsi"/><w:sz w:val="24"/></w:rPr></w:rPrDefault></w:docDefaults>'
                 '<w:style w:type="paragraph" w:styleId="Standard" w:default="1"><w:name w:val="Standard"/>'
                 '<w:qFormat/></w:style>'
                 '<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>'
                 '<w:basedOn w:val="Standard"/><w:next w:val="Standard"/><w:pPr><w:outlineLvl w:val="0"/>'
                 '</w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>'
                 '<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/>'
                 '<w:basedOn w:val="Standard"/><w:pPr><w:numPr><w:numId w:val="3"/></w:numPr></w:pPr></w:style>'
                 '<w:style w:type="numbering" w:styleId="Bullets"><w:name w:val="Bullets"/>'
                 '<w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr></w:style>'
                 '<w:style w:type="character" w:styleId="FootnoteReference"><w:name w:val="footnote reference"/>'
                 '<w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>'
                 '</w:styles>' % W)

REVIEW_NUMBERING = ('<w:numbering %s>'
                    '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
                    '<w:numFmt w:val="decimal"/><w:lvlText w:val="%%1."/><w:lvlJc w:val="left"/>'
                    '<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>'
                    '<w:lvl w:ilvl="1"><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%%2)"/></w:lvl>'
                    '</w:abstractNum>'
                    '<w:abstractNum w:abstractNumId="1"><w:styleLink w:val="Bullets"/><w:lvl w:ilvl="0">'
                    '<w:numFmt w:val="bullet"/><w:lvlText w:val="\u2022"/><w:rPr><w:rFonts w:ascii="Symbol"/>'
                    '</w:rPr></w:lvl></w:abstractNum>'
                    '<w:abstractNum w:abstractNumId="2"><w:numStyleLink w:val="Bullets"/></w:abstractNum>'
                    '<w:num w:numId="1"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0">'
                    '<w:startOverride w:val="3"/></w:lvlOverride></w:num>'
                    '<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>'
                    '<w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num>'
                    '</w:numbering>' % W)

REVIEW_THEME = ('<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Review Theme">'
                '<a:themeElements><a:clrScheme name="Review">'
                '<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>'
                '<a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>'
                '<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>'
                '<a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>'
                '<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>'
                '<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>'
                '<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>'
                '</a:clrScheme><a:fontScheme name="Review"><a:majorFont><a:latin typeface="Cambria"/>'
                '<a:ea typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont>'
                '</a:fontScheme></a:themeElements></a:theme>')

REVIEW_SETTINGS = ('<w:settings %s><w:trackRevisions/><w:defaultTabStop w:val="708"/>'
                   '<w:evenAndOddHeaders w:val="0"/><w:footnotePr><w:numFmt w:val="lowerRoman"/></w:footnotePr>'
                   '<w:compat><w:compatSetting w:name="compatibilityMode" '
                   'w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>'
                   '<m:mathPr><m:brkBin m:val="before"/><m:wrapIndent m:val="1440"/></m:mathPr>'
                   '</w:settings>' % W)


def notes(kind):
    tag = "w:" + kind
    seps = ('<%s w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></%s>'
            '<%s w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></%s>'
            % (tag, tag, tag, tag))
    note = ('<%s w:id="1"><w:p><w:r><w:%sRef/></w:r>%s</w:p></%s>'
            % (tag, kind, run(" The %s text." % kind), tag))
    return "<%ss %s>%s%s</%ss>" % (tag, W, seps, note, tag)


REVIEW_COMMENTS = ('<w:comments %s>'
                   '<w:comment w:id="0" w:author="Ann Author" w:initials="AA" w:date="2024-03-01T09:00:00Z">'
                   '<w:p w14:paraId="1A2B3C4D">%s</w:p></w:comment>'
                   '<w:comment w:id="1" w:author="Bo Reviewer" w:initials="BR" w:date="2024-03-02T11:00:00Z">'
                   '<w:p w14:paraId="5E6F7A8B">%s</w:p></w:comment>'
                   '</w:comments>' % (W, run("Please check this."), run("Checked, thanks.")))

REVIEW_COMMENTS_EX = ('<w15:commentsEx %s><w15:commentEx w15:paraId="1A2B3C4D" w15:done="1"/>'
                      '<w15:commentEx w15:paraId="5E6F7A8B" w15:paraIdParent="1A2B3C4D" w15:done="0"/>'
                      '</w15:commentsEx>' % W)

CORE = ('<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>Review fixture</dc:title>'
        '<dc:creator>Ann Author</dc:creator><cp:revision>12</cp:revision>'
        '<dcterms:created xsi:type="dcterms:W3CDTF">2024-03-01T08:00:00Z</dcterms:created></cp:coreProperties>')

CUSTOM = ('<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" '
          'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="Project">'
          '<vt:lpwstr>Halcyon</vt:lpwstr></property>'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Reviewed">'
          '<vt:bool>true</vt:bool></property></Properties>')

WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."


def write_zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)


def review():
    doc_rels = [
        ("rId1", REL + "styles", "styles.xml", False),
        ("rId2", REL + "numbering", "numbering.xml", False),
        ("rId3", REL + "settings", "settings.xml", False),
        ("rId4", REL + "theme", "theme/theme1.xml", False),
        ("rId5", REL + "footnotes", "footnotes.xml", False),
        ("rId6", REL + "endnotes", "endnotes.xml", False),
        ("rId7", REL + "comments", "comments.xml", False),
        ("rId8", "http://schemas.microsoft.com/office/2011/relationships/commentsExtended",
         "commentsExtended.xml", False),
    ]
    package_rels = [
        ("rId1", REL + "officeDocument", "word/document.xml", False),
        ("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
         "docProps/core.xml", False),
        ("rId3", REL + "custom-properties", "docProps/custom.xml", False),
    ]
    overrides = [("/word/document.xml", WML + "document.main+xml"),
                 ("/word/styles.xml", WML + "styles+xml"),
                 ("/word/numbering.xml", WML + "numbering+xml"),
                 ("/word/settings.xml", WML + "settings+xml"),
                 ("/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"),
                 ("/word/footnotes.xml", WML + "footnotes+xml"),
                 ("/word/endnotes.xml", WML + "endnotes+xml"),
                 ("/word/comments.xml", WML + "comments+xml"),
                 ("/word/commentsExtended.xml", WML + "commentsExtended+xml"),
                 ("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"),
                 ("/docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml")]
    write_zip(os.path.join(HERE, "handmade_review.docx"), [
        ("[Content_Types].xml", content_types(overrides)),
        ("_rels/.rels", relationships(package_rels)),
        ("word/document.xml", DECL + "<w:document %s><w:body>%s</w:body></w:document>" % (W, REVIEW_BODY)),
        ("word/_rels/document.xml.rels", relationships(doc_rels)),
        ("word/styles.xml", DECL + REVIEW_STYLES),
        ("word/numbering.xml", DECL + REVIEW_NUMBERING),
        ("word/settings.xml", DECL + REVIEW_SETTINGS),
        ("word/theme/theme1.xml", DECL + REVIEW_THEME),
        ("word/footnotes.xml", DECL + notes("footnote")),
        ("word/endnotes.xml", DECL + notes("endnote")),
        ("word/comments.xml", DECL + REVIEW_COMMENTS),
        ("word/commentsExtended.xml", DECL + REVIEW_COMMENTS_EX),
        ("docProps/core.xml", DECL + CORE),
        ("docProps/custom.xml", DECL + CUSTOM),
    ])


# ---- zipfile: a macro-enabled document ----

VBA_PROJECT = bytes([0xCC, 0x61, 0xFF, 0xFF, 0x00, 0x00, 0x00]) + b"Attribute VB_Name = \"Module1\"\r\n"
VBA_DATA = ('<wne:vbaSuppData xmlns:wne="http://schemas.microsoft.com/office/word/2006/wordml">'
            '<wne:mcds><wne:mcd wne:macroName="PROJECT.MODULE1.HELLO" wne:name="Project.Module1.Hello" '
            'wne:bEncrypt="00" wne:cmg="56"/></wne:mcds></wne:vbaSuppData>')


def macro():
    doc_rels = [("rId1", "http://schemas.microsoft.com/office/2006/relationships/vbaProject", "vbaProject.bin", False)]
    vba_rels = [("rId1", "http://schemas.microsoft.com/office/2006/relationships/wordVbaData", "vbaData.xml", False)]
    overrides = [("/word/document.xml", "application/vnd.ms-word.document.macroEnabled.main+xml"),
                 ("/word/vbaData.xml", "application/vnd.ms-word.vbaData+xml")]
    write_zip(os.path.join(HERE, "handmade_macro.docm"), [
        ("[Content_Types].xml", content_types(overrides, [("bin", "application/vnd.ms-office.vbaProject")])),
        ("_rels/.rels", relationships([("rId1", REL + "officeDocument", "word/document.xml", False)])),
        ("word/document.xml", DECL + "<w:document %s><w:body>%s</w:body></w:document>"
         % (W, para(run("A document with macros")))),
        ("word/_rels/document.xml.rels", relationships(doc_rels)),
        ("word/vbaProject.bin", VBA_PROJECT),
        ("word/_rels/vbaProject.bin.rels", relationships(vba_rels)),
        ("word/vbaData.xml", DECL + VBA_DATA),
    ])


def main():
    tables().save(os.path.join(HERE, "python_docx_tables.docx"))
    sections().save(os.path.join(HERE, "python_docx_sections.docx"))
    review()
    macro()


if __name__ == "__main__":
    main()
