#!/usr/bin/env python3
"""Builds the Debian package from a configured build folder:

    tools/make_deb.py BUILD OUT_DIR MAINTAINER

BUILD is a build made for the package (make deb: build-deb/, installing the program to
games/). Its install is staged under /usr; the manual page, changelog and documents are
compressed as Debian's tools do; the package's dependencies come from the program itself:
dpkg-shlibdeps reads the libraries it is linked with (Depends), and the libraries it loads
at run time by name (their sonames are strings in the program that it is not linked with)
become Recommends, since the game plays without them. Writes OUT_DIR/tilvara_VERSION_ARCH.deb
and prints its path.
"""
import gzip
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PACKAGING = ROOT / "packaging" / "debian"
BINARY = "usr/games/tilvara"


def run(*args, cwd=None, env=None):
    return subprocess.run(args, cwd=cwd, env=env, check=True, capture_output=True,
                          text=True).stdout


def compress(path):
    """gzip -9n: no name or time stamp inside, so the package is the same from build to build."""
    data = path.read_bytes()
    with open(f"{path}.gz", "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
            z.write(data)
    path.unlink()


def loaded_libraries(binary):
    """The sonames the program names but is not linked with: the libraries it loads by name."""
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                            run("readelf", "-d", str(binary))))
    named = set(re.findall(r"\blib[A-Za-z0-9_+.-]*\.so\.[0-9]+\b",
                           run("strings", "-a", str(binary))))
    return sorted(named - needed)


def package_of(soname):
    """The dependency on the package that ships `soname` on this machine, as its shlibs file
    gives it (e.g. "libcurl4 (>= 7.88.1)")."""
    arch = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH").strip()
    for base in ("/usr/lib", "/lib"):
        path = f"{base}/{arch}/{soname}"
        if not os.path.exists(path):
            continue
        try:
            owner = run("dpkg-query", "-S", os.path.realpath(path)).split(":")[0]
        except subprocess.CalledProcessError:
            continue
        shlibs = run("dpkg-query", "--control-path", owner, "shlibs").strip()
        name, _, major = soname.partition(".so.")
        if shlibs and os.path.exists(shlibs):
            for line in pathlib.Path(shlibs).read_text().splitlines():
                fields = line.split(None, 2)
                if len(fields) == 3 and fields[0] == name and fields[1] == major:
                    return fields[2]
        return owner
    sys.exit(f"make_deb.py: the program loads {soname}, which no installed package provides; "
             f"install it to build the package")


def main(build, out_dir, maintainer):
    build, out_dir = pathlib.Path(build).resolve(), pathlib.Path(out_dir).resolve()
    version, date = (build / "version.txt").read_text().split()[:2]
    cache = (build / "CMakeCache.txt").read_text()
    homepage = re.search(r"^TILVARA_HOMEPAGE:STRING=(.*)$", cache, re.M)[1]
    work = build / "deb"
    stage = work / "root"
    if work.exists():
        shutil.rmtree(work)
    (work / "debian").mkdir(parents=True)
    # The date of the commit stamps the package's files, as dpkg-buildpackage would.
    epoch = run("date", "-u", "-d", f"{date} 00:00:00", "+%s").strip()
    env = dict(os.environ, DESTDIR=str(stage), SOURCE_DATE_EPOCH=epoch)
    run("cmake", "--install", str(build), "--prefix", "/usr", "--strip", env=env)
    if not (stage / BINARY).is_file():
        sys.exit(f"make_deb.py: {build} does not install {BINARY}: configure it with "
                 f"'cmake --preset deb'")
    # What the install's strip leaves and no one reads at run time, as dh_strip removes it.
    run("strip", "--remove-section=.comment", "--remove-section=.note", str(stage / BINARY))

    doc = stage / "usr/share/doc/tilvara"
    shutil.copy(PACKAGING / "copyright", doc / "copyright")
    run(sys.executable, str(ROOT / "tools/release_notes.py"), "changelog",
        str(ROOT / "CHANGES.md"), str(build / "version.txt"), maintainer,
        str(work / "debian/changelog"))
    shutil.copy(work / "debian/changelog", doc / "changelog")
    for path in [doc / "changelog", doc / "README.md", doc / "CHANGES.md",
                 *stage.glob("usr/share/man/man*/*.[0-9]")]:
        compress(path)
    for path in stage.rglob("*"):
        path.chmod(0o755 if path.is_dir() or path == stage / BINARY else 0o644)

    control = (PACKAGING / "control").read_text()
    control = control.replace("@MAINTAINER@", maintainer).replace("@HOMEPAGE@", homepage)
    (work / "debian/control").write_text(control)
    substvars = work / "debian/substvars"
    run("dpkg-shlibdeps", f"-T{substvars}", "-e", str(stage / BINARY), cwd=work)
    recommends = ", ".join(package_of(s) for s in loaded_libraries(stage / BINARY))
    with open(substvars, "a") as f:
        f.write(f"dlopen:Recommends={recommends}\n")
    (stage / "DEBIAN").mkdir()
    run("dpkg-gencontrol", "-ptilvara", f"-P{stage}", f"-T{substvars}", cwd=work, env=env)
    sums = []
    for path in sorted(p for p in stage.rglob("*") if p.is_file() and "DEBIAN" not in p.parts):
        sums.append(f"{hashlib.md5(path.read_bytes()).hexdigest()}  "
                    f"{path.relative_to(stage)}\n")
    (stage / "DEBIAN/md5sums").write_text("".join(sums))
    (stage / "DEBIAN/md5sums").chmod(0o644)
    (stage / "DEBIAN/control").chmod(0o644)

    arch = run("dpkg", "--print-architecture").strip()
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in out_dir.glob("tilvara_*.deb"):
        old.unlink()
    deb = out_dir / f"tilvara_{version}_{arch}.deb"
    run("dpkg-deb", "--root-owner-group", "-Zxz", "--build", str(stage), str(deb), env=env)
    print(deb)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
