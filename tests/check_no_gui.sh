#!/usr/bin/env bash
# The engine library must run without a screen: a binary linked only with it (and QtTest)
# may not load QtGui or QtQuick.
set -u
binary=$1
deps=$(ldd "$binary") || { echo "ldd failed on $binary"; exit 1; }
if grep -E 'libQt6(Gui|Quick|Widgets)' <<<"$deps"; then
  echo "FAIL: $binary loads a GUI library"
  exit 1
fi
grep -q 'libQt6Core' <<<"$deps" || { echo "FAIL: unexpected ldd output"; exit 1; }
echo "PASS: no GUI library in $(basename "$binary")"
