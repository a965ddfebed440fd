#!/usr/bin/env bash
# Builds the Debian package from a copy of the sources as a packager would
# (dpkg-buildpackage), and checks it: lintian finds no error or warning, the
# AppStream metadata and the desktop entry validate, the program carries its
# hardening, and the installed package starts and shows its manual page.
# Usage: check_package.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
installed=no
cleanup() {
  kill "${program_pid:-}" 2>/dev/null || true
  if [[ $installed == yes ]]; then
    dpkg -r quillfen >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

# The tracked files only, so that the developer's build folders stay out.
mkdir "$work/quillfen"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 tar -c) | tar -x -C "$work/quillfen"
(cd "$work/quillfen" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -n 15 "$work/build.log"; fail "dpkg-buildpackage failed"; }
# The package's build runs the core's and the command line's tests.
grep -q "100% tests passed" "$work/build.log" || fail "the package build ran no tests"
package=$(ls "$work"/quillfen_*.deb 2>/dev/null | head -n 1)
if [[ -z $package ]]; then
  echo "package: 0 passed, 1 failed"
  exit 1
fi
ls "$work"/quillfen-dbgsym_*.deb >/dev/null 2>&1 || fail "no debug symbols package"

lintian --fail-on error,warning --tag-display-limit 0 "$work"/quillfen_*.changes >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
appstreamcli validate --no-net "$source_dir/app/share/org.quillfen.Quillfen.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the AppStream metadata does not validate"; }
desktop-file-validate "$source_dir/app/share/org.quillfen.Quillfen.desktop" ||
  fail "the desktop entry does not validate"
mandoc -Tlint -Wwarning "$source_dir/app/share/quillfen.1" >"$work/mandoc.log" 2>&1 ||
  { cat "$work/mandoc.log"; fail "the manual page has mandoc warnings"; }

dpkg-deb -x "$package" "$work/root"
# Two of hardening-check's tests cannot pass here: Debian's own start-up
# objects carry no control-flow marks, so no program linked with them shows
# any (/usr/bin/ls neither); and it sees the checked functions only where a
# call's buffer size is known, which Debian 12's build of Quillfen's libc calls
# never has. The compiler flags behind both are checked in the build log
# instead. Where the tool also checks branch protection (from 2.25, Debian
# 13's), that is arm64's alone, and not asked for elsewhere.
hardening_options=(--nocfprotection --nofortify)
hardening_help=$(hardening-check --help 2>&1 || true)
if [[ $hardening_help == *--nobranchprotection* && $(dpkg --print-architecture) != arm64 ]]; then
  hardening_options+=(--nobranchprotection)
fi
hardening-check "${hardening_options[@]}" "$work/root/usr/bin/quillfen" \
  "$work/root/usr/libexec/quillfen/quillfen-window" >"$work/hardening.log" 2>&1 ||
  { cat "$work/hardening.log"; fail "the program lacks some hardening"; }
compiles=$(grep -c -E '/c\+\+ .* -c ' "$work/build.log" || true)
for flag in -D_FORTIFY_SOURCE=3 -fcf-protection -fstack-clash-protection -fstack-protector-strong; do
  with_flag=$(grep -E '/c\+\+ .* -c ' "$work/build.log" | grep -c -- " $flag " || true)
  ((compiles > 0 && with_flag == compiles)) || fail "$with_flag of $compiles compilations had $flag"
done
for path in /usr/bin/quillfen /usr/libexec/quillfen/quillfen-window \
  /usr/share/applications/org.quillfen.Quillfen.desktop \
  /usr/share/metainfo/org.quillfen.Quillfen.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/org.quillfen.Quillfen.svg \
  /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.quillfen.Quillfen.png \
  /usr/share/man/man1/quillfen.1.gz \
  /usr/share/bash-completion/completions/quillfen /usr/share/zsh/vendor-completions/_quillfen \
  /usr/share/doc/quillfen/copyright /usr/share/doc/quillfen/changelog.gz; do
  [[ -e $work/root$path ]] || fail "missing from the package: $path"
done
depends=$(dpkg-deb -f "$package" Depends)
# depends_on PACKAGE WHAT: fails unless the package depends on PACKAGE.
depends_on() {
  grep -q -E "(^|[ ,|])$1([ ,]|$)" <<<"$depends" || fail "no dependency on $1 ($2): $depends"
}
# Each library that the programs link comes with the package that holds it on
# this system, as the shared-library dependencies name it (ICU's is libicu72
# on Debian 12 and libicu76 on Debian 13).
needed=$(readelf -d "$work/root/usr/bin/quillfen" "$work/root/usr/libexec/quillfen/quillfen-window" |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort -u)
for library in libQt6Widgets libicuuc; do
  file=$(grep -m 1 "^$library\.so" <<<"$needed") || { fail "the programs do not link $library"; continue; }
  holder=$(dpkg-query -S "*/$file" | head -n 1 | cut -d: -f1)
  depends_on "$holder" "$file"
done
# And the plugins that Qt loads by itself: the platforms, and the SVG icon
# engine for the window's icon, in whichever package this system has it
# (libqt6svg6 on Debian 12, qt6-svg-plugins on Debian 13).
depends_on qt6-qpa-plugins "Qt's platforms"
depends_on "$(dpkg-query -S '*/plugins/iconengines/libqsvgicon.so' | head -n 1 | cut -d: -f1)" \
  "the SVG icon engine"
grep -q qt6-translations-l10n <<<"$(dpkg-deb -f "$package" Recommends)" ||
  fail "does not recommend Qt's translations"
# The program's own words are Korean: without a font for Hangul they show as
# boxes, so one of those fonts comes with it, whichever the system has.
grep -q -E '(^|, )fonts-nanum \| [a-z]' <<<"$depends" ||
  fail "no dependency on a Hangul font with alternatives: $depends"

# Installed as users get it: on a throwaway machine (CI) or as root; elsewhere
# the unpacked copy stands in.
program=$work/root/usr/bin/quillfen
manual=$work/root/usr/share/man/man1/quillfen.1.gz
if [[ $(id -u) -eq 0 ]] && ! dpkg-query -W quillfen >/dev/null 2>&1; then
  if DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$package" >"$work/install.log" 2>&1; then
    installed=yes
    program=/usr/bin/quillfen
    manual=/usr/share/man/man1/quillfen.1.gz
  else
    cat "$work/install.log"
    fail "apt-get could not install the package"
  fi
fi
man -l "$manual" 2>/dev/null | grep -q "quillfen" || fail "the manual page does not show"
# --version names the licence's file as the package installs it.
licence=$("$program" --version | grep -o '/[^ ()]*' | head -n 1)
[[ -n $licence && -f $work/root$licence ]] ||
  fail "--version names no licence file that the package holds: $("$program" --version | tail -n 1)"
mkdir "$work/run"
(cd "$work/run" && QT_QPA_PLATFORM=offscreen exec "$program") >"$work/run.log" 2>&1 &
program_pid=$!
sleep 2
kill -0 "$program_pid" 2>/dev/null || { cat "$work/run.log"; fail "the packaged program did not keep running"; }
# It is the window program by now, started from where the package put it.
[[ $(readlink "/proc/$program_pid/exe") == */libexec/quillfen/quillfen-window ]] ||
  fail "the packaged program did not start its window program: $(readlink "/proc/$program_pid/exe")"

if ((failures > 0)); then
  echo "package: 0 passed, 1 failed"
  exit 1
fi
echo "package: 1 passed, 0 failed ($(basename "$package"), installed: $installed)"
