# SPDX-License-Identifier: GPL-3.0-or-later
"""A copy of the working tree to plant faults in, so the checkout and its builds are never touched.

Shared by scripts/plant-faults and scripts/mutate.
"""

import os
import shutil
import subprocess

# Where the program's own sources live; faults go only there.
SOURCE_FOLDERS = ("src", "tools")


def repo_root():
    return subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True).stdout.strip()


def run(argv, cwd, log=None, env=None):
    out = open(log, "w") if log else subprocess.DEVNULL
    try:
        return subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                              env=env).returncode
    finally:
        if log:
            out.close()


def copy_tree(root, copy):
    """Copies every file git knows (as it is now, committed or not) to COPY/tree; returns it."""
    files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=root, check=True, capture_output=True).stdout.split(b"\0")
    tree = os.path.join(copy, "tree")
    wanted = set()
    for name in files:
        if not name:
            continue
        rel = name.decode()
        source = os.path.join(root, rel)
        if not os.path.isfile(source):
            continue  # removed from the working tree
        wanted.add(rel)
        target = os.path.join(tree, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # Only changed files are copied, so that the copy's build stays incremental. A file a
        # run left changed (one that was stopped) differs from the tree and is copied back. The
        # copy gets the time of copying, not the source's: a source older than the copy's
        # objects (a branch merged in) would otherwise never be rebuilt.
        if not os.path.exists(target) or open(source, "rb").read() != open(target, "rb").read():
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
    for folder in SOURCE_FOLDERS + ("tests", "scripts", "cmake"):
        for base, _, names in os.walk(os.path.join(tree, folder)):
            for name in names:
                rel = os.path.relpath(os.path.join(base, name), tree)
                if rel not in wanted:
                    os.remove(os.path.join(base, name))
    return tree


def build_env(tree):
    """The environment a copy builds in: ccache shared with the checkout's builds."""
    env = dict(os.environ)
    # The copy compiles the same sources as the tree under other paths.
    if shutil.which("ccache"):
        env.setdefault("CMAKE_CXX_COMPILER_LAUNCHER", "ccache")
        env.setdefault("CCACHE_NOHASHDIR", "1")
    env["CCACHE_BASEDIR"] = os.path.dirname(tree)
    return env
