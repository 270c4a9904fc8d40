#!/usr/bin/env python3
"""Checks a quibclean run on the sample profile seeded into a Wine prefix against the
profile's own list (tools/sample_profile.txt): junk files ("file") against the scan's
findings, the user's own files ("keep", "text") against the disk.

  sample_profile_check.py MANIFEST DRIVE_C USER scan SCAN_JSON
      prints the share of the junk bytes the scan listed; fails when it listed a file of
      the user's own, or (with --all-junk) left any junk unlisted
  sample_profile_check.py MANIFEST DRIVE_C USER cleaned
      fails when a junk file is still there or a file of the user's own is gone
"""
import json
import os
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


def on_disk(drive, path):
    return os.path.join(drive, *path[3:].split("\\"))


def main():
    manifest, drive, user, mode = sys.argv[1:5]
    entries = files(manifest, user)
    if mode == "scan":
        run = json.load(open(sys.argv[5], encoding="utf-8"))
        listed = {f["shown"].lower() for item in run["items"] for f in item["findings"]}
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
            return 1 if own or missed else 0
        return 1 if own else 0
    left = [p for kind, p, _ in entries if kind == "file" and os.path.exists(on_disk(drive, p))]
    lost = [p for kind, p, _ in entries if kind != "file" and not os.path.exists(on_disk(drive, p))]
    for path in left:
        print("junk still there:", path)
    for path in lost:
        print("the user's own file is gone:", path)
    print(f"cleaned: {len(left)} junk files left, {len(lost)} of the user's own gone")
    return 1 if left or lost else 0


if __name__ == "__main__":
    sys.exit(main())
