"""Prints, as one JSON object, the style ids a .docx file's parts name (paragraph, run and
table styles, and the parents styles are based on) and the ids its styles part defines.

    python3 style_references.py <file .docx>
"""
import json
import re
import sys
import zipfile

named = set()
defined = set()
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        # stylesWithEffects.xml is a copy of the styles for older readers.
        if not name.endswith(".xml") or name.endswith("stylesWithEffects.xml"):
            continue
        text = z.read(name).decode("utf-8")
        for element in ("pStyle", "rStyle", "tblStyle", "basedOn"):
            named.update(re.findall(r"<w:%s w:val=\"([^\"]*)\"" % element, text))
        if name == "word/styles.xml":
            defined.update(re.findall(r"<w:style [^>]*w:styleId=\"([^\"]*)\"", text))
print(json.dumps({"named": sorted(named), "defined": sorted(defined)}))
