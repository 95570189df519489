#!/usr/bin/env bash
# Makes the Debian packages of a finished build once (cpack -G DEB, into a temporary folder),
# unpacks them and checks what they hold: the control fields and the dependencies
# dpkg-shlibdeps found beside the run-time ones declared by hand, the exact file list, that the
# installed host finds its private App library and every library it loads, that the stripped
# command-line programs still run, the desktop entry, the icons and the AppStream metainfo.
#
# The app's run-time needs that no binary links are derived here from what it uses, not from
# the list in packaging/CMakeLists.txt: every Qt QML module the sources import (and the modules
# those import in turn, from their qmldir files) and the fonts the theme asks for, each mapped
# to the Debian package that holds it (dpkg -S), must be among the app's dependencies.
#
# check_deb.sh BUILD_DIR SOURCE_DIR QML_ROOT VERSION APP_ID PRIVATE_LIBDIR WITH_APP(0|1)
set -euo pipefail
build=$1 source=$2 qml_root=$3 version=$4 app_id=$5 private_libdir=$6 with_app=$7

for tool in cpack dpkg-deb dpkg-shlibdeps readelf desktop-file-validate appstreamcli file fc-match; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
arch=$(dpkg --print-architecture)

# field PACKAGE.deb NAME
field() { dpkg-deb -f "$1" "$2"; }
# The package names of a Depends-style field, without versions and alternatives.
names() { tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' -e '/^$/d'; }

check_control() {
  local deb=$1 package=$2
  [ "$(field "$deb" Package)" = "$package" ] || fail "$package: Package is '$(field "$deb" Package)'"
  [ "$(field "$deb" Version)" = "$version" ] || fail "$package: Version is '$(field "$deb" Version)'"
  [ "$(field "$deb" Architecture)" = "$arch" ] || fail "$package: Architecture is '$(field "$deb" Architecture)'"
  [ -n "$(field "$deb" Maintainer)" ] || fail "$package: no Maintainer"
  # A synopsis of its own, and an extended description of at most 80 columns.
  local description
  description=$(field "$deb" Description)
  local synopsis=${description%%$'\n'*}
  [ -n "$synopsis" ] && [ "${#synopsis}" -le 80 ] || fail "$package: synopsis '$synopsis'"
  [ "$(printf '%s\n' "$description" | wc -l)" -ge 2 ] || fail "$package: no extended description"
  if printf '%s\n' "$description" | awk 'length > 80 { bad = 1 } END { exit !bad }'; then
    fail "$package: description lines longer than 80 columns"
  fi
  # Every package it names exists here: the build machine has what the app needs to run.
  local name
  for name in $( (field "$deb" Depends; echo ,; field "$deb" Recommends; echo ,; field "$deb" Suggests) | names); do
    case $name in orvane|orvane-tools) continue ;; esac
    dpkg-query -W "$name" >/dev/null 2>&1 || apt-cache show "$name" >/dev/null 2>&1 \
      || fail "$package: depends on '$name', which Debian does not know"
  done
}

# depends PACKAGE.deb NAME...: each name is among the package's dependencies.
expect_depends() {
  local deb=$1 package=$2
  shift 2
  local have
  have=$(field "$deb" Depends | names)
  for name in "$@"; do
    grep -qx -- "$name" <<<"$have" || fail "$package: Depends lacks $name"
  done
}

# files ROOT: every file and link below ROOT, relative, sorted.
files() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); }

# --- orvane-tools -----------------------------------------------------------------------------
tools=$work/out/orvane-tools_${version}_${arch}.deb
[ -f "$tools" ] || { ls "$work/out"; echo "FAIL: no $tools"; exit 1; }
check_control "$tools" orvane-tools
# Found by dpkg-shlibdeps from the programs themselves; the SQLite driver is declared.
expect_depends "$tools" orvane-tools libqt6core6 libqt6network6 libqt6websockets6 libqt6httpserver6 libqt6sql6 libqt6sql6-sqlite
for lib in libqt6quick6 libqt6gui6 libqt6webenginecore6; do
  if field "$tools" Depends | names | grep -qx "$lib"; then fail "orvane-tools depends on $lib (no screen)"; fi
done
dpkg-deb -x "$tools" "$work/tools"
expected=$(printf '%s\n' usr/bin/orvane usr/bin/orvane-kernel | LC_ALL=C sort)
[ "$(files "$work/tools")" = "$expected" ] || fail "orvane-tools files: $(files "$work/tools" | tr '\n' ' ')"
for program in orvane orvane-kernel; do
  if readelf -d "$work/tools/usr/bin/$program" | grep -q 'RPATH\|RUNPATH'; then
    fail "$program keeps a run path into the build"
  fi
  if readelf -S "$work/tools/usr/bin/$program" | grep -q '\.debug_info'; then fail "$program is not stripped"; fi
done
# The stripped programs start: the client's usage goes to standard error with status 2, the
# kernel refuses a public address without --public.
status=0
"$work/tools/usr/bin/orvane" >/dev/null 2>"$work/usage.txt" || status=$?
[ "$status" = 2 ] && grep -q '^usage: orvane' "$work/usage.txt" || fail "orvane without arguments: status $status"
status=0
"$work/tools/usr/bin/orvane-kernel" --listen 0.0.0.0:0 >/dev/null 2>&1 || status=$?
[ "$status" != 0 ] && [ "$status" -lt 128 ] || fail "orvane-kernel --listen 0.0.0.0:0: status $status"

