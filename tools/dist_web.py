#!/usr/bin/env python3
"""Packs the web build's site as one archive to put on a static host:

    tools/dist_web.py SITE VERSION_FILE OUT_DIR

writes OUT_DIR/tilvara-web-VERSION.zip (replacing an older one there) with the site's files
at its top, index.html among them, as hosts that take an upload of a zip want them. Entries
are sorted and dated by the commit (VERSION_FILE: the build's version.txt), so the same build
gives the same archive; files already compressed are stored as they are.
"""
import pathlib
import sys
import zipfile

STORED = (".br", ".gz", ".png")


def main(site, version_file, out_dir):
    site, out_dir = pathlib.Path(site), pathlib.Path(out_dir)
    version, date = pathlib.Path(version_file).read_text().split()[:2]
    files = sorted(p for p in site.iterdir() if p.is_file())
    if not any(p.name == "index.html" for p in files):
        sys.exit(f"dist_web.py: no index.html in {site}: run make web")
    for old in out_dir.glob("tilvara-web-*.zip"):
        old.unlink()
    out = out_dir / f"tilvara-web-{version}.zip"
    stamp = tuple(int(part) for part in date.split("-")) + (0, 0, 0)
    with zipfile.ZipFile(out, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(path.name, date_time=stamp)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = (zipfile.ZIP_STORED if path.suffix in STORED
                                   else zipfile.ZIP_DEFLATED)
            archive.writestr(entry, path.read_bytes(), compresslevel=9)
    print(out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
