#!/usr/bin/env python3
"""Prints the text a reader sees in an HTML page or in an EPUB's chapters.

Reads HTML with Python's own HTML parser, leaving out the content of head,
title, script and style; an EPUB's chapters are read in the order of their
names. Any other file is printed as it is.
"""
import html.parser
import sys
import zipfile

HIDDEN = {"head", "title", "script", "style"}


class TextFinder(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hidden = 0
        self.pieces = []

    def handle_starttag(self, tag, attrs):
        if tag in HIDDEN:
            self.hidden += 1

    def handle_endtag(self, tag):
        if tag in HIDDEN and self.hidden > 0:
            self.hidden -= 1

    def handle_data(self, data):
        if not self.hidden:
            self.pieces.append(data)


def text_of(markup):
    finder = TextFinder()
    finder.feed(markup)
    finder.close()
    return "".join(finder.pieces)


def main():
    for path in sys.argv[1:]:
        if path.endswith(".epub"):
            with zipfile.ZipFile(path) as book:
                for entry in sorted(book.namelist()):
                    if entry.startswith("OEBPS/chapter-"):
                        print(text_of(book.read(entry).decode("utf-8")))
        elif path.endswith((".html", ".xhtml")):
            with open(path, encoding="utf-8") as page:
                print(text_of(page.read()))
        else:
            with open(path, encoding="utf-8") as other:
                print(other.read())


if __name__ == "__main__":
    main()
