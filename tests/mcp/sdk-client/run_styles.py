"""Prints what python-docx reads from a .docx file as one JSON object: each paragraph's text
and the character style name of each of its runs (null for a run without one).

    python3 run_styles.py <file .docx>
"""
import json
import sys

import docx

document = docx.Document(sys.argv[1])
paragraphs = []
for p in document.paragraphs:
    styles = []
    for r in p.runs:
        style = r._r.style
        styles.append(r.style.name if style is not None else None)
    paragraphs.append({"text": p.text, "runStyles": styles})
print(json.dumps({"paragraphs": paragraphs}))
