#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/test-on on small roots with symbolic links planted where it writes and mounts, as a run
# inside the root could leave them: nothing outside the root is written, mounted on, unmounted or
# removed, and a root without links still runs the command.
set -euo pipefail
((EUID == 0)) || { echo "Skipped: scripts/test-on needs root (chroot and mounts)."; exit 77; }
tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
roots=$work/roots
root=$roots/debian12
host=$work/host

mounts_under() {
    awk -v top="$1/" 'index($5 "/", top) == 1 { print $5 }' /proc/self/mountinfo
}
finish() {
    local status=$? left
    mapfile -t left < <(mounts_under "$work" | sort -r)
    ((${#left[@]} == 0)) || umount -l "${left[@]}" || true
    # Never through a mount that stayed (a bind of /dev or /sys).
    [[ -z $(mounts_under "$work") ]] && rm -rf --one-file-system "$work"
    exit "$status"
}
trap finish EXIT

failures=0
fail() {
    echo "FAILED ($case): $*"
    failures=$((failures + 1))
}

# A root just big enough for the chroot test-on runs: bash and the few programs the commands
# below use, with their libraries.
make_root() {
    rm -rf --one-file-system "$roots"
    mkdir -p "$root"/{usr/bin,usr/sbin,etc,proc,sys,dev,tmp,run}
    ln -s usr/bin "$root/bin"
    local program lib
    for program in bash env umount rmdir ln; do
        program=$(command -v "$program")
        cp -L "$program" "$root/usr/bin/"
        for lib in $(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'); do
            [[ -e $root$lib ]] || cp -L --parents "$lib" "$root"
        done
    done
}

# What is outside the root: a file, and a folder with files in it and in a sub-folder.
make_host() {
    rm -rf --one-file-system "$host"
    mkdir -p "$host/folder/src"
    echo precious >"$host/file"
    chmod 644 "$host/file"
    echo kept >"$host/folder/kept"
    echo kept >"$host/folder/src/kept"
}
host_listing() {
    (cd "$host" && find . -printf '%p %y %m %s\n' | sort)
}

# Run inside the root: what test-on made there, as its commands see it.
inside='read -r first </usr/sbin/policy-rc.d && [[ $first == "#!/bin/sh" && -x /usr/sbin/policy-rc.d ]] &&
    [[ -r /proc/self/mountinfo && -f /tarn/src/scripts/test-on && -d /tarn/src/.git ]] && echo "inside: ok"'

run_test_on() {
    set +e
    TARN_TEST_ROOTS=$roots "$tree/scripts/test-on" debian12 "$@" >"$work/out" 2>&1
    status=$?
    set -e
}

# Each case: its name, what is planted in the root (a symbolic link or a hard link, its name,
# where it leads), and whether test-on refuses the root or runs in it.
cases=(
    "policy-rc.d a link to a file outside|symbolic usr/sbin/policy-rc.d $host/file|runs"
    "policy-rc.d a hard link to a file outside|hard usr/sbin/policy-rc.d $host/file|runs"
    "resolv.conf a link to a file outside|symbolic etc/resolv.conf $host/file|runs"
    "usr/sbin a link to a folder outside|symbolic usr/sbin $host/folder|refused"
    "etc a relative link out of the root|symbolic etc ../../host/folder|refused"
    "proc a link to a folder outside|symbolic proc $host/folder|refused"
    "dev a link to a folder outside|symbolic dev $host/folder|refused"
    "tmp a link to a folder outside|symbolic tmp $host/folder|refused"
    "tarn a link to a folder outside|symbolic tarn $host/folder|refused"
    "tarn/src a link to a folder outside|symbolic tarn/src $host/folder/src|refused"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r case plant outcome <<<"$entry"
    read -r kind name target <<<"$plant"
    make_root
    make_host
    before=$(host_listing)
    mkdir -p "$(dirname "$root/$name")"
    rm -rf --one-file-system "${root:?}/$name"
    if [[ $kind == hard ]]; then
        ln "$target" "$root/$name"
    else
        ln -s "$target" "$root/$name"
    fi
    run_test_on /bin/bash -c "$inside"
    [[ $(host_listing) == "$before" && $(<"$host/file") == precious ]] ||
        fail "what is outside the root changed: $(diff <(echo "$before") <(host_listing) | head -8)"
    [[ -z $(mounts_under "$work") ]] || fail "left mounted: $(mounts_under "$work")"
    if [[ $outcome == runs ]]; then
        ((status == 0)) && grep -qx 'inside: ok' "$work/out" || fail "did not run: $status $(cat "$work/out")"
        [[ -f $root/$name && ! -L $root/$name && $(stat -c %h "$root/$name") == 1 ]] ||
            fail "$name is not a file of the root's own"
    else
        ((status == 1)) && grep -qF "$root/$name is a symbolic link (to $target); nothing is written or mounted there." "$work/out" ||
            fail "not refused: $status $(cat "$work/out")"
    fi
done

# A root without links runs the command, and again when it is reused.
case="a root without links, twice"
make_root
for _ in 1 2; do
    run_test_on /bin/bash -c "$inside"
    ((status == 0)) && grep -qx 'inside: ok' "$work/out" || fail "did not run: $status $(cat "$work/out")"
done
[[ $(<"$root/usr/sbin/policy-rc.d") == $'#!/bin/sh\nexit 101' && $(stat -c %a "$root/usr/sbin/policy-rc.d") == 755 ]] ||
    fail "policy-rc.d is not the script that keeps services down"
[[ -z $(mounts_under "$work") ]] || fail "left mounted: $(mounts_under "$work")"

# A run that takes its /tmp down and leaves a link to a mount point outside in its place: the
# mount outside stays.
case="tmp swapped for a link to a mount point outside during the run"
make_root
make_host
mkdir "$host/mount"
mount -t tmpfs -o size=1m tmpfs "$host/mount"
run_test_on /bin/bash -c "umount /tmp && rmdir /tmp && ln -s $host/mount /tmp"
mountpoint -q "$host/mount" || fail "the mount outside the root was taken down: $(cat "$work/out")"
grep -qF "$root/tmp is no longer the folder that was mounted on; left as it is." "$work/out" ||
    fail "not said: $(cat "$work/out")"
umount "$host/mount" 2>/dev/null || true
[[ -z $(mounts_under "$work") ]] || fail "left mounted: $(mounts_under "$work")"

((failures == 0)) || exit 1
echo "scripts/test-on kept to its root in every case."
