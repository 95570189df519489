#!/usr/bin/env bash
# Every C++ file of the project is formatted as .clang-format says (the kernel's folders have
# their own file). Prints the first differences and exits 1 if a file is not.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed"; exit 1; }
mapfile -t files < <(find src cli host kernel tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files under $root"; exit 1; }
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "$out" | head -40
  echo "FAIL: $(grep -c 'code should be clang-formatted' <<<"$out") places are not formatted; run:"
  echo "  clang-format -i \$(find src cli host kernel tests bench -name '*.cpp' -o -name '*.h')"
  exit 1
fi
echo "PASS: ${#files[@]} files formatted"