if [ "$with_app" = 1 ]; then
  # --- orvane (the desktop app) ---------------------------------------------------------------
  app=$work/out/orvane_${version}_${arch}.deb
  [ -f "$app" ] || { ls "$work/out"; echo "FAIL: no $app"; exit 1; }
  check_control "$app" orvane
  expect_depends "$app" orvane libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libqt6quickcontrols2-6 \
    libqt6svg6 libqt6multimedia6 libzxing2 libcmark-gfm0.29.0.gfm.6 libqt6keychain1 libpocketsphinx3 \
    pocketsphinx-en-us

  # The Qt QML modules the screens import, with the modules their qmldir files import.
  mapfile -t pending < <(grep -rhoE '^[[:space:]]*import[[:space:]]+Qt[A-Za-z0-9_.]*' --include='*.qml' \
    "$source/src" "$source/host" | awk '{ print $2 }' | LC_ALL=C sort -u)
  declare -A seen=()
  qml_packages=()
  while [ "${#pending[@]}" -gt 0 ]; do
    module=${pending[0]}
    pending=("${pending[@]:1}")
    [ -n "${seen[$module]:-}" ] && continue
    seen[$module]=1
    qmldir=$qml_root/${module//.//}/qmldir
    if [ ! -f "$qmldir" ]; then
      fail "QML module $module: no $qmldir on this machine"
      continue
    fi
    holder=$(dpkg -S "$qmldir" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$holder" ] || { fail "QML module $module: no package holds $qmldir"; continue; }
    qml_packages+=("$holder")
    while read -r next; do pending+=("$next"); done < <(awk '$1 == "import" || $1 == "depends" { print $2 }' "$qmldir" | grep '^Qt' || true)
  done
  mapfile -t qml_packages < <(printf '%s\n' "${qml_packages[@]}" | LC_ALL=C sort -u)
  echo "QML modules imported: ${!seen[*]}"
  echo "their packages: ${qml_packages[*]}"
  expect_depends "$app" orvane "${qml_packages[@]}"
  # The theme's faces on Linux: Inter for Latin text, Noto Sans CJK SC for Chinese.
  for family in "Inter" "Noto Sans CJK SC"; do
    [ "$(fc-match -f '%{family[0]}' "$family")" = "$family" ] || { fail "font $family is not installed here"; continue; }
    holder=$(dpkg -S "$(fc-match -f '%{file}' "$family")" | head -1 | cut -d: -f1)
    expect_depends "$app" orvane "$holder"
  done
  dpkg-deb -x "$app" "$work/app"
  root=$work/app
  expected=(
    usr/bin/Orvane_AI
    "$private_libdir/libApp.so"
    "$private_libdir/orvane_qr_camera.so"
    "$private_libdir/orvane_speech.so"
    "$private_libdir/orvane_chat_screens.so"
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  )
  sizes=(16 22 24 32 48 64 128 256 512)
  for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
  want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  [ "$(files "$root")" = "$want" ] || fail "orvane files differ:$(diff <(echo "$want") <(files "$root") | sed 's/^/ /')"

  # The host finds App through its RUNPATH relative to itself, whichever folder the tree is in,
  # and every library of the host, App and the modules it loads beside itself resolves on this machine.
  runpath=$(readelf -d "$root/usr/bin/Orvane_AI" | sed -n 's/.*RUNPATH.*\[\(.*\)\].*/\1/p')
  [ "$runpath" = "\$ORIGIN/../${private_libdir#usr/}" ] || fail "Orvane_AI RUNPATH is '$runpath'"
  found=$(ldd "$root/usr/bin/Orvane_AI" | sed -n 's/.*libApp\.so => \(.*\) (0x.*/\1/p')
  [ -n "$found" ] && [ "$(readlink -f "$found")" = "$(readlink -f "$root/$private_libdir/libApp.so")" ] \
    || fail "Orvane_AI does not find the packaged libApp.so: '$found'"
  for binary in usr/bin/Orvane_AI "$private_libdir/libApp.so" "$private_libdir/orvane_qr_camera.so" \
    "$private_libdir/orvane_speech.so" "$private_libdir/orvane_chat_screens.so"; do
    if ldd "$root/$binary" | grep -q 'not found'; then fail "$binary: $(ldd "$root/$binary" | grep 'not found')"; fi
    if readelf -S "$root/$binary" | grep -q '\.debug_info'; then fail "$binary is not stripped"; fi
  done

  # The desktop entry validates, runs the installed host and names the icon the package holds.
  desktop=$root/usr/share/applications/$app_id.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate $app_id.desktop"
  grep -qx 'Exec=Orvane_AI' "$desktop" || fail "desktop entry Exec: $(grep '^Exec=' "$desktop")"
  grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry Icon: $(grep '^Icon=' "$desktop")"
  # Each PNG has the size its folder says; the scalable one is the SVG the sizes came from.
  for size in "${sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $size: $(file -b "$png")"
  done
  file -b "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q 'SVG' || fail "scalable icon is not an SVG"

  # The metainfo validates offline, launches this desktop entry, carries this version and no
  # screenshots (the project has no address to host them).
  metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/validate.txt" 2>&1 || { cat "$work/validate.txt"; fail "appstreamcli validate"; }
  grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
  if grep -q '<screenshot' "$metainfo"; then fail "metainfo has screenshot entries"; fi
fi

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "packages of $version checked: $(ls "$work/out"/*.deb | xargs -n1 basename | tr '\n' ' ')"
