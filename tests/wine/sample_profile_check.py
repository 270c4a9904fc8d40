#!/usr/bin/env python3
"""Checks a quibclean run on the sample profile seeded into a Wine prefix against the
profile's own list (tools/sample_profile.txt): junk files ("file") against the scan's
findings, the user's own files ("keep", "text") against the disk, the cookie stores
("cookies") against the sites the scan listed and the rows the clean left.

  sample_profile_check.py MANIFEST DRIVE_C USER scan SCAN_JSON
      prints the share of the junk bytes the scan listed; fails when it listed a file of
      the user's own, a cookie store as a file or not every store's sites, or (with
      --all-junk) left any junk unlisted
  sample_profile_check.py MANIFEST DRIVE_C USER cleaned
      fails when a junk file is still there, a file of the user's own is gone, or a
      cookie store is gone, damaged or still holds a cookie
"""
import json
import os
import sqlite3
import sys


def bases(user):
    return {
        "%LOCALAPPDATA%": rf"C:\users\{user}\AppData\Local",
        "%APPDATA%": rf"C:\users\{user}\AppData\Roaming",
        "%COMMONDOCS%": r"C:\users\Public\Documents",
        "%DOCUMENTS%": rf"C:\users\{user}\Documents",
        "%PROGRAMDATA%": r"C:\ProgramData",
        "%WINDOWS%": r"C:\windows",
        "%PROFILE%": rf"C:\users\{user}",
    }


def files(manifest, user):
    """(kind, windows path, bytes) of every file line."""
    found = []
    for line in open(manifest, encoding="utf-8"):
        fields = [f.strip() for f in line.split("|")]
        if fields[0] not in ("file", "keep", "text"):
            continue
        path = fields[1]
        for name, folder in bases(user).items():
            if path.startswith(name):
                path = folder + path[len(name):]
        size = len(fields[2].encode("utf-8")) if fields[0] == "text" else int(fields[2])
        found.append((fields[0], path, size))
    return found


def stores(manifest, user):
    """(windows path, browser, set of hosts) of every cookie store line."""
    found = []
    for line in open(manifest, encoding="utf-8"):
        fields = [f.strip() for f in line.split("|")]
        if fields[0] != "cookies":
            continue
        found.append((expand(fields[1], user), fields[2], {h.split("=")[0] for h in fields[3].split()}))
    return found


def expand(path, user):
    for name, folder in bases(user).items():
        if path.startswith(name):
            return folder + path[len(name):]
    return path


def store_rows(drive, path, browser):
    """The store's integrity check and its number of cookies, read as SQLite reads it."""
    db = sqlite3.connect(f"file:{on_disk(drive, path)}?mode=ro", uri=True)
    try:
        table = "cookies" if browser == "chromium" else "moz_cookies"
        return db.execute("PRAGMA integrity_check").fetchone()[0], db.execute(f"SELECT count(*) FROM {table}").fetchone()[0]
    finally:
        db.close()


def on_disk(drive, path):
    return os.path.join(drive, *path[3:].split("\\"))


def main():
    manifest, drive, user, mode = sys.argv[1:5]
    entries = files(manifest, user)
    cookie_stores = stores(manifest, user)
    if mode == "scan":
        run = json.load(open(sys.argv[5], encoding="utf-8"))
        listed = {f["shown"].lower() for item in run["items"] for f in item["findings"]}
        sites = {(f["store"].lower(), f["site"]) for item in run["items"] for f in item["findings"]
                 if f["kind"] == "cookie-site"}
        bad_stores = []
        for path, _, hosts in cookie_stores:
            if path.lower() in listed:
                bad_stores.append(f"a cookie store listed as a file: {path}")
            for host in hosts:
                # The profile's hosts need no more of the public suffix list than these two.
                site = ".".join(host.lstrip(".").split(".")[-3 if host.endswith((".com.cn", ".co.uk")) else -2:])
                if (path.lower(), site) not in sites:
                    bad_stores.append(f"site {site} of {path} not listed")
        for problem in bad_stores:
            print(problem)
        junk = [(p, n) for kind, p, n in entries if kind == "file"]
        own = [p for kind, p, n in entries if kind != "file" and p.lower() in listed]
        total = sum(n for _, n in junk)
        got = sum(n for p, n in junk if p.lower() in listed)
        missed = [p for p, _ in junk if p.lower() not in listed]
        print(f"junk listed: {got} of {total} bytes ({100.0 * got / total:.1f} %), "
              f"{len(junk) - len(missed)} of {len(junk)} files")
        for path in own:
            print("listed though it is the user's own:", path)
        if "--all-junk" in sys.argv:
            for path in missed:
                print("junk not listed:", path)
            return 1 if own or missed or bad_stores else 0
        return 1 if own or bad_stores else 0
    left = [p for kind, p, _ in entries if kind == "file" and os.path.exists(on_disk(drive, p))]
    lost = [p for kind, p, _ in entries if kind != "file" and not os.path.exists(on_disk(drive, p))]
    for path, browser, _ in cookie_stores:
        if not os.path.exists(on_disk(drive, path)):
            lost.append(path)
            continue
        integrity, rows = store_rows(drive, path, browser)
        if integrity != "ok" or rows:
            left.append(f"{path} ({rows} cookies, integrity {integrity})")
    for path in left:
        print("junk still there:", path)
    for path in lost:
        print("the user's own file is gone:", path)
    print(f"cleaned: {len(left)} junk files left, {len(lost)} of the user's own gone")
    return 1 if left or lost else 0


if __name__ == "__main__":
    sys.exit(main())
