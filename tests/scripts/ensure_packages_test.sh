#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/ensure-packages against a package system of its own (apt, dpkg and update-alternatives
# on a scratch root, a local archive of small packages), so the machine's is not changed: it
# waits for a lock another process holds, and leaves x-terminal-emulator as it found it, also
# when the install fails part way.
set -euo pipefail
((EUID == 0)) || { echo "Skipped: installing packages, even into a scratch root, needs root."; exit 77; }
tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=
finish() {
    local status=$?
    [[ -z $holder ]] || kill "$holder" 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
root=$work/root
archive=$work/archive
export APT_CONFIG=$work/apt.conf DPKG_ROOT=$root

# A package shipping /usr/bin/NAME...; SCRIPT is its postinst, "-" for none; $fields, when
# set, holds more lines of its control file.
fields=
make_package() {
    local package=$1 depends=$2 script=$3 name
    shift 3
    local folder=$work/build/$package
    mkdir -p "$folder/DEBIAN" "$folder/usr/bin"
    for name in "$@"; do
        printf '#!/bin/sh\n' >"$folder/usr/bin/$name"
        chmod 755 "$folder/usr/bin/$name"
    done
    {
        echo "Package: $package"
        echo "Version: 1"
        echo "Architecture: all"
        echo "Maintainer: Tarn <tarn@localhost>"
        [[ -z $depends ]] || echo "Depends: $depends"
        [[ -z $fields ]] || echo "$fields"
        echo "Description: a package of the scratch archive"
    } >"$folder/DEBIAN/control"
    if [[ $script != - ]]; then
        printf '#!/bin/sh\nset -e\n%s\n' "$script" >"$folder/DEBIAN/postinst"
        chmod 755 "$folder/DEBIAN/postinst"
    fi
    dpkg-deb --build -Zgzip "$folder" "$archive/${package}_1_all.deb" >/dev/null
}
terminal() { echo "update-alternatives --install /usr/bin/x-terminal-emulator x-terminal-emulator /usr/bin/$1 $2"; }

mkdir -p "$archive"
make_package plain "" - plain
make_package lowterm "" "$(terminal lowterm 10)" lowterm
make_package highterm "" "$(terminal highterm 50)" highterm
# One that makes itself the choice, as a package's own script may.
make_package grabber "" "$(terminal grabber 5)
update-alternatives --set x-terminal-emulator /usr/bin/grabber" grabber
make_package scratch-xterm "" "$(terminal xterm 20)
$(terminal lxterm 30)" xterm lxterm
make_package scratch-xfce "" "$(terminal xfce4-terminal.wrapper 40)" xfce4-terminal.wrapper
# Fail once what they depend on is set up.
make_package broken "highterm" "exit 1" broken
make_package broken-terminals "scratch-xterm, scratch-xfce" "exit 1" broken-terminals
# One that brings another's name with it, as Node.js from another archive brings npm, and the
# package of that name, which would take its place.
fields="Provides: provided
Conflicts: provided
Replaces: provided" make_package bundle "" - bundle
make_package provided "" - provided
for deb in "$archive"/*.deb; do
    dpkg-deb --field "$deb"
    echo "Filename: ./${deb##*/}"
    echo "Size: $(stat -c %s "$deb")"
    echo "SHA256: $(sha256sum <"$deb" | cut -d' ' -f1)"
    echo
done >"$archive/Packages"

cat >"$APT_CONFIG" <<CONF
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
DPkg::Options { "--root=$root"; "--log=$root/var/log/dpkg.log"; "--force-script-chrootless"; };
APT::Sandbox::User "root";
CONF

new_root() {
    rm -rf "$root"
    mkdir -p "$root"/var/lib/dpkg/{info,updates,alternatives,triggers} "$root/etc/alternatives" \
        "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial \
        "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d} "$root/var/log" "$root/usr/bin"
    touch "$root/var/lib/dpkg/status"
    echo "deb [trusted=yes] file:$archive ./" >"$root/etc/apt/sources.list"
    apt-get update -qq
}
choice() {
    update-alternatives --query x-terminal-emulator 2>/dev/null |
        awk '/^Status: / { status = $2 } /^Value: / { value = $2 } END { print status, value }'
}
ensure() {
    printf '%s\n' "$@" >"$work/list.txt"
    set +e
    "$tree/scripts/ensure-packages" "$work/list.txt" >"$work/out" 2>&1
    status=$?
    set -e
}
failures=0
fail() {
    echo "FAILED ($case): $*"
    failures=$((failures + 1))
}

