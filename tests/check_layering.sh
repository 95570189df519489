#!/usr/bin/env bash
# What may include what, read from the #include lines of a source tree (default: src/).
#   core, platform, l10n, realtime  the ground floor: include only each other
#   richtext                        includes the ground floor and itself
#   every other folder              never includes startup (only it knows every feature);
#                                   only root_surface includes root_surface (the root view)
# Prints each include that breaks a rule and exits 1 if there is one.
# --self-test first runs the check over a small tree with known faults and fails unless
# exactly those are reported.
set -u
if [ "${1:-}" = --self-test ]; then
  shift
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/core/registry" "$tree/chat" "$tree/richtext/markdown" "$tree/root_surface"
  printf '#include "core/registry/a.h"\n#include "chat/application/b.h"\n' >"$tree/core/registry/a.cpp"
  printf '#include "startup/client_bootstrap.h"\n#include "core/x.h"\n' >"$tree/chat/c.cpp"
  printf '#include "core/logging/d.h"\n#include "sessions/e.h"\n' >"$tree/richtext/markdown/f.cpp"
  printf '#include "chat/c.h"\n#include "startup/app_main.h"\n' >"$tree/root_surface/g.cpp"
  found=$("$0" "$tree" | sed -E 's/: includes "([a-z_]+).*/ \1/; s#^'"$tree"'/##' | sort | tr '\n' ' ')
  expected='chat/c.cpp startup core/registry/a.cpp chat richtext/markdown/f.cpp sessions root_surface/g.cpp startup '
  if [ "$found" != "$expected" ]; then
    echo "FAIL: the check itself: reported '$found', expected '$expected'"
    exit 1
  fi
fi
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
ground='core|platform|l10n|realtime'
status=0

report() {
  echo "$1: includes $2 ($3)"
  status=1
}

while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  rest=${rest#*:}
  target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/p' <<<"$rest")
  [ -n "$target" ] || continue
  folder=${file#"$src"/}
  folder=${folder%%/*}
  case "$folder" in
    core|platform|l10n|realtime)
      [[ $target =~ ^($ground)$ ]] || report "$file" "\"$target/…\"" "the ground floor includes no feature" ;;
    richtext)
      [[ $target =~ ^($ground|richtext)$ ]] || report "$file" "\"$target/…\"" "rich text builds on the ground floor only" ;;
    startup) ;;
    *)
      if [ "$target" = startup ] || { [ "$target" = root_surface ] && [ "$folder" != root_surface ]; }; then
        report "$file" "\"$target/…\"" "only the start-up knows every feature"
      fi ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" --include='*.h' --include='*.cpp' --include='*.h.in')

if [ $status -eq 0 ]; then
  echo "PASS: every include in $src keeps to its floor"
fi
exit $status
