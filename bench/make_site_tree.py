#!/usr/bin/env python3
"""Writes a web-site-like folder tree for the search benchmarks.

About 200,000 files in some 8,000 folders: 60% .html/.htm, 15% .php, the rest .css, .js,
.png and .txt; sizes from 1 to 60 KB (log-uniform) and a few pages over 1 MB; some
upper-case extensions, hidden folders, names with spaces and non-ASCII letters. The phrase
stands as a whole word in about 2% of the pages (half of those in another letter case)
and only inside longer words in another 2%.

With --small-pages every file holds 100 to 1,000 bytes, so that a tree of a million files
(--files 1000000 --folders 40000) fits in a few GB and is made in minutes.

usage: make_site_tree.py TREE [--files N] [--folders N] [--seed N] [--phrase TEXT] [--small-pages]
"""
import argparse
import os
import random
import sys

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua enim ad minim veniam quis nostrud "
         "exercitation ullamco laboris nisi aliquip ex ea commodo consequat duis aute irure "
         "in reprehenderit voluptate velit esse cillum fugiat nulla pariatur excepteur sint "
         "occaecat cupidatat non proident sunt culpa qui officia deserunt mollit anim id est "
         "page site map index home about contact news blog archive search link menu footer").split()
FOLDER_WORDS = ["docs", "news", "blog", "shop", "about", "team", "press", "media", "help", "guide",
                "archive", "events", "products", "services", "support", "legal", "old", "v2",
                "en", "de", "fr", "2019", "2020", "2021", "static", "pages", "forum", "wiki"]
ODD_FOLDERS = ["my pages", "caf\u00e9", "\u00dcbersicht", "se\u00f1or", "\u65e5\u672c", "new stuff"]
HIDDEN_FOLDERS = [".cache", ".drafts", ".well-known", ".backup"]


def text_block(rng, size):
    out = []
    n = 0
    while n < size:
        w = rng.choice(WORDS)
        out.append(w)
        n += len(w) + 1
    return (" ".join(out) + "\n").encode()


def make_folders(rng, root, count):
    folders = [root]
    while len(folders) < count:
        parent = rng.choice(folders[: max(1, len(folders))])
        depth = parent.count(os.sep) - root.count(os.sep)
        if depth > 6:
            continue
        r = rng.random()
        if r < 0.02:
            name = rng.choice(HIDDEN_FOLDERS)
        elif r < 0.05:
            name = rng.choice(ODD_FOLDERS)
        else:
            name = rng.choice(FOLDER_WORDS)
        path = os.path.join(parent, f"{name}{len(folders)}")
        folders.append(path)
    for f in folders:
        os.makedirs(f, exist_ok=True)
    return folders


def pick_extension(rng):
    r = rng.random()
    if r < 0.45:
        ext = ".html"
    elif r < 0.60:
        ext = ".htm"
    elif r < 0.75:
        ext = ".php"
    else:
        ext = rng.choice([".css", ".js", ".png", ".txt"])
    if rng.random() < 0.01:
        ext = ext.upper()
    return ext


def pick_size(rng, is_page, small):
    if small:
        return rng.randint(100, 1000)
    if is_page and rng.random() < 0.0002:
        return rng.randint(1_100_000, 3_000_000)
    return int(1024 * 60 ** rng.random())  # 1 KB .. 60 KB, log-uniform


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tree")
    ap.add_argument("--files", type=int, default=200_000)
    ap.add_argument("--folders", type=int, default=8_000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--phrase", default="sitemap generator")
    ap.add_argument("--small-pages", action="store_true", help="files of 100 to 1,000 bytes")
    args = ap.parse_args()

    if os.path.exists(args.tree) and os.listdir(args.tree):
        sys.exit(f"{args.tree} exists and is not empty")
    rng = random.Random(args.seed)
    root = os.path.abspath(args.tree)
    folders = make_folders(rng, root, args.folders)
    source = text_block(rng, 4 * 1024 * 1024)
    binary = bytes(rng.getrandbits(8) for _ in range(65536))
    phrase = args.phrase.encode()
    whole = [b" " + phrase + b". ", b"<b>" + phrase.title() + b"</b> "]
    inside = b" my" + phrase + b"s "
    counts = {"files": 0, "whole": 0, "inside": 0}

    for i in range(args.files):
        folder = folders[i % len(folders)] if i < len(folders) else rng.choice(folders)
        ext = pick_extension(rng)
        is_page = ext.lower() in (".html", ".htm", ".php")
        stem = rng.choice(WORDS)
        r = rng.random()
        if r < 0.01:
            stem = "." + stem
        elif r < 0.04:
            stem = stem + " copy"
        elif r < 0.06:
            stem = "r\u00e9sum\u00e9-" + stem
        name = f"{stem}{i}{ext}"
        size = pick_size(rng, is_page, args.small_pages)
        if ext.lower() == ".png":
            data = (binary * (size // len(binary) + 1))[:size]
        else:
            start = rng.randrange(0, len(source) - 61440)
            data = (source * (size // len(source) + 2))[start:start + size] if size > 61440 else source[start:start + size]
        if is_page:
            r = rng.random()
            insert = whole[rng.getrandbits(1)] if r < 0.02 else inside if r < 0.04 else None
            if insert:
                at = rng.randrange(0, max(1, len(data) - 1))
                at = data.rfind(b" ", 0, at) + 1  # between words
                data = data[:at] + insert + data[at:]
                counts["whole" if r < 0.02 else "inside"] += 1
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        counts["files"] += 1

    print(f"{counts['files']} files in {len(folders)} folders; phrase whole in {counts['whole']} pages, "
          f"inside words in {counts['inside']}")


if __name__ == "__main__":
    main()
