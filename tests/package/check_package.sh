#!/usr/bin/env bash
# Builds the Debian package from a release build and checks that it holds the
# program, its desktop entry, its icons and its manual page, that its library
# dependencies were computed, and that the packaged program starts.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "${program_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/out/quillfen_*.deb)
contents=$(dpkg-deb -c "$package")
failures=0
for path in ./usr/bin/quillfen ./usr/share/applications/quillfen.desktop \
  ./usr/share/icons/hicolor/scalable/apps/quillfen.svg \
  ./usr/share/icons/hicolor/256x256/apps/quillfen.png ./usr/share/man/man1/quillfen.1; do
  if ! grep -q " $path\$" <<< "$contents"; then
    echo "missing from the package: $path"
    failures=$((failures + 1))
  fi
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libicu72 qt6-qpa-plugins; do
  grep -q "$library" <<< "$depends" || { echo "no dependency on $library: $depends"; failures=$((failures + 1)); }
done
grep -q '^Categories=Utility;TextTools;$' <(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/quillfen.desktop) ||
  { echo "desktop entry lacks its categories"; failures=$((failures + 1)); }

dpkg-deb -x "$package" "$work/root"
(cd "$work" && QT_QPA_PLATFORM=offscreen exec "$work/root/usr/bin/quillfen") > "$work/run.log" 2>&1 &
program_pid=$!
sleep 2
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "the packaged program did not keep running:"; cat "$work/run.log"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "package: 0 passed, 1 failed"
  exit 1
fi
echo "package: 1 passed, 0 failed ($(basename "$package"))"
