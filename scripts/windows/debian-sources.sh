# Fetching the Debian source packages that build-windows.sh cross-builds by
# the recipes in qt.sh and icu.sh: those of Debian 13 "trixie" (Qt's
# long-term release, with Debian's patches and security fixes), whichever
# Debian this machine runs.
# shellcheck shell=bash

debian_source_release=trixie

# Debian's source packages, through an apt directory of our own: the system's
# sources stay as they are, and may list no deb-src at all.
fetch_debian_sources() { # into_dir package...
  local into=$1
  shift
  local apt_dir=$into/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $debian_source_release $debian_source_release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $debian_source_release-security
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

# The newest .dsc in DIR of PACKAGE at the upstream version VERSION, or
# nothing.
debian_source_dsc() { # dir package version
  compgen -G "$1/$2_$3[-+~]*.dsc" | sort -V | tail -n 1
}

# The Debian version of a .dsc (its file name without the package).
debian_source_version() { # dsc
  local name=${1##*/}
  name=${name%.dsc}
  echo "${name#*_}"
}

unpack_debian_source() { # dsc into_dir
  rm -rf "$2"
  dpkg-source --no-check -x "$1" "$2" >/dev/null
}
