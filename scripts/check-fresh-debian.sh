#!/usr/bin/env bash
# Checks that the README's commands work on a fresh, minimal Debian 13 or 12:
# makes one with debootstrap (--variant=minbase, from the Debian mirror this
# machine's apt uses, with the same suites of that release: its updates and
# security ones too), and in a copy of it each, on a clean clone of this
# repository's HEAD, as root and with no terminal:
#   1. bash scripts/run.sh   (the window starts, offscreen; then it is closed)
#   2. bash scripts/test.sh  (after run.sh, as a developer would)
#   3. scripts/install-deps.sh --tests --windows again: it must do nothing
#   4. the "Installing" steps, on a second fresh copy: apt-get build-dep,
#      dpkg-buildpackage, apt install of the .deb, and the installed program.
# It downloads and builds everything: slow, so not part of scripts/test.sh.
# Needs root (it calls sudo otherwise), network and about 9 GB in DIR.
# Usage: check-fresh-debian.sh RELEASE [DIR]
#   RELEASE: trixie (Debian 13) or bookworm (Debian 12)
#   DIR: build/fresh-debian-RELEASE by default; anything in it is removed first
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $(id -u) -ne 0 ]]; then
  exec sudo bash "$0" "$@"
fi
release=${1:-}
case $release in
  trixie | bookworm) ;;
  *)
    echo "usage: check-fresh-debian.sh trixie|bookworm [DIR]" >&2
    exit 2
    ;;
esac
dir=$(realpath -m "${2:-$root/build/fresh-debian-$release}")
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q
  --no-install-recommends)

# processes_of SYSTEM [PROGRAM]: the processes that run in SYSTEM (only those
# of PROGRAM, when given).
processes_of() {
  local pid
  for pid in /proc/[0-9]*; do
    [[ $(readlink "$pid/root" 2>/dev/null) == "$1" ]] || continue
    [[ -z ${2:-} || $(readlink "$pid/exe" 2>/dev/null) == */"$2" ]] || continue
    echo "${pid#/proc/}"
  done
}

