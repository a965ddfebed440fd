# Fetching Debian's sources of Qt and ICU, which build-windows.sh cross-builds
# by the recipes in qt.sh and icu.sh.
# shellcheck shell=bash

# Debian's source packages, through an apt directory of our own: the system's
# sources stay as they are, and may list no deb-src at all.
fetch_debian_sources() { # into_dir package...
  local into=$1
  shift
  local apt_dir=$into/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local apt_options=(
    -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o DPkg::Lock::Timeout=600 -o APT::Sandbox::User=root
  )
  apt-get "${apt_options[@]}" update -q
  (cd "$into" && apt-get "${apt_options[@]}" source --download-only "$@")
}

unpack_debian_source() { # dsc_glob into_dir
  local dsc
  dsc=$(compgen -G "$1" | head -n 1)
  rm -rf "$2"
  dpkg-source --no-check -x "$dsc" "$2" >/dev/null
}

