#!/usr/bin/env python3
"""Builds a git repository over a slice of the generated site tree, for the lastmod-from-git
benchmark: PAGES pages (.html, .htm, .php) copied from TREE in one first commit, then COMMITS
commits each changing a few of them, one minute apart. The history goes in through
`git fast-import`, the work tree is checked out at the end (every file then has the time of
the checkout, as after a clone).

usage: make_git_slice.py TREE REPO [--pages N] [--commits N] [--per-commit N] [--seed N]
"""
import argparse
import os
import random
import subprocess
import sys

PAGE_EXTENSIONS = (".html", ".htm", ".php")
START = 1_600_000_000  # the first commit's time; each later one a minute after


def pages_of(tree):
    found = []
    for folder, dirs, files in os.walk(tree):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith(PAGE_EXTENSIONS):
                path = os.path.relpath(os.path.join(folder, name), tree)
                # fast-import takes a path up to the line's end; one with a line break or a
                # leading quote would need quoting.
                if "\n" not in path and not path.startswith('"'):
                    found.append(path)
    return found


def data(out, payload):
    out.write(b"data %d\n" % len(payload))
    out.write(payload)
    out.write(b"\n")


def commit(out, mark, when, message, parent):
    out.write(b"commit refs/heads/main\nmark :%d\n" % mark)
    out.write(b"committer Bench <bench@example.com> %d +0000\n" % when)
    data(out, message.encode())
    if parent:
        out.write(b"from :%d\n" % parent)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree")
    parser.add_argument("repo")
    parser.add_argument("--pages", type=int, default=20_000)
    parser.add_argument("--commits", type=int, default=2_000)
    parser.add_argument("--per-commit", type=int, default=3)
    parser.add_argument("--seed", type=int, default=18)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    pages = pages_of(args.tree)
    if len(pages) > args.pages:
        pages = sorted(rng.sample(pages, args.pages))
    os.makedirs(args.repo, exist_ok=False)
    subprocess.run(["git", "init", "-q", "-b", "main", args.repo], check=True)
    importer = subprocess.Popen(["git", "-C", args.repo, "fast-import", "--quiet"], stdin=subprocess.PIPE)
    out = importer.stdin

    contents = {}
    for mark, path in enumerate(pages, start=1):
        with open(os.path.join(args.tree, path), "rb") as f:
            contents[path] = f.read()
        out.write(b"blob\nmark :%d\n" % mark)
        data(out, contents[path])
    first = len(pages) + 1
    commit(out, first, START, "the site", None)
    for mark, path in enumerate(pages, start=1):
        out.write(b"M 100644 :%d %s\n" % (mark, os.fsencode(path)))
    out.write(b"\n")

    parent = first
    for n in range(1, args.commits + 1):
        mark = first + n
        commit(out, mark, START + 60 * n, f"change {n}", parent)
        for path in rng.sample(pages, min(args.per_commit, len(pages))):
            contents[path] += b"\n<!-- change %d -->\n" % n
            out.write(b"M 100644 inline %s\n" % os.fsencode(path))
            data(out, contents[path])
        out.write(b"\n")
        parent = mark
    out.close()
    if importer.wait() != 0:
        sys.exit("git fast-import failed")
    subprocess.run(["git", "-C", args.repo, "reset", "-q", "--hard"], check=True)
    print(f"{args.repo}: {len(pages)} pages, {args.commits + 1} commits", file=sys.stderr)


if __name__ == "__main__":
    main()
