"""Prints what python-docx reads from a .docx file as one JSON object: each paragraph's
text, style name and the texts of its bold runs."""
import json
import sys

import docx

document = docx.Document(sys.argv[1])
paragraphs = []
for p in document.paragraphs:
    paragraphs.append({
        "text": p.text,
        "style": p.style.name if p.style is not None else None,
        "bold": [r.text for r in p.runs if r.bold],
    })
print(json.dumps({"paragraphs": paragraphs}))
