"""Writes a .docx with python-docx whose styles part defines only Normal (as some generators
write it), and whose list levels name no style: three paragraphs, Alpha, Beta and Gamma.

    python3 only_normal.py <output .docx>
"""
import re
import sys
import zipfile

import docx

out = sys.argv[1]
document = docx.Document()
for word in ("Alpha", "Beta", "Gamma"):
    document.add_paragraph(word + " is a paragraph of plain text.")
document.save(out)

with zipfile.ZipFile(out) as z:
    parts = {name: z.read(name) for name in z.namelist()}
styles = parts["word/styles.xml"].decode("utf-8")
normal = re.search(r'<w:style [^>]*w:styleId="Normal".*?</w:style>', styles, re.S).group(0)
head = styles[: styles.index("<w:style ")]
parts["word/styles.xml"] = (head + normal + "</w:styles>").encode("utf-8")
if "word/numbering.xml" in parts:
    numbering = parts["word/numbering.xml"].decode("utf-8")
    parts["word/numbering.xml"] = re.sub(r"<w:pStyle [^>]*/>", "", numbering).encode("utf-8")
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
