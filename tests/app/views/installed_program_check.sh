#!/bin/sh
# Installs the build under a new prefix and checks the installed program:
# no path of the build tree in its read-only data, and, started as a writer
# would, it finds its editor page beside itself.
set -eu
build="$1"
smoke="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
program="$prefix/lib/tarnwicket/tarnwicket"
objcopy --dump-section .rodata="$prefix/rodata" "$program" /dev/null
# Texts are kept as UTF-8 and, for Qt's string literals, as UTF-16.
python3 - "$(cd "$build" && pwd -P)" "$prefix/rodata" <<'PY'
import sys
tree, data = sys.argv[1], open(sys.argv[2], "rb").read()
for encoding in ("utf-8", "utf-16-le"):
    if tree.encode(encoding) in data:
        sys.exit("the installed program names the build tree %s (%s)" % (tree, encoding))
PY
sh "$smoke" "$prefix/bin/tarnwicket" "assets root (beside the program): $prefix/lib/tarnwicket/TiptapAssets"
