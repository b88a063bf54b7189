#!/usr/bin/python3
"""Writes charts_smartart.docx, the package of the chart and diagram import tests, and small
packages of one chart or one diagram each as seeds of the DOCX fuzz target.

Run from anywhere: /usr/bin/python3 tests/docx/data/make_chart_fixtures.py
The package is committed; run this again only to change it.

The chart parts come from python3-xlsxwriter (Debian), which writes the DrawingML chart schema
with value caches for the charts of a workbook: a column chart, a bar chart, a line chart and
a pie chart are written into a scratch workbook and their parts are copied unchanged into the
word-processing package. The diagram data and drawing parts are written by hand, laid out the
way a word processor stores a ready-drawn diagram.
"""

import io
import os
import zipfile

import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "charts_smartart.docx")
SEEDS = os.path.join(HERE, "..", "..", "..", "fuzz", "seeds", "docx")

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
DGM = "http://schemas.openxmlformats.org/drawingml/2006/diagram"
DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"


def chart_parts():
    """The chart parts of a workbook holding a column, a bar, a line and a pie chart."""
    buf = io.BytesIO()
    book = xlsxwriter.Workbook(buf, {"in_memory": True})
    sheet = book.add_worksheet("Data")
    sheet.write_column("A1", ["Region", "North", "South", "East", "West"])
    sheet.write_column("B1", ["Sales 2023", 120, 95, 60, 140])
    sheet.write_column("C1", ["Sales 2024", 135, 80, 75, 150])

    def series(chart, col, name_col):
        chart.add_series({
            "name": ["Data", 0, name_col],
            "categories": ["Data", 1, 0, 4, 0],
            "values": ["Data", 1, col, 4, col],
        })

    column = book.add_chart({"type": "column"})
    series(column, 1, 1)
    series(column, 2, 2)
    column.set_title({"name": "Sales by region"})
    column.set_y_axis({"major_gridlines": {"visible": True}, "num_format": "#,##0"})
    column.set_legend({"position": "bottom"})
    sheet.insert_chart("E2", column)

    bar = book.add_chart({"type": "bar"})
    series(bar, 1, 1)
    series(bar, 2, 2)
    bar.set_title({"name": "Horizontal bars"})
    sheet.insert_chart("E20", bar)

    line = book.add_chart({"type": "line"})
    series(line, 1, 1)
    series(line, 2, 2)
    line.set_title({"name": "Trend"})
    sheet.insert_chart("E40", line)

    pie = book.add_chart({"type": "pie"})
    series(pie, 1, 1)
    pie.set_title({"name": "Share 2023"})
    pie.set_legend({"position": "right"})
    sheet.insert_chart("E60", pie)
    book.close()

    with zipfile.ZipFile(io.BytesIO(buf.getvalue())) as z:
        names = sorted((n for n in z.namelist() if n.startswith("xl/charts/chart")),
                       key=lambda n: int("".join(ch for ch in n if ch.isdigit())))
        return [z.read(n) for n in names]


DIAGRAM_DATA = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<dgm:dataModel xmlns:dgm="{DGM}" xmlns:a="{A}"><dgm:ptLst/><dgm:cxnLst/><dgm:bg/><dgm:whole/>
<dgm:extLst><a:ext uri="http://schemas.microsoft.com/office/drawing/2008/diagram">
<dsp:dataModelExt xmlns:dsp="{DSP}" relId="rId2" minVer="http://schemas.openxmlformats.org/drawingml/2006/diagram"/>
</a:ext></dgm:extLst></dgm:dataModel>"""


def sp(model_id, x, y, cx, cy, prst, fill, text, rot=0, extra_geom="", size=2400):
    rot_attr = f' rot="{rot}"' if rot else ""
    return f"""<dsp:sp modelId="{{{model_id}}}"><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr>
<dsp:spPr><a:xfrm{rot_attr}><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>
<a:prstGeom prst="{prst}"><a:avLst>{extra_geom}</a:avLst></a:prstGeom>
<a:solidFill><a:srgbClr val="{fill}"/></a:solidFill><a:ln w="12700"><a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill></a:ln></dsp:spPr>
<dsp:style><a:lnRef idx="2"><a:scrgbClr r="0" g="0" b="0"/></a:lnRef><a:fillRef idx="1"><a:scrgbClr r="0" g="0" b="0"/></a:fillRef>
<a:effectRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:effectRef><a:fontRef idx="minor"><a:srgbClr val="FFFFFF"/></a:fontRef></dsp:style>
<dsp:txBody><a:bodyPr spcFirstLastPara="0" vert="horz" wrap="square" lIns="76200" tIns="76200" rIns="76200" bIns="76200" anchor="ctr"><a:noAutofit/></a:bodyPr><a:lstStyle/>
<a:p><a:pPr algn="ctr"/><a:r><a:rPr lang="en-US" sz="{size}" kern="1200"><a:latin typeface="+mn-lt"/></a:rPr><a:t>{text}</a:t></a:r></a:p></dsp:txBody>
<dsp:txXfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></dsp:txXfrm></dsp:sp>"""


def diagram_drawing():
    shapes = [
        sp("A1", 0, 400000, 1600000, 1000000, "roundRect", "156082", "Plan the work"),
        sp("A2", 1760000, 700000, 500000, 400000, "rightArrow", "A5A5A5", ""),
        sp("A3", 2420000, 400000, 1600000, 1000000, "ellipse", "E97132", "Build it"),
        sp("A4", 4180000, 700000, 500000, 400000, "chevron", "A5A5A5", "", rot=0),
        sp("A5", 4840000, 400000, 1600000, 1000000, "hexagon", "196B24", "Ship and review", rot=5400000),
    ]
    group = f"""<dsp:grpSp><dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr>
