#!/usr/bin/env python3
"""Lists the active content in exported pages and books, one finding a line.

Reads each HTML file, and each XHTML, HTML and SVG entry of each EPUB, with
Python's own HTML parser: script elements, frames and embedded objects,
documents linked from the body, meta refresh, event-handler attributes and
script addresses (data: addresses of anything but an image among them, and
those in a style attribute's url()).
Prints nothing for files without any.
"""
import html.parser
import re
import sys
import zipfile

ACTIVE_ELEMENTS = {"script", "iframe", "frame", "frameset", "object", "embed", "applet"}
# The book's own style sheet is linked from its head; the text may link none.
BODY_ONLY_ELEMENTS = {"link"}
SCRIPT_SCHEME = re.compile(r"^(javascript|vbscript|livescript):|^data:(?!image/)", re.IGNORECASE)
# A script address in a style's url(), quoted or not.
STYLE_SCRIPT = re.compile(r"url\(['\"]?(javascript|vbscript|livescript):", re.IGNORECASE)


def compact(value):
    """The value as a browser reads an address's scheme: no controls or spaces."""
    return "".join(c for c in value if ord(c) > 0x20)


class Finder(html.parser.HTMLParser):
    def __init__(self, where):
        super().__init__(convert_charrefs=True)
        self.where = where
        self.findings = []
        self.in_body = False

    def report(self, what):
        self.findings.append(f"{self.where}: {what}")

    def handle_starttag(self, tag, attrs):
        name = tag.split(":")[-1]
        if name in ACTIVE_ELEMENTS or (self.in_body and name in BODY_ONLY_ELEMENTS):
            self.report(f"<{tag}> element")
        if name == "body":
            self.in_body = True
        for attribute, value in attrs:
            value = value or ""
            if attribute.split(":")[-1].startswith("on"):
                self.report(f"{attribute} attribute on <{tag}>")
            if SCRIPT_SCHEME.match(compact(value)):
                self.report(f"script address in {attribute} of <{tag}>")
            if attribute == "style" and STYLE_SCRIPT.search(compact(value)):
                self.report(f"script address in the style of <{tag}>")
            if name == "meta" and attribute == "http-equiv" and value.strip().lower() == "refresh":
                self.report("meta refresh")

    handle_startendtag = handle_starttag


def documents(path):
    if path.endswith(".epub"):
        with zipfile.ZipFile(path) as book:
            for entry in book.namelist():
                if entry.endswith((".xhtml", ".html", ".svg")):
                    yield f"{path}!{entry}", book.read(entry).decode("utf-8")
    else:
        with open(path, encoding="utf-8") as page:
            yield path, page.read()


def main():
    for path in sys.argv[1:]:
        for where, text in documents(path):
            finder = Finder(where)
            finder.feed(text)
            finder.close()
            for finding in finder.findings:
                print(finding)


if __name__ == "__main__":
    main()