mounts_under() { findmnt -rn -o TARGET | awk -v d="$dir/" 'index($0 "/", d) == 1' | sort -r; }
# The chroots' processes first (an X server, D-Bus, a window left behind),
# then their mounts: always, however this ends.
cleanup() {
  local system pids
  for system in "$dir"/*/; do
    system=${system%/}
    pids=($(processes_of "$system"))
    ((${#pids[@]} > 0)) || continue
    kill "${pids[@]}" 2>/dev/null || true
    for _ in {1..50}; do
      [[ -z $(processes_of "$system") ]] && break
      sleep 0.1
    done
    pids=($(processes_of "$system"))
    ((${#pids[@]} == 0)) || kill -KILL "${pids[@]}" 2>/dev/null || true
  done
  local target
  for target in $(mounts_under); do
    umount "$target" || umount -l "$target" || true
  done
}
trap cleanup EXIT

if [[ -n $(mounts_under) ]]; then
  echo "$dir still has mounts; unmount them first" >&2
  exit 1
fi
rm -rf --one-file-system "$dir"
mkdir -p "$dir"
log=$dir/times.txt
: >"$log"
# step NAME COMMAND...: runs COMMAND, its output kept in DIR/NAME.log, and
# notes how long it took.
step() {
  local name=$1 start status=0
  shift
  start=$(date +%s)
  echo "== $name"
  "$@" >"$dir/$name.log" 2>&1 </dev/null || status=$?
  printf '%-28s %4d s  %s\n' "$name" $(($(date +%s) - start)) \
    "$( ((status == 0)) && echo ok || echo "FAILED ($status), see $dir/$name.log")" | tee -a "$log"
  if ((status != 0)); then
    tail -n 30 "$dir/$name.log"
    exit 1
  fi
}

if ! command -v debootstrap >/dev/null; then
  "${apt_get[@]}" install debootstrap || { "${apt_get[@]}" update && "${apt_get[@]}" install debootstrap; }
fi
# This machine's own Debian sources, of its own release, with the release
# asked for in its place: the same mirrors, the same suites of it (bookworm,
# bookworm-updates, bookworm-security become trixie, trixie-updates,
# trixie-security), so that the fresh system gets the packages such a machine
# would. Where this machine has no Debian sources, Debian's own mirrors.
this_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  awk -v this="$this_release" -v want="$release" \
    'this != "" && ($2 == this || index($2, this "-") == 1) {
       sub("^" this, want, $2); print "deb " $0 }' | sort -u)
if [[ -z $sources ]]; then
  sources=$(printf 'deb http://deb.debian.org/debian/ %s main\n' "$release" "$release-updates"
    echo "deb http://deb.debian.org/debian-security/ $release-security main")
fi
mirror=$(awk -v want="$release" '$3 == want { print $2; exit }' <<<"$sources")
[[ -n $mirror ]] || { echo "no Debian mirror for $release in: $sources" >&2; exit 1; }
echo "$release from: $(tr '\n' ';' <<<"$sources")"

step debootstrap debootstrap --variant=minbase "$release" "$dir/base" "$mirror"
printf '%s\n' "$sources" >"$dir/base/etc/apt/sources.list"
cp /etc/resolv.conf "$dir/base/etc/resolv.conf"
cp -a "$dir/base" "$dir/installing"
mv "$dir/base" "$dir/developer"

# Binds the devices, processes and the kernel's objects into a fresh system,
# and puts a clean clone of the repository in /root/quillfen.
prepare() {
  local system=$1
  mount --bind /dev "$system/dev"
  mount --bind /dev/pts "$system/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$system/dev/shm"
  mount -t proc proc "$system/proc"
  mount --bind /sys "$system/sys"
  git clone --quiet --no-hardlinks "$root" "$system/root/quillfen"
}
# inside SYSTEM COMMAND: runs the shell command in the repository's clone there,
# as root with the environment of a root login on this machine, no terminal.
inside() {
  chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 USER=root LOGNAME=root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    setsid bash -c "cd /root/quillfen && $2"
}

# The window program has no display here: it draws offscreen. It counts as
# started when run.sh has built it and it still runs five seconds on.
run_window() {
  inside "$1" 'QT_QPA_PLATFORM=offscreen exec bash scripts/run.sh' &
  local runner=$! window=
  while kill -0 "$runner" 2>/dev/null && [[ -z $window ]]; do
    sleep 1
    window=$(processes_of "$1" quillfen-window)
  done
  [[ -n $window ]] || { wait "$runner"; return 1; }
  sleep 5
  kill -0 $window || { wait "$runner"; return 1; }
  echo "the window program runs: $(readlink "/proc/$window/exe")"
  kill $window
  wait "$runner" || true
}

developer=$dir/developer
prepare "$developer"
inside "$developer" 'locale -a | grep -qx C.utf8 && ! command -v sudo' ||
  { echo "the fresh system is not as expected (C.utf8, no sudo)" >&2; exit 1; }
step run.sh run_window "$developer"
step test.sh inside "$developer" 'bash scripts/test.sh'
step install-deps-again inside "$developer" \
  'bash scripts/install-deps.sh --tests --windows | tee /dev/stderr | (! grep -q .)'

installing=$dir/installing
prepare "$installing"
step installing-build-dep inside "$installing" \
  "apt-get -o DPkg::Lock::Timeout=600 update && apt-get -o DPkg::Lock::Timeout=600 -y build-dep ./"
step installing-dpkg-buildpackage inside "$installing" 'dpkg-buildpackage -us -uc -b'
step installing-apt-install inside "$installing" \
  'apt -o DPkg::Lock::Timeout=600 -y install ../quillfen_*_amd64.deb'
step installed-program inside "$installing" \
  'printf "a\nb\n" >/tmp/a && printf "b\n" >/tmp/b && [[ $(quillfen --missing /tmp/a /tmp/b) == a ]] &&
   quillfen --version && ls /usr/share/doc/quillfen/copyright'
echo "Every step passed. Times:"
cat "$log"