<dsp:grpSpPr><a:xfrm><a:off x="1000000" y="1600000"/><a:ext cx="4000000" cy="600000"/>
<a:chOff x="0" y="0"/><a:chExt cx="2000000" cy="600000"/></a:xfrm></dsp:grpSpPr>
{sp("G1", 0, 0, 900000, 600000, "rect", "0F9ED5", "Grouped", size=1800)}
{sp("G2", 1000000, 0, 900000, 600000, "triangle", "A02B93", "", size=1800)}
</dsp:grpSp>"""
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<dsp:drawing xmlns:dgm="{DGM}" xmlns:dsp="{DSP}" xmlns:a="{A}"><dsp:spTree>
<dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>
{''.join(shapes)}{group}</dsp:spTree></dsp:drawing>"""


def inline(index, uri, data, cx=5486400, cy=3200400):
    return f"""<w:p><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{cx}" cy="{cy}"/><wp:docPr id="{index}" name="Object {index}"/>
<a:graphic><a:graphicData uri="{uri}">{data}</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"""


def document(chart_count, with_diagram):
    body = ['<w:p><w:r><w:t>Charts and a diagram</w:t></w:r></w:p>']
    for i in range(chart_count):
        body.append(inline(i + 1, C, f'<c:chart xmlns:c="{C}" r:id="rIdC{i + 1}"/>'))
    if with_diagram:
        body.append(inline(chart_count + 1, DGM, f'<dgm:relIds xmlns:dgm="{DGM}" r:dm="rIdDm"/>', cy=2560320))
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="{W}" xmlns:r="{R}" xmlns:wp="{WP}" xmlns:a="{A}"><w:body>{''.join(body)}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""


def rels(entries):
    items = "".join(f'<Relationship Id="{i}" Type="{t}" Target="{target}"/>' for i, t, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_REL}">{items}</Relationships>'


def write_package(path, charts, with_diagram):
    overrides = [("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")]
    if with_diagram:
        overrides += [
            ("/word/diagrams/data1.xml", "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"),
            ("/word/diagrams/drawing1.xml", "application/vnd.ms-office.drawingml.diagramDrawing+xml"),
        ]
    overrides += [(f"/word/charts/chart{i + 1}.xml", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")
                  for i in range(len(charts))]
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             + "".join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in overrides) + "</Types>")
    doc_rels = [(f"rIdC{i + 1}", REL + "chart", f"charts/chart{i + 1}.xml") for i in range(len(charts))]
    if with_diagram:
        doc_rels += [("rIdDm", REL + "diagramData", "diagrams/data1.xml"),
                     ("rIdDd", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing",
                      "diagrams/drawing1.xml")]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        def put(name, data):
            # A fixed time stamp keeps the package the same from run to run.
            z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)
        put("[Content_Types].xml", types)
        put("_rels/.rels", rels([("rId1", REL + "officeDocument", "word/document.xml")]))
        put("word/document.xml", document(len(charts), with_diagram))
        put("word/_rels/document.xml.rels", rels(doc_rels))
        for i, part in enumerate(charts):
            put(f"word/charts/chart{i + 1}.xml", part)
        if with_diagram:
            put("word/diagrams/data1.xml", DIAGRAM_DATA)
            put("word/diagrams/_rels/data1.xml.rels",
                rels([("rId2", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing",
                       "drawing1.xml")]))
            put("word/diagrams/drawing1.xml", diagram_drawing())


def main():
    charts = chart_parts()
    write_package(OUT, charts, True)
    os.makedirs(SEEDS, exist_ok=True)
    write_package(os.path.join(SEEDS, "chart_column.docx"), charts[:1], False)
    write_package(os.path.join(SEEDS, "chart_pie.docx"), charts[3:], False)
    write_package(os.path.join(SEEDS, "smartart.docx"), [], True)


if __name__ == "__main__":
    main()
