# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that install packages. apt_get ARGS... runs apt-get once no other
# program holds the package system's locks, saying that it waits: on a desktop, unattended
# upgrades hold them for minutes every day, and apt-get gives up at once on the lists' and the
# archives' locks (its own timeout covers only dpkg's).

# Seconds to wait for the locks at most.
apt_lock_wait=1800

# "process PID (NAME)" when a process holds a lock on FILE; apt and dpkg lock with fcntl, which
# /proc/locks lists by device and inode.
lock_holder() {
    local major minor inode pid
    read -r major minor inode < <(stat -L -c '%Hd %Ld %i' -- "$1" 2>/dev/null) || return 0
    pid=$(awk -v file="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
        '$6 == file { print $5; exit }' /proc/locks)
    [[ -n $pid ]] || return 0
    echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo 'ended since'))"
}

apt_get() {
    local status lists archives lock holder said=0 deadline=$((SECONDS + apt_lock_wait))
    local -a sudo=()
    ((EUID == 0)) || sudo=(sudo)
    eval "$(apt-config shell status Dir::State::status/f lists Dir::State::Lists/d \
        archives Dir::Cache::Archives/d)"
    local -a locks=("${status%/*}/lock-frontend" "${status%/*}/lock" "${lists%/}/lock" "${archives%/}/lock")
    while ((SECONDS < deadline)); do
        holder=
        for lock in "${locks[@]}"; do
            holder=$(lock_holder "$lock")
            [[ -z $holder ]] || break
        done
        [[ -n $holder ]] || break
        if ((!said)); then
            echo "Waiting for $holder, which holds $lock, to finish with the packages" \
                "(at most $((apt_lock_wait / 60)) minutes)."
            said=1
        fi
        sleep 1
    done
    local left=$((deadline - SECONDS))
    ((left > 0)) || left=0
    # apt-get itself waits for a dpkg lock taken between the look above and its start.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$left" "$@"
}