# Each case: its name, what is installed before (and "manual" for a choice made by hand), what
# ensure-packages is given, and x-terminal-emulator afterwards; "fails" when the install must.
cases=(
    "automatic, a terminal of higher priority installed|lowterm||highterm|auto /usr/bin/highterm"
    "automatic, a package that chooses itself|lowterm||grabber|auto /usr/bin/lowterm"
    "automatic, the install failing part way|lowterm||broken|auto /usr/bin/highterm|fails"
    "chosen by hand, a terminal of higher priority installed|lowterm|manual|highterm|manual /usr/bin/lowterm"
    "chosen by hand, a package that chooses itself|lowterm|manual|grabber|manual /usr/bin/lowterm"
    "chosen by hand, the install failing part way|lowterm|manual|broken|manual /usr/bin/lowterm|fails"
    "none, xterm's and the test's terminal installed|||scratch-xterm scratch-xfce|manual /usr/bin/lxterm"
    "none, the install failing part way|||broken-terminals|manual /usr/bin/lxterm|fails"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r case before by_hand given after fails <<<"$entry"
    read -ra installed <<<"$before"
    read -ra packages <<<"$given"
    new_root
    ((${#installed[@]} == 0)) || apt-get install -y -qq "${installed[@]}" >/dev/null
    [[ -z $by_hand ]] || update-alternatives --set x-terminal-emulator "/usr/bin/$before" >/dev/null
    ensure "${packages[@]}"
    if [[ -n $fails ]]; then
        ((status != 0)) || fail "the install did not fail: $(cat "$work/out")"
    else
        ((status == 0)) || fail "exit status $status: $(cat "$work/out")"
    fi
    [[ $(choice) == "$after" ]] || fail "x-terminal-emulator is '$(choice)', not '$after': $(cat "$work/out")"
done

# A line of alternatives in a user's German locale, where apt names its fields in German: the
# first alternative the archive carries is the one installed.
case="alternatives, in German"
new_root
LC_ALL=de_DE.UTF-8 ensure "no-such-package | highterm"
((status == 0)) || fail "exit status $status: $(cat "$work/out")"
[[ $(dpkg-query -W -f='${Status}' highterm 2>/dev/null) == "install ok installed" ]] ||
    fail "highterm is not installed: $(cat "$work/out")"

# Each lock apt takes, held by another process for a while: ensure-packages says that it waits,
# and installs once the lock is free.
for lock in var/lib/dpkg/lock-frontend var/lib/dpkg/lock var/lib/apt/lists/lock var/cache/apt/archives/lock; do
    case="$lock held by another process"
    new_root
    rm -f "$work/held"
    python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(3)' "$root/$lock" "$work/held" &
    holder=$!
    for _ in $(seq 100); do [[ -e $work/held ]] && break; sleep 0.1; done
    start=$SECONDS
    ensure plain
    wait "$holder" || true
    ((status == 0)) || fail "exit status $status: $(cat "$work/out")"
    grep -qF "Waiting for process $holder (" "$work/out" && grep -qF "which holds $root/$lock, to finish" "$work/out" ||
        fail "not said that it waits: $(cat "$work/out")"
    (($(grep -c '^Waiting for' "$work/out") == 1)) || fail "not said once: $(cat "$work/out")"
    [[ $(dpkg-query -W -f='${Status}' plain 2>/dev/null) == "install ok installed" ]] || fail "plain not installed"
    ((SECONDS - start >= 2)) || fail "did not wait"
    holder=
done

# A name an installed package provides counts as installed: nothing is installed in its place.
case="a name an installed package provides"
new_root
apt-get install -y -qq bundle >/dev/null
ensure provided
((status == 0)) || fail "exit status $status: $(cat "$work/out")"
[[ $(dpkg-query -W -f='${Status}' bundle 2>/dev/null) == "install ok installed" ]] ||
    fail "bundle was removed: $(cat "$work/out")"
[[ $(dpkg-query -W -f='${Status}' provided 2>/dev/null) != "install ok installed" ]] ||
    fail "provided was installed in its place: $(cat "$work/out")"

((failures == 0)) || exit 1
echo "scripts/ensure-packages waited for the locks and left x-terminal-emulator as it was in every case."
